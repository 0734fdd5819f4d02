/*
 * Saves a bitmap with a given Allegro saver into a temporary folder and returns the file's bytes;
 * the folder goes when the function returns.
 */
#include "support/SavedBytes.h"

#include <gtest/gtest.h>

#include "support/SortedFiles.h"
#include "support/TempFolder.h"

std::string BytesSavedBy(AllegroSaver save, BITMAP* bmp, const RGB* palette, const char* extension) {
   const TempFolder folder;
   const std::string path = folder.File(std::string("saved picture.") + extension);
   const int result = save(path.c_str(), bmp, palette);
   if (result != 0) {
      ADD_FAILURE() << "the saver failed (" << result << ") on " << path;
      return std::string();
   }
   return FileBytes(path);
}
