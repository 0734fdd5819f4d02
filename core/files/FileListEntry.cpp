#include "core/files/FileListEntry.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include <allegro.h>

#include "core/files/DriveMap.h"
#include "core/TextFormat.h"

std::list<FileListEntry> file_list;

FileListEntry::FileListEntry(const std::string& path, int attrib) : path(path), attrib(attrib) {}

std::list<FileListEntry>& GetFileList() {
   return file_list;
}

void ClearFileList() {
   file_list.clear();
}

int AddToFileList(const char* filename, int attrib, void*) {
   file_list.emplace_back(filename, attrib);
   return 0;
}

void ReadFileList(const char* pattern, int in_attrib, int out_attrib, const std::string& filter) {
   ClearFileList();
   if (pattern) {
      drive_map.ForEachFile(pattern, in_attrib, out_attrib, AddToFileList, nullptr);
   }
   FilterFileList(filter);
}

namespace {

bool PassesFilter(const std::string& extension, const std::string& filter,
                  const std::list<std::string>& pieces) {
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

// The order of a selection sort by extension: for each position in turn,
// the first of the remaining files with the smallest extension is swapped
// into it. It fixes the order of files with equal extensions, which need not
// stay in listing order (a.x, b.x, c.a end as c.a, b.x, a.x). Done as
// written it compares every pair, seconds for a folder of 50 000 files; here
// each extension keeps the ordered set of positions holding it, so every
// step finds its file and makes its swap in logarithmic time.
void SortByExtension(std::vector<FileListEntry>& files) {
   std::vector<std::string> extensions;
   extensions.reserve(files.size());
   for (const FileListEntry& file : files) {
      extensions.push_back(FileExtension(file.path));
   }
   // std::string compares bytes as unsigned characters, a prefix first.
   std::vector<std::string> distinct = extensions;
   std::sort(distinct.begin(), distinct.end());
   distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
   std::vector<size_t> rank(files.size());
   std::vector<std::set<size_t>> positions(distinct.size());
   for (size_t i = 0; i < files.size(); ++i) {
      rank[i] = static_cast<size_t>(std::lower_bound(distinct.begin(), distinct.end(), extensions[i]) -
                                    distinct.begin());
      positions[rank[i]].insert(i);
   }
   // Every position from p on is in the set of its file's extension. The
   // smallest extension left only grows: a swap moves the file at p, whose
   // extension is at least the smallest, to where the smallest one was.
   size_t smallest = 0;
   for (size_t p = 0; p < files.size(); ++p) {
      while (positions[smallest].empty()) {
         ++smallest;
      }
      const size_t q = *positions[smallest].begin();
      positions[smallest].erase(positions[smallest].begin());
      if (q != p) {
         positions[rank[p]].erase(p);
         positions[rank[p]].insert(q);
         std::swap(files[p], files[q]);
         std::swap(rank[p], rank[q]);
      }
   }
}

}  // namespace

void FilterFileList(const std::string& filter) {
   std::list<std::string> pieces = SplitString(filter, ';');
   std::list<FileListEntry> folders;
   std::vector<FileListEntry> files;
   for (const FileListEntry& entry : file_list) {
      if (entry.attrib & FA_DIREC) {
         std::string name = FileNameFromPath(entry.path);
         if (name != "." && name != "..") {
            folders.push_back(entry);
         }
      } else if (PassesFilter(FileExtension(entry.path), filter, pieces)) {
         files.push_back(entry);
      }
   }
   SortByExtension(files);
   folders.insert(folders.end(), files.begin(), files.end());
   file_list = std::move(folders);
}

void PrintFileList(std::ostream& out) {
   out << "File list has " << file_list.size() << " entries." << std::endl;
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
