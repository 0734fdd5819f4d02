/*
 * Sets Allegro's file-name encoding to its current text format.
 */
#include "core/FileNames.h"

#include <allegro.h>

void PassFileNamesUnconverted() {
   set_filename_encoding(get_uformat());
}
