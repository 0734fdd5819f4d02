#ifndef BENCH_BENCHFOLDER_H
#define BENCH_BENCHFOLDER_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// A private folder under $TMPDIR (or /tmp) for the files a benchmark
// writes, removed with them when it dies.
class BenchFolder {
public:
   // The folder's name starts with prefix.
   explicit BenchFolder(const std::string& prefix) {
      const char* base = std::getenv("TMPDIR");
      std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
      if (mkdtemp(&pattern[0]) != nullptr) {
         path = pattern;
      }
   }
   ~BenchFolder() {
      for (const std::string& file : files) {
         std::remove(file.c_str());
      }
      if (!path.empty()) {
         rmdir(path.c_str());
      }
   }
   BenchFolder(const BenchFolder&) = delete;
   BenchFolder& operator=(const BenchFolder&) = delete;

   // The path of the file name in the folder, removed with it; empty when
   // the folder could not be made.
   std::string File(const std::string& name) {
      if (path.empty()) {
         return std::string();
      }
      files.push_back(path + "/" + name);
      return files.back();
   }

private:
   std::string path;
   std::vector<std::string> files;
};

#endif
