#include "core/files/DriveMap.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <allegro.h>

#include "core/TextFormat.h"

DriveMap drive_map;

namespace {

int DriveIndex(char letter) {
   int upper = std::toupper(static_cast<unsigned char>(letter));
   return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

struct Match {
   std::string name;
   int attrib;
};

// The listing's wildcards, byte by byte: '*' stands for any run of bytes, '?'
// for one byte, everything else for itself (case matters, '[' is plain).
bool MatchesPattern(const std::string& name, const std::string& pattern) {
   size_t n = 0;
   size_t p = 0;
   size_t star = std::string::npos;
   size_t star_n = 0;
   while (n < name.size()) {
      if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
         ++n;
         ++p;
      } else if (p < pattern.size() && pattern[p] == '*') {
         star = p++;
         star_n = n;
      } else if (star != std::string::npos) {
         p = star + 1;
         n = ++star_n;
      } else {
         return false;
      }
   }
   while (p < pattern.size() && pattern[p] == '*') {
      ++p;
   }
   return p == pattern.size();
}

// The attribute bits Allegro gives an entry on this system: dot-names but
// ".." are hidden, folders (and links to them) are FA_DIREC, and a file that
// the user may not write is FA_RDONLY, judged by the same owner, group and
// other bits Allegro reads (so root never sees it).
int NativeAttributes(const std::string& name, const struct stat& info) {
   int attrib = 0;
   if (name[0] == '.' && name != "..") {
      attrib |= FA_HIDDEN;
   }
   if (S_ISDIR(info.st_mode)) {
      attrib |= FA_DIREC;
   }
   const uid_t user = geteuid();
   if (user != 0) {
      const mode_t write_bit = info.st_uid == user ? S_IWUSR : info.st_gid == getegid() ? S_IWGRP : S_IWOTH;
      if (!(info.st_mode & write_bit)) {
         attrib |= FA_RDONLY;
      }
   }
   return attrib;
}

// The entries of a native folder whose names match the pattern and whose
// bits hold every bit of in_attrib and none of out_attrib. Names are taken
// as the bytes the system gives: Allegro's own listing reads them as UTF-8
// text, turns other bytes into names that do not exist and can spin forever
// on some of them. An entry that cannot be looked at (a broken link, a link
// loop) or whose path would be too long to use is left out, as Allegro does.
std::vector<Match> ListNativeFolder(const std::string& folder, const std::string& pattern, int in_attrib,
                                   int out_attrib) {
   std::vector<Match> matches;
   std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
   if (!dir) {
      return matches;
   }
   // Allegro reads "*.*" as every name, dot or not.
   const std::string names = pattern == "*.*" ? "*" : pattern;
   const std::string prefix = folder + (folder.back() == '/' ? "" : "/");
   while (const dirent* entry = readdir(dir.get())) {
      const std::string name = entry->d_name;
      const std::string native = prefix + name;
      struct stat info;
      if (!MatchesPattern(name, names) || native.size() > DriveMap::MAX_NATIVE_PATH ||
          stat(native.c_str(), &info) != 0) {
         continue;
      }
      const int attrib = NativeAttributes(name, info);
      if ((attrib & in_attrib) == in_attrib && (attrib & out_attrib) == 0) {
         matches.push_back(Match{name, attrib});
      }
   }
   return matches;
}

// The pieces of the part of a drive path below the drive, with "." and ".."
// resolved as text: the native system would follow links and could climb out
// of the drive's folder. ".." at the root stays at the root.
std::vector<std::string> ResolvedPieces(const std::string& below_drive) {
   std::vector<std::string> pieces;
   for (const std::string& piece : SplitString(FixSlashes(below_drive), '\\')) {
      if (piece.empty() || piece == ".") {
         continue;
      }
      if (piece == "..") {
         if (!pieces.empty()) {
            pieces.pop_back();
         }
         continue;
      }
      pieces.push_back(piece);
   }
   return pieces;
}

// The system reads a path only up to its first NUL, so a path holding one
// would name some other file or folder (the part before it).
bool HoldsNul(const std::string& text) {
   return text.find('\0') != std::string::npos;
}

bool HasDrive(const std::string& path) {
   return path.size() >= 2 && path[1] == ':' && DriveIndex(path[0]) >= 0;
}

}  // namespace

DriveMap::DriveMap() {
   Reset();
}

void DriveMap::MapDrive(char letter, const std::string& native_root) {
   int index = DriveIndex(letter);
   if (index >= 0) {
      roots[index] = native_root;
   }
}

void DriveMap::UnmapDrive(char letter) {
   MapDrive(letter, std::string());
}

void DriveMap::UnmapAll() {
   for (std::string& root : roots) {
      root.clear();
   }
}

void DriveMap::Reset() {
   UnmapAll();
   MapDrive('C', "/");
}

std::string DriveMap::NativeRoot(char letter) const {
   int index = DriveIndex(letter);
   return index >= 0 ? roots[index] : std::string();
}

bool DriveMap::DriveExists(int index) const {
   if (index < 0 || index >= 26 || roots[index].empty() || HoldsNul(roots[index])) {
      return false;
   }
   std::error_code error;
   return std::filesystem::is_directory(roots[index], error);
}

bool DriveMap::ToNative(const std::string& path, std::string& native) const {
   if (path.size() < 2 || path[1] != ':' || HoldsNul(path)) {
      return false;
   }
   int index = DriveIndex(path[0]);
   if (index < 0 || roots[index].empty()) {
      return false;
   }
   std::string result = roots[index];
   for (const std::string& piece : ResolvedPieces(path.substr(2))) {
      if (result.empty() || result.back() != '/') {
         result += '/';
      }
      result += piece;
   }
   if (result.size() > MAX_NATIVE_PATH || HoldsNul(result)) {
      return false;
   }
   native = result;
   return true;
}

bool DriveMap::Exists(const std::string& path) const {
   std::string native;
   std::error_code error;
   return ToNative(path, native) && std::filesystem::exists(native, error);
}

bool DriveMap::IsFolder(const std::string& path) const {
   std::string native;
   std::error_code error;
   return ToNative(path, native) && std::filesystem::is_directory(native, error);
}

std::string DriveMap::Resolve(const std::string& path) {
   // Split up to the NUL, the path would come back as the folder before it,
   // which exists; given back whole, it is refused wherever it is used.
   if (HoldsNul(path)) {
      return path;
   }
   const std::string drive = HasDrive(path) ? path.substr(0, 2) : std::string();
   const std::string below = path.substr(drive.size());
   std::string result = drive;
   for (const std::string& piece : ResolvedPieces(below)) {
      result += '\\';
      result += piece;
   }
   const std::string fixed = FixSlashes(below);
   const size_t cut = fixed.find_last_of('\\');
   const std::string last = cut == std::string::npos ? fixed : fixed.substr(cut + 1);
   const bool ends_in_folder = !fixed.empty() && (fixed.back() == '\\' || last == "." || last == "..");
   if ((ends_in_folder || result == drive) && (result.empty() || result.back() != '\\')) {
      result += '\\';
   }
   return result;
}

bool DriveMap::IsLink(const std::string& path) const {
   std::string native;
   std::error_code error;
   return ToNative(path, native) && std::filesystem::is_symlink(native, error);
}

int DriveMap::ForEachFile(const std::string& pattern, int in_attrib, int out_attrib, FileCallback callback,
                          void* param) const {
   // The callback gets C strings, which end at a NUL: a pattern holding one
   // would report every entry under the text before it.
   if (HoldsNul(pattern)) {
      return 0;
   }
   std::string fixed = FixSlashes(pattern);
   size_t separator = fixed.find_last_of('\\');
   // A pattern with no separator after the drive (C:*) names the drive's
   // root folder.
   std::string folder = separator == std::string::npos ? fixed.substr(0, std::min<size_t>(2, fixed.size()))
                                                       : fixed.substr(0, separator);
   std::string names = fixed.substr(separator == std::string::npos ? folder.size() : separator + 1);
   std::string native_folder;
   if (names.empty() || !ToNative(folder, native_folder)) {
      return 0;
   }
   std::string native_pattern = native_folder + (native_folder.back() == '/' ? "" : "/") + names;
   if (native_pattern.size() > MAX_NATIVE_PATH) {
      return 0;
   }
   std::vector<Match> matches = ListNativeFolder(native_folder, names, in_attrib, out_attrib);
   // The native listing comes in directory order.
   std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) { return a.name < b.name; });
   int count = 0;
   for (const Match& match : matches) {
      if (match.name.find('\\') != std::string::npos) {
         continue;
      }
      std::string path = folder + "\\" + match.name;
      if (callback(path.c_str(), match.attrib, param) != 0) {
         break;
      }
      ++count;
   }
   return count;
}
