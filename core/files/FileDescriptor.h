#ifndef CORE_FILEDESCRIPTOR_H
#define CORE_FILEDESCRIPTOR_H

#include <cstddef>
#include <cstdint>
#include <string>

// A file of the system, closed when this goes out of scope.
class FileDescriptor {
public:
   explicit FileDescriptor(int fd) : fd(fd) {}
   ~FileDescriptor();
   FileDescriptor(const FileDescriptor&) = delete;
   FileDescriptor& operator=(const FileDescriptor&) = delete;
   int Get() const { return fd; }

private:
   int fd;
};

// Writes all of bytes to fd; false with errno set when the system refuses
// any part.
bool WriteWhole(int fd, const std::string& bytes);

// Writes all of size bytes to fd from position at on, leaving the file's
// offset alone; false with errno set as WriteWhole.
bool WriteWholeAt(int fd, const void* bytes, std::size_t size, std::uint64_t at);

#endif
