/*
 * Builds the top of the folder tree: one Folder per drive that the drive map reports as existing,
 * read on first need. A path is found by walking down from its drive piece by piece, with each
 * Folder reading its children only when asked. FindFolder rewrites the caller's string in place,
 * so OpenFolder passes it a copy.
 */
#include "core/files/FileSystem.h"

#include "core/files/DriveMap.h"
#include "core/TextFormat.h"

FileSystem::FileSystem() : drives(), read(false) {}

void FileSystem::ReadDrives() {
   drives.clear();
   for (int index = 0; index < 26; ++index) {
      if (drive_map.DriveExists(index)) {
         // Index 3 gives the name "D:" and the full path "D:\", which already ends in a backslash,
         // so Folder builds the drive's pattern as D:\* with no doubled separator.
         std::string name = std::string(1, static_cast<char>('A' + index)) + ":";
         drives.emplace_back(name + "\\", name, 0, nullptr);
      }
   }
   read = true;
}

Folder* FileSystem::FindFolder(std::string& path) {
   if (!read) {
      ReadDrives();
   }
   path = FixSlashes(path);
   StripTrailingSeparator(path);
   // The pieces are split only up to a NUL, so the rest of such a path would
   // be ignored and the folder before it found.
   if (path.find('\0') != std::string::npos) {
      return nullptr;
   }
   std::list<std::string> pieces = SplitString(path, '\\');
   Folder* found = nullptr;
   for (Folder& drive : drives) {
      // When no drive matches, found stays null and the loop below stops at once, so the result is
      // null.
      if (drive.short_name == pieces.front()) {
         found = &drive;
         break;
      }
   }
   pieces.pop_front();
   for (const std::string& piece : pieces) {
      if (!found) {
         break;
      }
      found = found->FindSubFolder(piece);
   }
   return found;
}

void FileSystem::OpenFolder(const std::string& path) {
   std::string copy = path;
   // Climbs parent pointers up to the drive, so a path that finds nothing opens nothing. SetOpen
   // may read each folder's sub-folders, which refills the program-wide file list.
   for (Folder* folder = FindFolder(copy); folder; folder = folder->parent) {
      folder->SetOpen(true);
   }
}

void FileSystem::ReadAll() {
   if (!read) {
      ReadDrives();
   }
   for (Folder& drive : drives) {
      drive.ReadAll();
   }
}

void FileSystem::PrintTree(std::ostream& out) const {
   for (const Folder& drive : drives) {
      drive.PrintTree(out, Indenter(0, 3));
   }
}

std::ostream& operator<<(std::ostream& out, const FileSystem& file_system) {
   out << "Printing file system with operator << , drive " << (file_system.read ? "has" : "has not")
       << " been read." << std::endl;
   for (const Folder& drive : file_system.drives) {
      out << "Folder : Full path (" << drive.full_path << ") , Short name (" << drive.short_name << ") , Level ("
          << drive.level << ") , parent (" << static_cast<const void*>(drive.parent) << ") , "
          << (drive.open ? "open" : "not open") << " , " << (drive.read ? "read" : "not read") << " , "
          << drive.sub_folders.size() << " sub folders." << std::endl;
   }
   out << std::endl;
   return out;
}
