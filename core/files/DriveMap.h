#ifndef CORE_DRIVEMAP_H
#define CORE_DRIVEMAP_H

#include <string>

// The file model speaks in drive paths: a letter, a colon and backslashes
// (D:\Games\Saves). This layer maps each drive letter to a native folder
// and translates paths at this one boundary. By default C: is the root
// folder; other letters are mapped by whoever needs them (tests map one to a
// temporary folder).
//
// ".." is resolved as text and never climbs above the drive's root, so no
// typed path reaches outside the folder its drive is mapped to.
class DriveMap {
public:
   typedef int (*FileCallback)(const char* filename, int attrib, void* param);

   // Native paths longer than this are refused, and listed entries whose
   // native path is longer are left out: Allegro's path routines cut them
   // and would reach some other file.
   enum { MAX_NATIVE_PATH = 1023 };

   DriveMap();

   // letter is 'A' to 'Z' (either case); other letters are ignored.
   void MapDrive(char letter, const std::string& native_root);
   void UnmapDrive(char letter);
   void UnmapAll();
   // Back to the start: C: is the root folder, nothing else is mapped.
   void Reset();
   // The native folder of a drive; empty when the letter is not mapped.
   std::string NativeRoot(char letter) const;

   // Drive index 0 to 25 (A to Z): mapped to a folder that exists (a root
   // holding a NUL names none).
   bool DriveExists(int index) const;

   // The native form of a drive path; false when the path names no mapped
   // drive, would be too long or holds a NUL (the system would read it only
   // up to the NUL). Both separators are accepted.
   bool ToNative(const std::string& path, std::string& native) const;
   // The path exists (as a file or folder).
   bool Exists(const std::string& path) const;
   // The path exists and is a folder (or a link to one).
   bool IsFolder(const std::string& path) const;
   // The path is a symbolic link; following one can lead into a loop.
   bool IsLink(const std::string& path) const;

   // Lists a drive pattern (D:\Games\*) the way Allegro's for_each_file_ex
   // does (its wildcards, attribute bits and in/out filter, "." and ".."
   // included), but reads the native folder itself so that every name comes
   // through as its bytes, whatever its encoding: the callback gets each
   // match as the pattern's folder part, a backslash and the native name, in
   // name order. Native names that hold a backslash have no drive path and
   // are skipped. Returns the number of callbacks that returned 0; nothing
   // is listed for a pattern outside every drive or holding a NUL.
   int ForEachFile(const std::string& pattern, int in_attrib, int out_attrib, FileCallback callback,
                   void* param) const;

   // The drive path with "." and ".." resolved as text, by the rule that
   // ToNative uses, so it never names anything above its drive's root: the
   // drive (when the path starts with one), then the remaining pieces joined
   // by backslashes; empty pieces are dropped, and one trailing backslash is
   // kept where the path ends in a separator, "." or "..". Both separators
   // are accepted. Needs no mapped drive. A path holding a NUL names nothing
   // and comes back unchanged.
   static std::string Resolve(const std::string& path);

private:
   std::string roots[26];
};

// The drives the program's file model sees.
extern DriveMap drive_map;

#endif
