/*
 * Makes a unique folder under gtest's temporary directory with mkdtemp and hands out paths inside
 * it. The destructor removes the whole tree.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

TempFolder::TempFolder() {
   std::string pattern = std::filesystem::path(::testing::TempDir()) / "evaluator-XXXXXX";
   // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
   // pattern.
   std::vector<char> buffer(pattern.begin(), pattern.end());
   buffer.push_back('\0');
   if (mkdtemp(buffer.data())) {
      path = buffer.data();
   }
   // On failure path stays empty and the destructor removes nothing.
   EXPECT_FALSE(path.empty()) << "cannot make a temporary folder from " << pattern;
}

TempFolder::~TempFolder() {
   if (!path.empty()) {
      std::error_code error;
      // Folders a test made unreadable must be opened again to be removed.
      for (auto it = std::filesystem::recursive_directory_iterator(
              path, std::filesystem::directory_options::skip_permission_denied, error);
           !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
         // Symlinked folders are skipped so that permissions outside the tree are left alone.
         // owner_all is added so that remove_all can list and delete their contents.
         if (it->is_directory(error) && !it->is_symlink(error)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
         }
      }
      // The error_code form keeps the destructor from throwing.
      std::filesystem::remove_all(path, error);
   }
}

std::string TempFolder::File(const std::string& relative) const {
   return path + "/" + relative;
}

void TempFolder::MakeFolder(const std::string& relative) const {
   std::filesystem::create_directories(File(relative));
}

void TempFolder::WriteFile(const std::string& relative, const std::string& text) const {
   std::filesystem::path file(File(relative));
   std::filesystem::create_directories(file.parent_path());
   std::ofstream out(file, std::ios::binary);
   out << text;
}
