/*
 * Lists the regular files in a folder, optionally recursively, sorted by path, and reads a whole
 * file into a string.
 */
#include "support/SortedFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

template <typename Iterator>
void AddFiles(const fs::path& folder, std::vector<fs::path>& files, std::error_code& error) {
   // The error_code overloads report failures through error instead of throwing; the loop stops at
   // the first one and keeps the files already found.
   for (Iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      if (it->is_regular_file(error)) {
         files.push_back(it->path());
      }
   }
}

}  // namespace

std::vector<fs::path> SortedFilesIn(const fs::path& folder, bool recursive, std::error_code* error) {
   std::vector<fs::path> files;
   std::error_code own_error;
   // Without a caller's error_code, errors go to a local one and are dropped.
   std::error_code& found = error ? *error : own_error;
   if (recursive) {
      AddFiles<fs::recursive_directory_iterator>(folder, files, found);
   } else {
      AddFiles<fs::directory_iterator>(folder, files, found);
   }
   // The paths are sorted so the order does not depend on the order in which the directory is
   // iterated.
   std::sort(files.begin(), files.end());
   return files;
}

std::string FileBytes(const fs::path& path) {
   std::ifstream in(path, std::ios::binary);
   return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
