/*
 * Reads folder trees through the shared file list. ReadSubFolders lists the folder's pattern
 * keeping folders only, then turns each entry other than "." and ".." into a child that points
 * back at this folder. Finding, opening and whole-tree reads each call it the first time they need
 * it. Whole-tree walks skip symbolic links. Every read overwrites the program-wide file list.
 */
#include "core/files/Folder.h"

#include <allegro.h>

#include "core/files/DriveMap.h"
#include "core/files/FileListEntry.h"

Folder::Folder(const std::string& full_path, const std::string& short_name, int level, Folder* parent)
   : full_path(full_path), short_name(short_name), level(level), parent(parent), sub_folders(), open(false),
     read(false) {}

std::string GetShortFolderName(const std::string& path) {
   size_t separator = path.find_last_of('\\');
   // "D:\Games" gives "Games"; "D:\" and "D:" come back whole.
   if (separator == std::string::npos || separator + 1 == path.size()) {
      return path;
   }
   return path.substr(separator + 1);
}

void Folder::ReadSubFolders() {
   sub_folders.clear();
   // The listing takes the pattern as a C string: a path holding a NUL would
   // list the folder named by the text before it.
   if (!full_path.empty() && full_path.find('\0') == std::string::npos) {
      std::string pattern = full_path;
      // A drive's path already ends in a backslash (D:\), a folder's does not (D:\Games), so both
      // become patterns such as D:\* or D:\Games\*.
      if (pattern.back() != '\\') {
         pattern += '\\';
      }
      pattern += '*';
      ReadFileList(pattern.c_str(), FA_DIREC, 0, "*");
      AddSubFoldersFromFileList();
   }
   read = true;
}

void Folder::AddSubFoldersFromFileList() {
   for (const FileListEntry& entry : GetFileList()) {
      std::string name = GetShortFolderName(entry.path);
      if (name != "." && name != "..") {
         // The listing gives the pattern's folder part, a backslash and the name, so the pattern
         // D:\* yields the child D:\Games with short name Games, one level deeper.
         sub_folders.emplace_back(entry.path, name, level + 1, this);
      }
   }
}

Folder* Folder::FindSubFolder(const std::string& name) {
   if (!read) {
      ReadSubFolders();
   }
   for (Folder& sub : sub_folders) {
      if (sub.short_name == name) {
         return &sub;
      }
   }
   return nullptr;
}

Folder* Folder::FindByFullPath(const std::string& path) {
   if (!read) {
      ReadSubFolders();
   }
   for (Folder& sub : sub_folders) {
      if (sub.full_path == path) {
         return &sub;
      }
   }
   // Direct children are compared first; only then is each child's subtree searched, depth first
   // and in list order.
   for (Folder& sub : sub_folders) {
      // The same guard as ReadAll: a miss must not walk a link loop.
      if (drive_map.IsLink(sub.full_path)) {
         continue;
      }
      if (Folder* found = sub.FindByFullPath(path)) {
         return found;
      }
   }
   return nullptr;
}

void Folder::ToggleOpen() {
   open = !open;
   if (open && !read) {
      ReadSubFolders();
   }
}

void Folder::SetOpen(bool open) {
   this->open = open;
   if (open && !read) {
      ReadSubFolders();
   }
}

void Folder::ReadAll() {
   if (!read) {
      ReadSubFolders();
   }
   for (Folder& sub : sub_folders) {
      if (!drive_map.IsLink(sub.full_path)) {
         sub.ReadAll();
      }
   }
}

std::ostream& Folder::PrintSubFolderPaths(std::ostream& out) const {
   for (const Folder& sub : sub_folders) {
      out << sub.full_path << std::endl;
   }
   out << std::endl;
   return out;
}

void Folder::PrintTree(std::ostream& out, Indenter indent) const {
   out << indent << short_name << std::endl;
   if (!sub_folders.empty()) {
      ++indent;
      for (const Folder& sub : sub_folders) {
         sub.PrintTree(out, indent);
      }
   }
}
