#ifndef CORE_FILENAMES_H
#define CORE_FILENAMES_H

// Allegro converts every file name it is given from its text format into its
// file-name encoding, which it takes from the locale when it starts: with no
// LANG (a login shell, a service) that is ASCII, and a name with any other
// letter becomes one that does not exist, though the system's own calls reach
// it. The system's names are bytes, so the library hands them to Allegro as
// they are: with the encoding equal to the text format Allegro converts
// nothing. Called by the library's Allegro set-up and before each load it
// asks of Allegro, so a program that started Allegro by itself (or changed
// the text format since) still loads what the library saved.
void PassFileNamesUnconverted();

#endif
