// The datafile reader against Allegro itself: every datafile dat makes, in
// each storage form (plain, packed object by object, packed whole), is read,
// and its plain form loads through load_datafile into the same objects,
// types, names, properties and contents as the original; objects are found
// by name as pack_fopen finds them. Damaged copies of those files, made
// here, are refused with a reason and keep nothing (the sanitizer build sees
// memory kept). The valid files are the fuzzer's seeds.
#include "core/datafiles/DatafileReader.h"

#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "core/files/FileDescriptor.h"
#include "core/loading/ImageFile.h"
#include "support/EveryCut.h"
#include "support/HeadlessAllegro.h"
#include "support/SortedFiles.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

const char* const kSeedNames[] = {"bitmaps", "sprite", "sound", "font", "nested", "deep"};
const char* const kForms[] = {"c0", "c1", "c2"};

std::string Seed(const std::string& name, const std::string& form) {
   const fs::path path =
      fs::path(EVALUATOR_SOURCE_DIR) / "tests" / "fuzz" / "seeds" / "datafile" / (name + "-" + form + ".dat");
   const std::string bytes = FileBytes(path);
   EXPECT_FALSE(bytes.empty()) << path;
   return bytes;
}

const unsigned char* Bytes(const std::string& bytes) {
   return reinterpret_cast<const unsigned char*>(bytes.data());
}

std::string Be32(std::uint32_t value) {
   const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16 & 0xFF),
                          static_cast<char>(value >> 8 & 0xFF), static_cast<char>(value & 0xFF)};
   return std::string(bytes, 4);
}

void SetBe32(std::string& bytes, std::size_t at, std::uint32_t value) {
   bytes.replace(at, 4, Be32(value));
}

std::uint32_t GetBe32(const std::string& bytes, std::size_t at) {
   const auto* b = Bytes(bytes) + at;
   return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
          static_cast<std::uint32_t>(b[2]) << 8 | b[3];
}

// A datafile written by hand, as dat writes one plain.
std::string Property(const std::string& type, const std::string& value) {
   return "prop" + type + Be32(static_cast<std::uint32_t>(value.size())) + value;
}

std::string Object(const std::string& type, const std::string& name, const std::string& data) {
   const std::string size = Be32(static_cast<std::uint32_t>(data.size()));
   return Property("NAME", name) + type + size + size + data;
}

std::string Body(const std::vector<std::string>& objects) {
   std::string body = Be32(static_cast<std::uint32_t>(objects.size()));
   for (const std::string& object : objects) {
      body += object;
   }
   return body;
}

// A datafile of depth datafiles named name, one inside the other, the
// innermost holding one object of raw data named leaf: name/name/.../leaf.
std::string NestedDatafile(int depth, const std::string& name = "IN", const std::string& leaf = "LEAF") {
   std::string body = Body({Object("DATA", leaf, "leaf")});
   for (int level = 0; level < depth; ++level) {
      body = Body({Object("FILE", name, body)});
   }
   return "slh.ALL." + body;
}

// A datafile of one object of raw data that carries count empty
// properties.
std::string DatafileOfProperties(std::uint32_t count) {
   std::string properties;
   for (std::uint32_t i = 0; i < count; ++i) {
      properties += Property("XXXX", "");
   }
   return "slh.ALL." + Body({properties + "DATA" + Be32(1) + Be32(1) + "x"});
}

// An object packed by itself, as dat -c1 stores one: its packed size, then
// its size unpacked negated.
std::string PackedObject(const std::string& type, const std::string& name, std::uint32_t size,
                         const std::string& stream) {
   return Property("NAME", name) + type + Be32(static_cast<std::uint32_t>(stream.size())) + Be32(0u - size) +
          stream;
}

// count zero bytes as one LZSS stream of references to the ring's first
// bytes, which start zero, 18 bytes each: 17 bytes for 144, as dat packs
// zeros (better than 8 to 1).
std::string ZerosStream(std::size_t count) {
   std::string stream;
   std::size_t flags_at = 0;
   for (int item = 0; count > 0; ++item) {
      if (item % 8 == 0) {
         flags_at = stream.size();
         stream += '\0';
      }
      if (count < 3) {
         // Too few for a reference: a zero literal.
         stream[flags_at] = static_cast<char>(stream[flags_at] | 1 << item % 8);
         stream += '\0';
         --count;
         continue;
      }
      const std::size_t length = std::min<std::size_t>(18, count);
      stream += '\0';
      stream += static_cast<char>(length - 3);
      count -= length;
   }
   return stream;
}

// data as one LZSS stream of literals only: a flag byte of set bits before
// every eight bytes.
std::string LiteralStream(const std::string& data) {
   std::string stream;
   for (std::size_t at = 0; at < data.size(); at += 8) {
      const std::size_t count = std::min<std::size_t>(8, data.size() - at);
      stream += static_cast<char>((1u << count) - 1);
      stream += data.substr(at, count);
   }
   return stream;
}

// The plain form of a packed datafile is the plain one that dat wrote, but
// for the property dat adds to say how it was stored.
std::string WithoutPackProperty(std::string plain) {
   for (const char* form : {"0", "1", "2"}) {
      const std::string property = Property("PACK", form);
      const std::size_t at = plain.find(property);
      if (at != std::string::npos) {
         plain.erase(at, property.size());
      }
   }
   return plain;
}

// ---------------------------------------------------------------------------
// What load_datafile makes of a file: every object with its type, name,
// properties and contents, as text that two loads can be compared by.

std::string Hex(const void* data, std::size_t size) {
   static const char digits[] = "0123456789abcdef";
   std::string text;
   const auto* bytes = static_cast<const unsigned char*>(data);
   for (std::size_t i = 0; i < size; ++i) {
      text += digits[bytes[i] >> 4];
      text += digits[bytes[i] & 15];
   }
   return text;
}

std::string Pixels(BITMAP* bmp) {
   std::string text = std::to_string(bmp->w) + "x" + std::to_string(bmp->h) + "x" +
                      std::to_string(bitmap_color_depth(bmp)) + ":";
   for (int y = 0; y < bmp->h; ++y) {
      for (int x = 0; x < bmp->w; ++x) {
         text += std::to_string(getpixel(bmp, x, y)) + ",";
      }
   }
   return text;
}

std::string Contents(const DATAFILE& object) {
   switch (object.type) {
      case DAT_BITMAP:
      case DAT_ID('P', 'N', 'G', ' '):
         return Pixels(static_cast<BITMAP*>(object.dat));
      case DAT_RLE_SPRITE: {
         const auto* sprite = static_cast<const RLE_SPRITE*>(object.dat);
         return std::to_string(sprite->w) + "x" + std::to_string(sprite->h) + "x" +
                std::to_string(sprite->color_depth) + ":" + Hex(sprite->dat, static_cast<std::size_t>(sprite->size));
      }
      case DAT_PALETTE: {
         std::string text;
         const RGB* palette = static_cast<const RGB*>(object.dat);
         for (int i = 0; i < PAL_SIZE; ++i) {
            text += std::to_string(palette[i].r) + "," + std::to_string(palette[i].g) + "," +
                    std::to_string(palette[i].b) + ";";
         }
         return text;
      }
      case DAT_SAMPLE: {
         const auto* sample = static_cast<const SAMPLE*>(object.dat);
         const std::size_t bytes = sample->len * (sample->stereo ? 2u : 1u) * (sample->bits == 8 ? 1u : 2u);
         return std::to_string(sample->bits) + "/" + std::to_string(sample->stereo) + "/" +
                std::to_string(sample->freq) + "/" + std::to_string(sample->len) + ":" + Hex(sample->data, bytes);
      }
      case DAT_MIDI: {
         const auto* midi = static_cast<const MIDI*>(object.dat);
         std::string text = std::to_string(midi->divisions) + ":";
         for (const auto& track : midi->track) {
            text += Hex(track.data, static_cast<std::size_t>(track.len)) + ";";
         }
         return text;
      }
      case DAT_FONT: {
         // The font as it draws every character it may hold.
         FONT* font = static_cast<FONT*>(object.dat);
         std::string line;
         for (int c = 32; c < 256; ++c) {
            line += static_cast<char>(c);
         }
         BITMAP* drawn = create_bitmap_ex(32, text_length(font, line.c_str()), text_height(font));
         clear_to_color(drawn, 0);
         textout_ex(drawn, font, line.c_str(), 0, 0, 0xFFFFFF, -1);
         const std::string text = Pixels(drawn);
         destroy_bitmap(drawn);
         return text;
      }
      default:
         return Hex(object.dat, static_cast<std::size_t>(object.size));
   }
}

std::string Describe(const DATAFILE* objects, const std::string& indent = "") {
   std::string text;
   for (int i = 0; objects[i].type != DAT_END; ++i) {
      const DATAFILE& object = objects[i];
      text += indent + Hex(&object.type, sizeof object.type);
      // A nested datafile's size is that of its chunk as stored, which
      // packing changes.
      if (object.type != DAT_FILE) {
         text += " size " + std::to_string(object.size);
      }
      for (const DATAFILE_PROPERTY* property = object.prop; property != nullptr && property->type != DAT_END;
           ++property) {
         text += " " + Hex(&property->type, sizeof property->type) + "=" + property->dat;
      }
      text += "\n";
      if (object.type == DAT_FILE) {
         text += Describe(static_cast<const DATAFILE*>(object.dat), indent + "  ");
      } else {
         text += indent + "  " + Contents(object) + "\n";
      }
   }
   return text;
}

// What load_datafile makes of bytes, or "null".
std::string LoadedDescription(const TempFolder& folder, const std::string& bytes) {
   const std::string path = folder.File("loaded.dat");
   std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
   DATAFILE* loaded = load_datafile(path.c_str());
   if (loaded == nullptr) {
      return "null";
   }
   const std::string text = Describe(loaded);
   unload_datafile(loaded);
   return text;
}

// What pack_fopen("path#name") reads, and whether it opened.
bool PackfileObject(const std::string& path, const std::string& name, std::string& bytes) {
   bytes.clear();
   PACKFILE* file = pack_fopen((path + "#" + name).c_str(), F_READ);
   if (file == nullptr) {
      return false;
   }
   char block[4096];
   long n = 0;
   while ((n = pack_fread(block, sizeof block, file)) > 0) {
      bytes.append(block, static_cast<std::size_t>(n));
   }
   pack_fclose(file);
   return true;
}

class DatafileReaderTest : public ::testing::Test {
protected:
   void SetUp() override {
      StartHeadlessAllegro();
      // PNG objects are read the same way in every test, whichever ran
      // first.
      RegisterPngDatafileObject();
   }
};

// ---------------------------------------------------------------------------
// Valid datafiles.

TEST_F(DatafileReaderTest, EveryFormLoadsIntoTheSameObjectsAsTheOriginal) {
   const TempFolder folder;
   for (const char* seed : kSeedNames) {
      const std::string original_plain = Seed(seed, "c0");
      for (const char* form : kForms) {
         SCOPED_TRACE(std::string(seed) + "-" + form);
         const std::string original = Seed(seed, form);
         std::string plain;
         std::string reason;
         ASSERT_TRUE(ReadDatafile(Bytes(original), original.size(), DatafileLimits(), plain, reason)) << reason;
         EXPECT_TRUE(reason.empty());
         // Unpacked byte for byte as dat packed it.
         EXPECT_TRUE(WithoutPackProperty(plain) == WithoutPackProperty(original_plain));
         const std::string expected = LoadedDescription(folder, original);
         ASSERT_NE(expected, "null");
         EXPECT_EQ(LoadedDescription(folder, plain), expected);
      }
   }
}

TEST_F(DatafileReaderTest, PackedDataReadsTheZerosThatTheRingStartsWith) {
   // "ALL." and then a count of 1 whose three 0 bytes come from the ring
   // as it starts, then an object in literals.
   const std::string object = Object("DATA", "Z", std::string(40, '\0') + "tail");
   std::string stream = std::string("\xEF" "ALL." "\x00\xF0" "\x01", 8) + object.substr(0, 2);
   stream += LiteralStream(object.substr(2));
   const std::string packed = "slh!" + stream;
   std::string plain;
   std::string reason;
   ASSERT_TRUE(ReadDatafile(Bytes(packed), packed.size(), DatafileLimits(), plain, reason)) << reason;
   EXPECT_EQ(plain, "slh.ALL." + Body({object}));
}

// Datafiles at the edges of what is read: each is read, written plain as
// expected, and loads into the same objects as itself.
struct EdgeCase {
   const char* name;
   std::function<std::string()> make;
   // Its plain form; null for a file that is plain already.
   std::function<std::string()> plain;
};

std::vector<EdgeCase> EdgeCases() {
   return {
      {"Empty", [] { return "slh.ALL." + Be32(0); }, nullptr},
      {"NestedToTheLimit", [] { return NestedDatafile(DatafileLimits().max_depth); }, nullptr},
      {"PropertiesToTheLimit", [] { return DatafileOfProperties(DatafileLimits().max_properties); }, nullptr},
      // Its first reference starts at the ring's byte just before where
      // unpacking starts writing, a zero the ring starts with, and goes on
      // into the byte it has just written.
      {"PackedObjectReferringFirstToTheByteBeforeItsWritePosition",
       [] { return "slh.ALL." + Body({PackedObject("DATA", "Z", 3, std::string("\x00\xED\xF0", 3))}); },
       [] { return "slh.ALL." + Body({Object("DATA", "Z", std::string(3, '\0'))}); }},
      {"ObjectPackedBetterThanEightToOne",
       [] { return "slh.ALL." + Body({PackedObject("DATA", "ZEROS", 100000, ZerosStream(100000))}); },
       [] { return "slh.ALL." + Body({Object("DATA", "ZEROS", std::string(100000, '\0'))}); }},
   };
}

TEST_F(DatafileReaderTest, DatafilesAtTheEdgesAreRead) {
   const TempFolder folder;
   for (const EdgeCase& edge : EdgeCases()) {
      SCOPED_TRACE(edge.name);
      const std::string file = edge.make();
      std::string plain;
      std::string reason;
      ASSERT_TRUE(ReadDatafile(Bytes(file), file.size(), DatafileLimits(), plain, reason)) << reason;
      EXPECT_TRUE(plain == (edge.plain ? edge.plain() : file));
      const std::string expected = LoadedDescription(folder, file);
      ASSERT_NE(expected, "null");
      EXPECT_EQ(LoadedDescription(folder, plain), expected);
   }
}

// The plain datafile written to a file is the one written to a string.
// Files larger than the writer's buffer put a nested datafile's sizes,
// written after its objects, in bytes already in the file, or on both sides
// of the buffer's start. A small nested datafile whose sizes start just
// before the first flush has them written while part of them is in the
// file and the rest still in the buffer, which is flushed over the file
// later.
TEST_F(DatafileReaderTest, ThePlainFormWrittenToAFileIsTheSame) {
   std::vector<std::string> files;
   for (const char* seed : kSeedNames) {
      for (const char* form : kForms) {
         files.push_back(Seed(seed, form));
      }
   }
   const std::string nested = Body({Object("FILE", "IN", Body({Object("DATA", "Z", std::string(200000, 'z'))}))});
   for (std::size_t lead = 65470; lead <= 65490; ++lead) {
      files.push_back("slh.ALL." + Body({Object("DATA", "L", std::string(lead, 'l')), Object("FILE", "BIG", nested)}));
   }
   const std::size_t writer_buffer = std::size_t{1} << 16;
   const auto small_nested_after = [](std::size_t lead) {
      return "slh.ALL." + Body({Object("DATA", "L", std::string(lead, 'l')),
                                Object("FILE", "IN", Body({Object("DATA", "Z", "z")}))});
   };
   // Its two sizes, eight bytes, start this many bytes before the flush:
   // every split of them between file and buffer.
   const std::size_t sizes_at = small_nested_after(0).find("FILE") + 4;
   for (std::size_t before = 1; before < 8; ++before) {
      files.push_back(small_nested_after(writer_buffer - sizes_at - before));
   }
   const TempFolder folder;
   for (std::size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE("file " + std::to_string(i));
      const std::string& file = files[i];
      std::string plain;
      std::string reason;
      ASSERT_TRUE(ReadDatafile(Bytes(file), file.size(), DatafileLimits(), plain, reason)) << reason;
      const std::string path = folder.File("plain " + std::to_string(i) + ".dat");
      {
         const FileDescriptor out(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
         ASSERT_GE(out.Get(), 0) << path;
         ASSERT_TRUE(ReadDatafile(Bytes(file), file.size(), DatafileLimits(), out.Get(), reason)) << reason;
      }
      const std::string written = FileBytes(path);
      EXPECT_TRUE(written == plain);
      // A wrong nested size makes Allegro load that datafile short.
      EXPECT_TRUE(LoadedDescription(folder, written) == LoadedDescription(folder, file));
   }
   std::string reason;
   EXPECT_FALSE(ReadDatafile(Bytes(files[0]), files[0].size(), DatafileLimits(), -1, reason));
   EXPECT_NE(reason.find("the plain datafile cannot be written: "), std::string::npos) << reason;
}

// ---------------------------------------------------------------------------
// Finding objects by name.

struct NameCase {
   const char* name;
   // Names a nested datafile, handed out as it stands in its own file.
   bool datafile;
};

TEST_F(DatafileReaderTest, ObjectsAreFoundAsPackfilesFindThem) {
   const NameCase names[] = {{"COLOURS_BMP", false}, {"colours_bmp", false}, {"PAL8_BMP", false},
                             {"RGB24_BMP", false}, {"SPR_BMP", false}, {"PIC_PNG", false}, {"TINY_WAV", false},
                             {"TINY_MID", false}, {"zeros.bin", false}, {"ZEROS.BIN", false}, {"BIOS_FNT", false},
                             {"HELLO_BIN", false}, {"SUB_DAT", true}, {"SUB_DAT/HELLO_BIN", false},
                             {"sub_dat/SPR.BMP", false}, {"SUB_DAT/", false}, {"SUB_DAT//HELLO_BIN", false},
                             {"HELLO_BIN/x", false}, {"", false}, {"NOTHING", false}, {"GrabberInfo", false},
                             {"SUB2_DAT/NESTED-C0_DAT/SUB_DAT/spr.bmp", false},
                             {"SUB2_DAT/NESTED-C0_DAT/SUB_DAT", true}, {"SUB2_DAT/zeros.bin", false},
                             {"SUB2_DAT/SUB_DAT/spr.bmp", false}};
   const TempFolder folder;
   for (const char* seed : kSeedNames) {
      const std::string plain_path = folder.File(std::string(seed) + "-c0.dat");
      for (const char* form : kForms) {
         const std::string path = folder.File(std::string(seed) + "-" + form + ".dat");
         const std::string file = Seed(seed, form);
         std::ofstream(path, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
         for (const NameCase& name : names) {
            SCOPED_TRACE(std::string(seed) + "-" + form + " #" + name.name);
            std::string object;
            std::string reason;
            const bool found =
               FindDatafileObject(Bytes(file), file.size(), name.name, DatafileLimits(), object, reason);
            // pack_fopen runs on past an object packed by itself into the
            // bytes after it, so the plain file says what the object holds.
            std::string expected;
            const bool opened = PackfileObject(name.datafile ? path : plain_path, name.name, expected);
            ASSERT_EQ(found, opened) << reason;
            if (found) {
               EXPECT_TRUE(reason.empty());
               EXPECT_EQ(object, expected);
            } else {
               EXPECT_FALSE(reason.empty());
               EXPECT_TRUE(object.empty());
            }
         }
      }
   }
}

TEST_F(DatafileReaderTest, FindingNamesMatchesTheFirstObjectAsPackfilesDo) {
   // Two NAME properties on one object, a second object of the same name,
   // a raw object named like the nested datafile after it, and a name with
   // a zero byte in it.
   const std::string twice = Property("NAME", "A") + Property("NAME", "B") + "DATA" + Be32(5) + Be32(5) + "first";
   const std::string file =
      "slh.ALL." + Body({twice, Object("DATA", "B", "second"), Object("DATA", "S", "raw"),
                         Object("FILE", "S", Body({Object("DATA", "X", "inner")})), Object("DATA", "", "unnamed"),
                         Object("DATA", std::string("Z\0hidden", 8), "zero")});
   const TempFolder folder;
   const std::string path = folder.File("names.dat");
   std::ofstream(path, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
   for (const char* name : {"A", "b", "S", "S/X", "", "C", "Z", "hidden"}) {
      SCOPED_TRACE(std::string("#") + name);
      std::string object;
      std::string reason;
      std::string expected;
      const bool found = FindDatafileObject(Bytes(file), file.size(), name, DatafileLimits(), object, reason);
      ASSERT_EQ(found, PackfileObject(path, name, expected)) << reason;
      EXPECT_EQ(object, expected);
   }
}

TEST_F(DatafileReaderTest, FindingWalksOnlyAsFarAsTheObject) {
   // Damage after the object does not stop it being found; damage on the
   // way to it does.
   const std::string file = Seed("bitmaps", "c0");
   std::string object;
   std::string reason;
   const std::string cut = file.substr(0, file.size() - 10);
   EXPECT_TRUE(FindDatafileObject(Bytes(cut), cut.size(), "COLOURS_BMP", DatafileLimits(), object, reason)) << reason;
   EXPECT_EQ(object.size(), 1024u);
   EXPECT_FALSE(FindDatafileObject(Bytes(cut), cut.size(), "GrabberInfo", DatafileLimits(), object, reason));
   EXPECT_EQ(reason, "object 4 holds 32 bytes, past the end of the datafile");
   EXPECT_TRUE(object.empty());
   // A nested datafile is checked whole before it is handed out.
   std::string nested = Seed("nested", "c0");
   const std::size_t inner = nested.find("spr.bmp") + 7 + 4;
   SetBe32(nested, inner, 0x7FFFFFF0);
   EXPECT_TRUE(FindDatafileObject(Bytes(nested), nested.size(), "SUB_DAT/HELLO_BIN", DatafileLimits(), object, reason));
   EXPECT_FALSE(FindDatafileObject(Bytes(nested), nested.size(), "SUB_DAT", DatafileLimits(), object, reason));
   EXPECT_EQ(reason, "object 2/2 holds 2147483632 bytes, past the end of the datafile");
}

TEST_F(DatafileReaderTest, APathToTheDeepestLevelIsFound) {
   std::string path;
   for (int level = 0; level < DatafileLimits().max_depth; ++level) {
      path += "S/";
   }
   const std::string file = NestedDatafile(DatafileLimits().max_depth, "S", "A");
   std::string object;
   std::string reason;
   EXPECT_TRUE(FindDatafileObject(Bytes(file), file.size(), path + "A", DatafileLimits(), object, reason)) << reason;
   EXPECT_EQ(object, "leaf");
}

// ---------------------------------------------------------------------------
// Damaged datafiles.

struct DamagedCase {
   const char* name;
   std::function<std::string()> make;
   // A part of the reason given.
   const char* reason;
   DatafileLimits limits;
   // Where set, the object looked up with FindDatafileObject, which checks
   // its way to the object as a whole read checks it, in place of a read.
   std::string find{};
};

// The offset of the type of the first object of type type (after the
// header).
std::size_t TypeAt(const std::string& file, const std::string& type) {
   const std::size_t at = file.find(type, 8);
   EXPECT_NE(at, std::string::npos) << type;
   return at;
}

DatafileLimits DepthLimit(int depth) {
   DatafileLimits limits;
   limits.max_depth = depth;
   return limits;
}

DatafileLimits EntryLimit(std::uint64_t entries) {
   DatafileLimits limits;
   limits.max_entries = entries;
   return limits;
}

DatafileLimits ByteLimit(std::uint64_t bytes) {
   DatafileLimits limits;
   limits.max_bytes = bytes;
   return limits;
}

std::vector<DamagedCase> DamagedCases() {
   std::string deepest;
   for (int level = 0; level <= DatafileLimits().max_depth; ++level) {
      deepest += "S/";
   }
   return {
      {"Empty", [] { return std::string(); }, "not a datafile", {}},
      {"OtherFile", [] { return std::string("hello, world"); }, "not a datafile", {}},
      {"FirstFormDatafile", [] { return std::string("slh.all.") + Be32(0); }, "first form", {}},
      {"JoinedToAProgram", [] { return std::string("slh+ALL.") + Be32(0); }, "joined to a program", {}},
      {"HeaderAloneCountingSixObjects", [] { return std::string("slh.ALL.") + Be32(6); },
       "a count of 6 objects in 0 bytes", {}},
      {"HeaderWithoutCount", [] { return std::string("slh.ALL.\0\0", 10); }, "ends before its count", {}},
      {"HugeCount",
       [] {
          std::string file = Seed("bitmaps", "c0");
          SetBe32(file, 8, 0xFFFFFFFF);
          return file;
       },
       "a count of 4294967295 objects", {}},
      {"PropertyLengthPastTheFile",
       [] {
          std::string file = Seed("bitmaps", "c0");
          SetBe32(file, TypeAt(file, "propNAME") + 8, 4000000000u);
          return file;
       },
       "a property of 4000000000 bytes in object 1", {}},
      {"PropertyOfTheEndType",
       [] {
          std::string file = Seed("bitmaps", "c0");
          SetBe32(file, TypeAt(file, "propNAME") + 4, 0xFFFFFFFF);
          return file;
       },
       "object 1 has a property of type -1", {}},
      {"ObjectOfTheEndType",
       [] {
          std::string file = Seed("bitmaps", "c0");
          SetBe32(file, TypeAt(file, "BMP "), 0xFFFFFFFF);
          return file;
       },
       "object 2 has type -1", {}},
      {"ObjectSizePastTheFile",
       [] {
          std::string file = Seed("bitmaps", "c0");
          const std::size_t at = TypeAt(file, "BMP ");
          SetBe32(file, at + 4, 0x7FFFFFF0);
          SetBe32(file, at + 8, 0x7FFFFFF0);
          return file;
       },
       "object 2 holds 2147483632 bytes, past the end", {}},
      {"PlainSizesDisagree",
       [] {
          std::string file = Seed("bitmaps", "c0");
          const std::size_t at = TypeAt(file, "BMP ");
          SetBe32(file, at + 8, GetBe32(file, at + 8) - 1);
          return file;
       },
       "object 2 gives its size as 198 and as 197 bytes", {}},
      {"BytesAfterTheLastObject", [] { return Seed("bitmaps", "c0") + "x"; }, "1 byte after the last object", {}},
      {"PackedClaimBeyondWhatItsBytesHold",
       [] {
          std::string file = Seed("bitmaps", "c1");
          SetBe32(file, TypeAt(file, "BMP ") + 8, 0x80000001);
          return file;
       },
       "object 2 claims 2147483647 bytes from 34 packed bytes", {}},
      {"PackedClaimOfTheLeastNumber",
       [] {
          std::string file = Seed("bitmaps", "c1");
          SetBe32(file, TypeAt(file, "BMP ") + 8, 0x80000000);
          return file;
       },
       "object 2 claims 2147483648 bytes", {}},
      {"PackedClaimShort",
       [] {
          std::string file = Seed("bitmaps", "c1");
          const std::size_t at = TypeAt(file, "BMP ") + 8;
          SetBe32(file, at, GetBe32(file, at) + 1);
          return file;
       },
       "object 2: the packed data unpacks to more than 197 bytes", {}},
      {"PackedClaimLong",
       [] {
          std::string file = Seed("bitmaps", "c1");
          const std::size_t at = TypeAt(file, "BMP ") + 8;
          SetBe32(file, at, GetBe32(file, at) - 1);
          return file;
       },
       "object 2 unpacks to 198 of its 199 bytes", {}},
      {"PackedChunkCut",
       [] {
          std::string file = Seed("bitmaps", "c1");
          const std::size_t at = TypeAt(file, "BMP ") + 4;
          const std::uint32_t stored = GetBe32(file, at);
          SetBe32(file, at, stored - 3);
          file.erase(at + 8 + stored - 3, 3);
          return file;
       },
       "object 2", {}},
      {"PackedNestedChildCut",
       [] {
          std::string file = Seed("nested", "c1");
          const std::size_t at = TypeAt(file, "RLE ") + 8;
          SetBe32(file, at, GetBe32(file, at) - 40);
          return file;
       },
       "object 2/2 unpacks to", {}},
      {"PackedStreamReferringBeforeItsStart", [] { return std::string("slh!\0\xF0\xF0", 7); },
       "refers to bytes before its start", {}},
      // Its first reference is to where unpacking starts writing.
      {"PackedObjectReferringFirstToItsWritePosition",
       [] { return "slh.ALL." + Body({PackedObject("DATA", "Z", 3, std::string("\x00\xEE\xF0", 3))}); },
       "object 1: the packed data refers to bytes before its start", {}},
      // After 17 literals, to the last ring byte not yet written.
      {"PackedObjectReferringToTheRingsLastUnwrittenByte",
       [] {
          const std::string stream = LiteralStream(std::string(16, 'a')) + std::string("\x01" "a" "\xFF\xF0", 4);
          return "slh.ALL." + Body({PackedObject("DATA", "Z", 20, stream)});
       },
       "object 1: the packed data refers to bytes before its start", {}},
      {"PackedStreamReferringToItsWritePosition", [] { return std::string("slh!\x2F" "ALL.\xF2\xF0\x00", 12); },
       "refers to bytes before its start", {}},
      {"PackedStreamCutInsideAReference", [] { return std::string("slh!\x0F" "ALL.\x10", 10); },
       "ends inside a reference", {}},
      {"PackedStreamOfSomethingElse", [] { return "slh!" + LiteralStream("not a datafile at all"); },
       "not a datafile", {}},
      {"PackedStreamOfTheFirstForm", [] { return "slh!" + LiteralStream(std::string("all.") + Be32(0)); },
       "first form", {}},
      {"NestedCountPastItsBytes",
       [] {
          std::string file = Seed("nested", "c0");
          SetBe32(file, TypeAt(file, "FILE") + 12, 1000);
          return file;
       },
       "a count of 1000 objects in 400 bytes of object 2", {}},
      {"NestedBytesAfterTheLastObject",
       [] {
          std::string file = Seed("nested", "c0");
          SetBe32(file, TypeAt(file, "FILE") + 12, 1);
          return file;
       },
       "bytes after the last object of object 2", {}},
      {"NestedDeeperThanTheLimit", [] { return NestedDatafile(DatafileLimits().max_depth + 1); },
       "nested more than 16 deep", {}},
      {"NestedDeeperThanALowerLimit", [] { return Seed("deep", "c0"); },
       "object 2/1 is a datafile nested more than 1 deep", DepthLimit(1)},
      {"MorePropertiesOnOneObjectThanTheLimit",
       [] { return DatafileOfProperties(DatafileLimits().max_properties + 1); },
       "object 1 has more than 1024 properties", {}},
      {"MoreObjectsAndPropertiesThanTheLimit", [] { return Seed("bitmaps", "c0"); },
       "the datafile holds more than 5 objects and properties", EntryLimit(5)},
      {"PlainLargerThanTheLimit", [] { return Seed("font", "c0"); }, "larger than 3000 bytes", ByteLimit(3000)},
      {"PackedObjectsLargerThanTheLimit", [] { return Seed("font", "c1"); }, "larger than 3000 bytes",
       ByteLimit(3000)},
      {"PackedWholeLargerThanTheLimit", [] { return Seed("font", "c2"); }, "unpacks to more than 3000 bytes",
       ByteLimit(3000)},
      {"FindingInTheHeaderAlone", [] { return std::string("slh.ALL.") + Be32(6); }, "a count of 6 objects in 0 bytes",
       {}, "A"},
      // Walked one by one, the first object would be found.
      {"FindingPastACountTheObjectsCannotHold",
       [] { return "slh.ALL." + Be32(20) + Object("DATA", "A", "12345"); }, "a count of 20 objects in 30 bytes", {},
       "A"},
      {"FindingDeeperThanTheLimit", [] { return NestedDatafile(DatafileLimits().max_depth + 1, "S", "A"); },
       "is a datafile nested more than 16 deep", {}, deepest + "A"},
      // Its bytes read as a datafile that holds X.
      {"FindingThroughRawData",
       [] { return "slh.ALL." + Body({Object("DATA", "D", Body({Object("DATA", "X", "x")}))}); },
       "'D' is not a datafile", {}, "D/X"},
   };
}

TEST_F(DatafileReaderTest, DamagedDatafilesAreRefusedWithAReason) {
   for (const DamagedCase& damaged : DamagedCases()) {
      SCOPED_TRACE(damaged.name);
      const std::string file = damaged.make();
      std::string plain = "left over";
      std::string reason;
      if (damaged.find.empty()) {
         EXPECT_FALSE(ReadDatafile(Bytes(file), file.size(), damaged.limits, plain, reason));
      } else {
         EXPECT_FALSE(FindDatafileObject(Bytes(file), file.size(), damaged.find, damaged.limits, plain, reason));
      }
      EXPECT_NE(reason.find(damaged.reason), std::string::npos) << reason;
      EXPECT_TRUE(plain.empty());
   }
}

TEST_F(DatafileReaderTest, DatafilesCutAnywhereAreRefused) {
   for (const char* seed : {"bitmaps", "sound", "nested", "deep"}) {
      for (const char* form : kForms) {
         SCOPED_TRACE(std::string(seed) + "-" + form);
         const std::string file = Seed(seed, form);
         // Each cut a copy of its own, so that a read past its end is caught.
         ForEveryCut(file, 0, file.size(), [](const std::string& cut) {
            std::string plain;
            std::string reason;
            EXPECT_FALSE(ReadDatafile(Bytes(cut), cut.size(), DatafileLimits(), plain, reason));
            EXPECT_FALSE(reason.empty());
            EXPECT_TRUE(plain.empty());
         });
      }
   }
}

}  // namespace
