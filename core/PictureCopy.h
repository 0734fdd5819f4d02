#ifndef CORE_PICTURECOPY_H
#define CORE_PICTURECOPY_H

#include <allegro.h>

// A program's picture read once and kept as a copy of its own, so that the
// program may free the picture as soon as it has handed it over, and
// stretched onto bitmaps of any depth as often as needed. The copy keeps the
// picture's own depth, so a depth change that comes and goes loses nothing
// of it. An 8-bit copy keeps the palette in force when it was taken too:
// Allegro reads 8-bit pixels blitted onto a deeper bitmap through whatever
// palette is current then, which may be another one by the time the copy is
// stretched.
class PictureCopy {
public:
   PictureCopy() = default;
   ~PictureCopy();
   PictureCopy(const PictureCopy&) = delete;
   PictureCopy& operator=(const PictureCopy&) = delete;

   // Copies src in place of the picture held. False, with the picture held
   // kept, when src is null or empty or no copy can be made. Given the copy
   // itself (Bitmap()), it keeps it and answers true.
   bool Take(BITMAP* src);
   void Free();
   // The copy, a memory bitmap owned here; null while none is held.
   BITMAP* Bitmap() const { return copy; }
   // The copy stretched over the whole of target, through a conversion to
   // the target's depth when that differs (stretch_blit needs a source of
   // the target's depth). False when nothing is held or the conversion
   // cannot be made; the target is then left as it was.
   bool StretchOnto(BITMAP* target) const;

private:
   BITMAP* copy = nullptr;
   PALETTE palette = {};
};

#endif
