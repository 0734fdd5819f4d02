#ifndef CORE_FOLDER_H
#define CORE_FOLDER_H

#include <list>
#include <ostream>
#include <string>

#include "core/Indenter.h"

// A node of the folder tree of one drive. It reads its sub-folders from disk
// only when asked, so a tree can open folders lazily. Folders live by value
// in their parent's list (their children point back at them), so they are
// never copied or moved; re-reading a folder replaces its children, and
// pointers into the old ones become invalid.
class Folder {
public:
   std::string full_path;    // D:\ for a drive, D:\Games below
   std::string short_name;   // D: for a drive, Games below
   int level;                // 0 for drives
   Folder* parent;           // null for drives; not owned
   std::list<Folder> sub_folders;
   bool open;
   bool read;

   Folder(const std::string& full_path, const std::string& short_name, int level, Folder* parent);
   Folder(const Folder&) = delete;
   Folder& operator=(const Folder&) = delete;

   // Replaces the sub-folders with the folders listed on disk (through the
   // file list, which it overwrites). An unreadable folder, or one whose path
   // holds a NUL, gets none.
   void ReadSubFolders();
   void AddSubFoldersFromFileList();
   // Reads the sub-folders first when not yet read. Exact, case-sensitive.
   Folder* FindSubFolder(const std::string& name);
   // Searches the whole subtree below (reading it as it goes); the folder's
   // own path is not compared.
   Folder* FindByFullPath(const std::string& path);
   void ToggleOpen();
   void SetOpen(bool open);
   // Reads the whole subtree. Sub-folders that are symbolic links are listed
   // but not walked into: a link can lead back up the tree and never end.
   void ReadAll();

   std::ostream& PrintSubFolderPaths(std::ostream& out) const;
   void PrintTree(std::ostream& out, Indenter indent) const;
};

// The text after the last backslash; the whole path when it has none or
// ends in one (D:\ stays D:\).
std::string GetShortFolderName(const std::string& path);

#endif
