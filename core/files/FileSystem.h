#ifndef CORE_FILESYSTEM_H
#define CORE_FILESYSTEM_H

#include <list>
#include <ostream>
#include <string>

#include "core/files/Folder.h"

// The folder trees of every present drive, read lazily.
class FileSystem {
public:
   std::list<Folder> drives;  // in letter order
   bool read;

   FileSystem();
   FileSystem(const FileSystem&) = delete;
   FileSystem& operator=(const FileSystem&) = delete;

   // Replaces the drives with one folder per present drive (D:\ named D:).
   void ReadDrives();
   // Rewrites path to its normal form (backslashes, no trailing separator)
   // and finds its folder, reading folders as needed; null when there is
   // none (also for a path holding a NUL). The first piece must name a drive
   // exactly (D:, not d:).
   Folder* FindFolder(std::string& path);
   // Opens the folder of path and every folder above it.
   void OpenFolder(const std::string& path);
   void ReadAll();

   void PrintTree(std::ostream& out) const;
};

std::ostream& operator<<(std::ostream& out, const FileSystem& file_system);

#endif
