#ifndef CORE_SYSTEMDRIVERLOAN_H
#define CORE_SYSTEMDRIVERLOAN_H

// Allegro's shutdown (allegro_exit, run by atexit after main) takes its
// system driver along, and destroy_bitmap reads it (so does unload_datafile,
// through the bitmaps it destroys): an object that outlives Allegro, a
// program's global dying after main, would crash there. Memory needs
// nothing of a driver to be given back, and Allegro's "none" system driver
// has no hook for it: while a loan lives, a shut-down Allegro has that
// driver, so that destroying frees the memory as usual. With Allegro up it
// changes nothing. (Video bitmaps died with the mode before; system bitmaps
// are memory bitmaps here.)
class SystemDriverLoan {
public:
   SystemDriverLoan();
   ~SystemDriverLoan();
   SystemDriverLoan(const SystemDriverLoan&) = delete;
   SystemDriverLoan& operator=(const SystemDriverLoan&) = delete;

private:
   bool lent;
};

#endif
