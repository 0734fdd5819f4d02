#include "core/datafiles/DatafileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include "core/pictures/ByteReader.h"
#include "core/datafiles/DatafileObjects.h"
#include "core/files/FileDescriptor.h"
#include "core/datafiles/LzssReader.h"

namespace {

// Allegro's own numbers for the parts of a datafile.
constexpr std::uint32_t kPlainMagic = F_NOPACK_MAGIC;
constexpr std::uint32_t kPackedMagic = F_PACK_MAGIC;
constexpr std::uint32_t kProgramMagic = F_EXE_MAGIC;
constexpr std::uint32_t kDatafileMagic = DAT_MAGIC;
constexpr std::uint32_t kOldDatafileMagic = V1_DAT_MAGIC;
constexpr std::uint32_t kProperty = DAT_PROPERTY;
constexpr std::uint32_t kFile = DAT_FILE;
constexpr std::uint32_t kName = DAT_NAME;
// DAT_END: Allegro ends its lists of objects and of properties in memory
// with this type, so an object or property of this type would cut its list
// short and the rest would never be freed.
constexpr std::uint32_t kListEnd = 0xFFFFFFFF;
// The least an object takes: its type and its two sizes.
constexpr std::size_t kLeastObject = 12;
// Allegro keeps sizes in 32-bit signed numbers, the sign marking a packed
// chunk.
constexpr std::uint64_t kLargestChunk = std::numeric_limits<std::int32_t>::max();

const char kPlainStart[] = "slh.ALL.";

std::string TypeText(std::uint32_t type) {
   std::string text;
   for (int shift = 24; shift >= 0; shift -= 8) {
      const char c = static_cast<char>(type >> shift & 0xFF);
      text += c >= 0x20 && c < 0x7F ? c : '?';
   }
   return "'" + text + "'";
}

void Be32Bytes(std::uint32_t value, unsigned char* bytes) {
   bytes[0] = static_cast<unsigned char>(value >> 24);
   bytes[1] = static_cast<unsigned char>(value >> 16);
   bytes[2] = static_cast<unsigned char>(value >> 8);
   bytes[3] = static_cast<unsigned char>(value);
}

// Where the plain datafile is written: a string, or a file.
class PlainOutput {
public:
   virtual ~PlainOutput() = default;
   // The bytes written so far.
   virtual std::uint64_t Size() const = 0;
   // Appends size bytes; false with why.
   virtual bool Write(const void* bytes, std::size_t size, std::string& why) = 0;
   // Writes size bytes over bytes written before, from at on.
   virtual bool Overwrite(std::uint64_t at, const unsigned char* bytes, std::size_t size, std::string& why) = 0;
   // Once the last byte is written.
   virtual bool Finish(std::string& why) = 0;
};

class StringOutput : public PlainOutput {
public:
   explicit StringOutput(std::string& out) : out(out) {}

   std::uint64_t Size() const override { return out.size(); }

   bool Write(const void* bytes, std::size_t size, std::string& why) override {
      try {
         out.append(static_cast<const char*>(bytes), size);
      } catch (const std::bad_alloc&) {
         why = "not enough memory to read the datafile";
         return false;
      }
      return true;
   }

   bool Overwrite(std::uint64_t at, const unsigned char* bytes, std::size_t size, std::string&) override {
      std::memcpy(&out[static_cast<std::size_t>(at)], bytes, size);
      return true;
   }

   bool Finish(std::string&) override { return true; }

private:
   std::string& out;
};

// Writes all of size bytes to fd at position at; false with why.
bool WriteAt(int fd, const unsigned char* bytes, std::size_t size, std::uint64_t at, std::string& why) {
   if (!WriteWholeAt(fd, bytes, size, at)) {
      why = std::string("the plain datafile cannot be written: ") + std::strerror(errno);
      return false;
   }
   return true;
}

// A file written from its start through a buffer, so that the walk's many
// appends of four bytes cost no system call each. The sizes of a nested
// datafile are known only after its objects: they are written into the
// buffer while it still holds them, or into the file.
class FileOutput : public PlainOutput {
public:
   explicit FileOutput(int fd) : fd(fd) {}

   std::uint64_t Size() const override { return flushed + buffer.size(); }

   bool Write(const void* bytes, std::size_t size, std::string& why) override {
      const auto* from = static_cast<const unsigned char*>(bytes);
      try {
         buffer.reserve(kBuffer);
      } catch (const std::bad_alloc&) {
         why = "not enough memory to read the datafile";
         return false;
      }
      while (size > 0) {
         const std::size_t part = std::min(size, kBuffer - buffer.size());
         buffer.insert(buffer.end(), from, from + part);
         from += part;
         size -= part;
         if (buffer.size() == kBuffer && !Flush(why)) {
            return false;
         }
      }
      return true;
   }

   bool Overwrite(std::uint64_t at, const unsigned char* bytes, std::size_t size, std::string& why) override {
      const std::size_t in_file =
         at >= flushed ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(size, flushed - at));
      if (in_file > 0 && !WriteAt(fd, bytes, in_file, at, why)) {
         return false;
      }
      if (in_file < size) {
         std::copy(bytes + in_file, bytes + size, buffer.begin() + static_cast<std::ptrdiff_t>(at + in_file - flushed));
      }
      return true;
   }

   bool Finish(std::string& why) override { return Flush(why); }

private:
   static constexpr std::size_t kBuffer = std::size_t{1} << 16;

   bool Flush(std::string& why) {
      if (!WriteAt(fd, buffer.data(), buffer.size(), flushed, why)) {
         return false;
      }
      flushed += buffer.size();
      buffer.clear();
      return true;
   }

   const int fd;
   std::vector<unsigned char> buffer;
   std::uint64_t flushed = 0;
};

// Allegro compares names with its case-insensitive compare; letters beyond
// ASCII are compared as they are. It keeps a property as a C string, so a
// name ends at its first zero byte.
bool SameName(const unsigned char* name, std::size_t size, const std::string& wanted) {
   const void* zero = std::memchr(name, 0, size);
   if (zero != nullptr) {
      size = static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - name);
   }
   if (size != wanted.size()) {
      return false;
   }
   for (std::size_t i = 0; i < size; ++i) {
      unsigned char a = name[i];
      unsigned char b = static_cast<unsigned char>(wanted[i]);
      a = a >= 'A' && a <= 'Z' ? static_cast<unsigned char>(a - 'A' + 'a') : a;
      b = b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b - 'A' + 'a') : b;
      if (a != b) {
         return false;
      }
   }
   return true;
}

// One object as the file has it, before its chunk is unpacked.
struct ObjectEntry {
   // Its properties, as the file's bytes ("prop", type, length, bytes each).
   const unsigned char* properties = nullptr;
   std::size_t properties_size = 0;
   std::vector<std::pair<const unsigned char*, std::size_t>> names;
   std::uint32_t type = 0;
   const unsigned char* chunk = nullptr;
   std::size_t stored = 0;
   bool packed = false;
   // Unpacked.
   std::uint64_t size = 0;

   bool Named(const std::string& wanted) const {
      for (const auto& name : names) {
         if (SameName(name.first, name.second, wanted)) {
            return true;
         }
      }
      return false;
   }
};

class DatafileWalker {
public:
   DatafileWalker(const DatafileLimits& limits, std::string& reason) : limits(limits), reason(reason) {}

   // Finds the datafile's objects (what follows "ALL."), the body of its
   // top level: after "slh.ALL." as they stand, or unpacked from "slh!"
   // into a stream the walker keeps.
   bool Open(const unsigned char* data, std::size_t size);
   const unsigned char* TopBody() const { return top; }
   std::size_t TopBodySize() const { return top_size; }

   // The whole datafile, once opened, checked and written plain to out.
   bool WritePlain(PlainOutput& out);

   // <body> = count {object}, nothing after the last object. Every object
   // is unpacked and checked; with out, the body is appended written plain.
   bool Body(const unsigned char* data, std::size_t size, int depth, const std::string& where, PlainOutput* out);

   // <object> = {"prop" type length bytes} type stored-size data-size chunk
   bool Entry(ByteReader& in, const unsigned char* data, const std::string& label, ObjectEntry& entry);

   // The entry's bytes as Allegro's reader of its type is given them:
   // the chunk itself, or the chunk unpacked into unpacked.
   bool Unpack(const ObjectEntry& entry, const std::string& label, std::string& unpacked, const unsigned char*& bytes,
               std::size_t& size);

   // Whether a datafile inside one at depth may be read.
   bool Nested(int depth, const std::string& label);

   bool Fail(std::string text) {
      reason = std::move(text);
      return false;
   }

private:
   bool Append(PlainOutput& out, const void* bytes, std::size_t size);
   bool AppendBe32(PlainOutput& out, std::uint32_t value);
   bool CountEntry();

   const DatafileLimits& limits;
   std::string& reason;
   // A datafile packed whole, unpacked.
   std::string stream;
   const unsigned char* top = nullptr;
   std::size_t top_size = 0;
   // Bytes unpacked so far, over the whole datafile.
   std::uint64_t unpacked_total = 0;
   // Objects and properties walked so far.
   std::uint64_t entries = 0;
};

std::string Label(const std::string& where, std::uint32_t index) {
   return "object " + where + std::to_string(index);
}

std::string Count(std::uint64_t count, const char* one) {
   return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

bool DatafileWalker::Open(const unsigned char* data, std::size_t size) {
   ByteReader in(data, size);
   const std::uint32_t magic = in.Be32();
   // A datafile locked with a password is changed from its first byte on.
   const char* const other = "not a datafile, or one locked with a password";
   if (in.Failed()) {
      return Fail(other);
   }
   std::uint32_t kind = 0;
   if (magic == kPlainMagic) {
      kind = in.Be32();
      top = data + in.Position();
      top_size = in.Remaining();
   } else if (magic == kPackedMagic) {
      std::string why;
      if (!UnpackLzss(data + 4, size - 4, limits.max_bytes, stream, why)) {
         return Fail(why);
      }
      unpacked_total = stream.size();
      ByteReader unpacked(reinterpret_cast<const unsigned char*>(stream.data()), stream.size());
      kind = unpacked.Be32();
      top = reinterpret_cast<const unsigned char*>(stream.data()) + unpacked.Position();
      top_size = unpacked.Remaining();
   } else if (magic == kProgramMagic) {
      return Fail("a datafile joined to a program, which is not read");
   } else {
      return Fail(other);
   }
   if (kind == kOldDatafileMagic) {
      return Fail("a datafile of Allegro's first form, which is not read");
   }
   if (kind != kDatafileMagic) {
      return Fail(other);
   }
   return true;
}

bool DatafileWalker::WritePlain(PlainOutput& out) {
   std::string why;
   if (!Append(out, kPlainStart, sizeof kPlainStart - 1) || !Body(top, top_size, 0, "", &out)) {
      return false;
   }
   return out.Finish(why) || Fail(why);
}

bool DatafileWalker::Append(PlainOutput& out, const void* bytes, std::size_t size) {
   if (size > limits.max_bytes || out.Size() > limits.max_bytes - size) {
      return Fail("the datafile is larger than " + std::to_string(limits.max_bytes) + " bytes unpacked");
   }
   std::string why;
   return out.Write(bytes, size, why) || Fail(why);
}

bool DatafileWalker::AppendBe32(PlainOutput& out, std::uint32_t value) {
   unsigned char bytes[4];
   Be32Bytes(value, bytes);
   return Append(out, bytes, sizeof bytes);
}

bool DatafileWalker::Nested(int depth, const std::string& label) {
   if (depth + 1 > limits.max_depth) {
      return Fail(label + " is a datafile nested more than " + std::to_string(limits.max_depth) + " deep");
   }
   return true;
}

bool DatafileWalker::CountEntry() {
   if (++entries > limits.max_entries) {
      return Fail("the datafile holds more than " + std::to_string(limits.max_entries) + " objects and properties");
   }
   return true;
}

bool DatafileWalker::Entry(ByteReader& in, const unsigned char* data, const std::string& label, ObjectEntry& entry) {
   const std::string ends = "the datafile ends inside " + label;
   const std::size_t start = in.Position();
   if (!CountEntry()) {
      return false;
   }
   std::uint32_t type = in.Be32();
   for (std::uint32_t properties = 1; !in.Failed() && type == kProperty; ++properties) {
      if (properties > limits.max_properties) {
         return Fail(label + " has more than " + std::to_string(limits.max_properties) + " properties");
      }
      if (!CountEntry()) {
         return false;
      }
      const std::uint32_t property = in.Be32();
      const std::uint32_t length = in.Be32();
      if (in.Failed()) {
         return Fail(ends);
      }
      if (property == kListEnd) {
         return Fail(label + " has a property of type -1, the end of a list");
      }
      if (length > in.Remaining()) {
         return Fail("a property of " + Count(length, "byte") + " in " + label + ", past the end of the datafile");
      }
      const unsigned char* value = in.Take(length);
      if (property == kName) {
         entry.names.emplace_back(value, length);
      }
      type = in.Be32();
   }
   const std::uint32_t stored = in.Be32();
   const std::uint32_t claimed = in.Be32();
   if (in.Failed()) {
      return Fail(ends);
   }
   entry.properties = data + start;
   entry.properties_size = in.Position() - start - kLeastObject;
   if (type == kListEnd) {
      return Fail(label + " has type -1, the end of a list");
   }
   entry.type = type;
   if (stored > in.Remaining()) {
      return Fail(label + " holds " + Count(stored, "byte") + ", past the end of the datafile");
   }
   entry.stored = stored;
   entry.chunk = in.Take(stored);
   entry.packed = claimed > kLargestChunk;
   if (!entry.packed) {
      // Allegro reads the second size and goes on from there, whatever the
      // first says.
      if (claimed != stored) {
         return Fail(label + " gives its size as " + std::to_string(stored) + " and as " + std::to_string(claimed) +
                     " bytes");
      }
      entry.size = stored;
      return true;
   }
   entry.size = std::uint64_t{0x100000000} - claimed;
   if (entry.size > kLargestChunk) {
      return Fail(label + " claims " + Count(entry.size, "byte") + ", more than a datafile holds");
   }
   if (entry.size > MostLzssBytes(stored)) {
      return Fail(label + " claims " + Count(entry.size, "byte") + " from " + Count(stored, "packed byte"));
   }
   return true;
}

bool DatafileWalker::Unpack(const ObjectEntry& entry, const std::string& label, std::string& unpacked,
                            const unsigned char*& bytes, std::size_t& size) {
   if (!entry.packed) {
      bytes = entry.chunk;
      size = entry.stored;
      return true;
   }
   if (entry.size > limits.max_bytes || unpacked_total > limits.max_bytes - entry.size) {
      return Fail("the datafile is larger than " + std::to_string(limits.max_bytes) + " bytes unpacked");
   }
   unpacked.clear();
   try {
      // No more than the chunk can unpack to (Entry checked the claim).
      unpacked.reserve(static_cast<std::size_t>(entry.size));
   } catch (const std::bad_alloc&) {
      return Fail("not enough memory to read the datafile");
   }
   std::string why;
   if (!UnpackLzss(entry.chunk, entry.stored, entry.size, unpacked, why)) {
      return Fail(label + ": " + why);
   }
   if (unpacked.size() != entry.size) {
      return Fail(label + " unpacks to " + std::to_string(unpacked.size()) + " of its " +
                  Count(entry.size, "byte"));
   }
   unpacked_total += entry.size;
   bytes = reinterpret_cast<const unsigned char*>(unpacked.data());
   size = unpacked.size();
   return true;
}

bool DatafileWalker::Body(const unsigned char* data, std::size_t size, int depth, const std::string& where,
                          PlainOutput* out) {
   const std::string of = where.empty() ? "" : " of object " + where.substr(0, where.size() - 1);
   ByteReader in(data, size);
   const std::uint32_t count = in.Be32();
   if (in.Failed()) {
      return Fail("the datafile" + of + " ends before its count of objects");
   }
   if (count > in.Remaining() / kLeastObject) {
      return Fail("a count of " + Count(count, "object") + " in " + Count(in.Remaining(), "byte") + of);
   }
   if (out != nullptr && !AppendBe32(*out, count)) {
      return false;
   }
   for (std::uint32_t index = 1; index <= count; ++index) {
      const std::string label = Label(where, index);
      ObjectEntry entry;
      std::string unpacked;
      const unsigned char* bytes = nullptr;
      std::size_t bytes_size = 0;
      if (!Entry(in, data, label, entry) || !Unpack(entry, label, unpacked, bytes, bytes_size)) {
         return false;
      }
      if (out != nullptr && (!Append(*out, entry.properties, entry.properties_size) || !AppendBe32(*out, entry.type))) {
         return false;
      }
      if (entry.type == kFile) {
         if (!Nested(depth, label)) {
            return false;
         }
         std::uint64_t sizes = 0;
         if (out != nullptr) {
            sizes = out->Size();
            if (!AppendBe32(*out, 0) || !AppendBe32(*out, 0)) {
               return false;
            }
         }
         if (!Body(bytes, bytes_size, depth + 1, where + std::to_string(index) + "/", out)) {
            return false;
         }
         if (out != nullptr) {
            const std::uint64_t plain_size = out->Size() - sizes - 8;
            if (plain_size > kLargestChunk) {
               return Fail(label + " is larger than a datafile holds once unpacked");
            }
            unsigned char both[8];
            Be32Bytes(static_cast<std::uint32_t>(plain_size), both);
            Be32Bytes(static_cast<std::uint32_t>(plain_size), both + 4);
            std::string why;
            if (!out->Overwrite(sizes, both, sizeof both, why)) {
               return Fail(why);
            }
         }
         continue;
      }
      std::string why;
      if (!CheckDatafileObject(entry.type, bytes, bytes_size, why)) {
         return Fail(label + " (" + TypeText(entry.type) + "): " + why);
      }
      if (out != nullptr &&
          (!AppendBe32(*out, static_cast<std::uint32_t>(bytes_size)) ||
           !AppendBe32(*out, static_cast<std::uint32_t>(bytes_size)) || !Append(*out, bytes, bytes_size))) {
         return false;
      }
   }
   if (in.Remaining() != 0) {
      return Fail(Count(in.Remaining(), "byte") + " after the last object" + of);
   }
   return true;
}

}  // namespace

bool ReadDatafile(const unsigned char* data, std::size_t size, const DatafileLimits& limits, std::string& plain,
                  std::string& reason) {
   plain.clear();
   reason.clear();
   std::string out;
   StringOutput output(out);
   DatafileWalker walker(limits, reason);
   if (!walker.Open(data, size) || !walker.WritePlain(output)) {
      return false;
   }
   plain.swap(out);
   return true;
}

bool ReadDatafile(const unsigned char* data, std::size_t size, const DatafileLimits& limits, int fd,
                  std::string& reason) {
   reason.clear();
   FileOutput output(fd);
   DatafileWalker walker(limits, reason);
   return walker.Open(data, size) && walker.WritePlain(output);
}

bool FindDatafileObject(const unsigned char* data, std::size_t size, const std::string& name,
                        const DatafileLimits& limits, std::string& object, std::string& reason) {
   object.clear();
   reason.clear();
   DatafileWalker walker(limits, reason);
   if (!walker.Open(data, size)) {
      return false;
   }
   const unsigned char* level = walker.TopBody();
   std::size_t level_size = walker.TopBodySize();
   // Each level's unpacked bytes stay where the next level points into them.
   std::vector<std::unique_ptr<std::string>> kept;
   std::string where;
   std::string::size_type begin = 0;
   for (int depth = 0;; ++depth) {
      const std::string::size_type slash = name.find('/', begin);
      const std::string part = name.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
      const bool last = slash == std::string::npos;
      ByteReader in(level, level_size);
      const std::uint32_t count = in.Be32();
      if (in.Failed()) {
         return walker.Fail("the datafile ends before its count of objects");
      }
      if (count > in.Remaining() / kLeastObject) {
         return walker.Fail("a count of " + Count(count, "object") + " in " + Count(in.Remaining(), "byte"));
      }
      // The first object of that name, as pack_fopen takes it: a later one
      // of the same name is never reached.
      ObjectEntry entry;
      std::string label;
      bool found = false;
      for (std::uint32_t index = 1; index <= count && !found; ++index) {
         label = Label(where, index);
         entry = ObjectEntry();
         if (!walker.Entry(in, level, label, entry)) {
            return false;
         }
         found = entry.Named(part);
         if (found) {
            where += std::to_string(index) + "/";
         }
      }
      if (!found) {
         return walker.Fail("no object named '" + name.substr(0, last ? name.size() : slash) + "'");
      }
      if (!last && entry.type != kFile) {
         return walker.Fail("'" + name.substr(0, slash) + "' is not a datafile");
      }
      kept.push_back(std::make_unique<std::string>());
      const unsigned char* bytes = nullptr;
      std::size_t bytes_size = 0;
      if (!walker.Unpack(entry, label, *kept.back(), bytes, bytes_size)) {
         return false;
      }
      if (!last) {
         if (!walker.Nested(depth, label)) {
            return false;
         }
         level = bytes;
         level_size = bytes_size;
         begin = slash + 1;
         continue;
      }
      // A nested datafile is handed out as it stands; it is checked whole
      // first, as it would be read.
      if (entry.type == kFile &&
          (!walker.Nested(depth, label) || !walker.Body(bytes, bytes_size, depth + 1, where, nullptr))) {
         return false;
      }
      try {
         object.assign(reinterpret_cast<const char*>(bytes), bytes_size);
      } catch (const std::bad_alloc&) {
         object.clear();
         return walker.Fail("not enough memory to read the object");
      }
      return true;
   }
}
