/*
 * Keeps one shared list of directory entries and rebuilds it on demand. ReadFileList clears it,
 * fills it through drive_map.ForEachFile with AddToFileList as the callback, then hands it to
 * FilterFileList. FilterFileList rewrites it as the folders in listing order, followed by the
 * files that pass the ';'-separated filter, sorted by extension. The print functions write the
 * list, or a given drive list, to a stream.
 */
#include "core/FileListEntry.h"

#include <utility>
#include <vector>

#include <allegro.h>

#include "core/DriveMap.h"
#include "core/TextFormat.h"

std::list<FileListEntry> file_list;

FileListEntry::FileListEntry(const std::string& path, int attrib) : path(path), attrib(attrib) {}

std::list<FileListEntry>& GetFileList() {
   return file_list;
}

void ClearFileList() {
   file_list.clear();
}

// Appends the reported name with its attributes; the third argument is ignored and the result is
// always 0.
int AddToFileList(const char* filename, int attrib, void*) {
   file_list.emplace_back(filename, attrib);
   return 0;
}

void ReadFileList(const char* pattern, int in_attrib, int out_attrib, const std::string& filter) {
   ClearFileList();
   // A null pattern leaves the list empty, and the filter then runs on nothing.
   if (pattern) {
      drive_map.ForEachFile(pattern, in_attrib, out_attrib, AddToFileList, nullptr);
   }
   FilterFileList(filter);
}

namespace {

bool PassesFilter(const std::string& extension, const std::string& filter,
                  const std::list<std::string>& pieces) {
   // "*" passes every file, even one with no extension; otherwise the extension must equal one
   // piece exactly.
   if (filter == "*") {
      return true;
   }
   for (const std::string& piece : pieces) {
      if (piece == extension) {
         return true;
      }
   }
   return false;
}

// A selection sort by extension: it fixes the order of files with equal
// extensions, which need not stay in listing order (a.x, b.x, c.a end as
// c.a, b.x, a.x).
void SortByExtension(std::vector<FileListEntry>& files) {
   std::vector<std::string> extensions;
   for (const FileListEntry& file : files) {
      extensions.push_back(FileExtension(file.path));
   }
   for (size_t p = 0; p < files.size(); ++p) {
      size_t smallest = p;
      for (size_t i = p + 1; i < files.size(); ++i) {
         // std::string compares bytes as unsigned characters, a prefix
         // first.
         if (extensions[i] < extensions[smallest]) {
            smallest = i;
         }
      }
      if (smallest != p) {
         std::swap(files[p], files[smallest]);
         std::swap(extensions[p], extensions[smallest]);
      }
   }
}

}  // namespace

void FilterFileList(const std::string& filter) {
   // For a filter "txt;png" the pieces are txt and png, and a file passes when its extension
   // equals either one.
   std::list<std::string> pieces = SplitString(filter, ';');
   std::list<FileListEntry> folders;
   std::vector<FileListEntry> files;
   for (const FileListEntry& entry : file_list) {
      // Folders skip the filter and keep their listing order; only the . and .. entries are
      // dropped.
      if (entry.attrib & FA_DIREC) {
         std::string name = FileNameFromPath(entry.path);
         if (name != "." && name != "..") {
            folders.push_back(entry);
         }
      } else if (PassesFilter(FileExtension(entry.path), filter, pieces)) {
         files.push_back(entry);
      }
   }
   // The sorted files go after all folders, and the merged list replaces the shared one.
   SortByExtension(files);
   folders.insert(folders.end(), files.begin(), files.end());
   file_list = std::move(folders);
}

void PrintFileList(std::ostream& out) {
   out << "File list has " << file_list.size() << " entries." << std::endl;
   // Entries are numbered from 0.
   int number = 0;
   for (const FileListEntry& entry : file_list) {
      out << "#" << number++ << " '" << entry.path << "'" << std::endl;
   }
   out << std::endl;
}

void PrintDriveList(const std::list<std::string>& drives, std::ostream& out) {
   out << "Drive list has " << drives.size() << " entries." << std::endl;
   for (const std::string& drive : drives) {
      out << drive << std::endl;
   }
   out << std::endl;
}
