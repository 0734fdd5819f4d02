#ifndef TESTS_SUPPORT_SORTEDFILES_H
#define TESTS_SUPPORT_SORTEDFILES_H

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The regular files in folder (and, with recursive, in its subfolders), in
// the order of their paths, so that a test meets them in the same order on
// every machine. A folder that cannot be read, or stops being readable,
// gives the files listed so far, and error says why when given.
std::vector<std::filesystem::path> SortedFilesIn(const std::filesystem::path& folder, bool recursive = false,
                                                 std::error_code* error = nullptr);

// The whole content of the file at path; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& path);

#endif
