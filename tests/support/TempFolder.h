#ifndef TESTS_SUPPORT_TEMPFOLDER_H
#define TESTS_SUPPORT_TEMPFOLDER_H

#include <string>

// A fresh folder under the test temporary directory, removed with everything
// in it when the object dies.
class TempFolder {
public:
   TempFolder();
   ~TempFolder();
   TempFolder(const TempFolder&) = delete;
   TempFolder& operator=(const TempFolder&) = delete;

   const std::string& Path() const { return path; }
   // Path() + "/" + relative.
   std::string File(const std::string& relative) const;
   // Makes the folder relative (and its parents) inside this one.
   void MakeFolder(const std::string& relative) const;
   // Writes text into the file relative, making its folder first.
   void WriteFile(const std::string& relative, const std::string& text) const;

private:
   std::string path;
};

#endif
