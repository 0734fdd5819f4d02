#ifndef CORE_FILELISTENTRY_H
#define CORE_FILELISTENTRY_H

#include <list>
#include <ostream>
#include <string>

// One entry of a directory listing: the path as the listing gives it (the
// pattern's folder part in front of the name) and Allegro's attribute bits
// (FA_DIREC marks a folder).
class FileListEntry {
public:
   std::string path;
   int attrib;

   FileListEntry(const std::string& path, int attrib);
};

// The program-wide file list: the result of the last ReadFileList. Every
// folder read and every file-selector refresh refills it, so a caller reads
// it right after its own listing.
extern std::list<FileListEntry> file_list;

std::list<FileListEntry>& GetFileList();
void ClearFileList();
// The listing callback: appends the entry and asks for more.
int AddToFileList(const char* filename, int attrib, void* param);
// Lists the drive pattern (D:\Games\*) into the file list: entries with
// every bit of in_attrib and none of out_attrib, then FilterFileList.
void ReadFileList(const char* pattern, int in_attrib, int out_attrib, const std::string& filter);
// Keeps the folders (but "." and "..") in listing order, then the files
// whose extension is one of the ';'-separated pieces of filter (exactly "*"
// keeps every file; an empty piece keeps files without an extension),
// sorted by extension.
void FilterFileList(const std::string& filter);

void PrintFileList(std::ostream& out);
void PrintDriveList(const std::list<std::string>& drives, std::ostream& out);

#endif
