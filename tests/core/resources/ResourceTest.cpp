/*
 * Exercises Resource, which loads a bitmap, sample, MIDI or datafile from a file, or takes an
 * entry of a loaded datafile by index, and logs one "Acquiring resource" line per attempt. The
 * constructor's boolean decides whether it acquires at once. Acquire registers the resource with a
 * given registry, and destruction removes it. Free drops the data and palette, and freeing or
 * destroying a datafile resource clears every entry taken from it. A fixture supplies a temporary
 * folder, a registry and a log capture, and starts headless Allegro before each test. The later
 * tests feed damaged datafiles and PNG objects and check that these are refused and nothing is
 * kept.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <string>
#include <vector>

#include <allegro.h>
#include <loadpng.h>
#include <zlib.h>

#include "support/ResourceFiles.h"
#include "core/BitmapUtility.h"
#include "core/loading/ImageFile.h"
#include "core/resources/Resource.h"
#include "core/resources/ResourceRegistry.h"
#include "support/FailingFolder.h"
#include "support/HeadlessAllegro.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// The datafile object type loadpng registers PNG objects under.
const int kPngObject = DAT_ID('P', 'N', 'G', ' ');

// A PNG chunk with its length and a matching CRC.
std::string PngChunk(const std::string& type, const std::string& data) {
   // A chunk is a 4-byte big-endian data length, then the type and data, then a CRC of the type
   // and data. For example, PngChunk("ABCD", "xyz") is 4 + 4 + 3 + 4 = 15 bytes, starting 00 00 00
   // 03.
   std::string chunk;
   // Writes the most significant byte first, shifting by 24, 16, 8 and then 0.
   const auto put32 = [&chunk](unsigned long value) {
      for (int shift = 24; shift >= 0; shift -= 8) {
         chunk += static_cast<char>((value >> shift) & 0xFF);
      }
   };
   put32(data.size());
   const std::string typed = type + data;
   chunk += typed;
   // crc32 seeded with 0 gives zlib's CRC-32 over the type followed by the data, so the chunk
   // passes its checksum and only its type can make a reader refuse it.
   put32(crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
   return chunk;
}

// Lets unique_ptr own a BITMAP and release it through destroy_bitmap.
struct BitmapDeleter {
   void operator()(BITMAP* bmp) const { destroy_bitmap(bmp); }
};

// Each test gets a fresh fixture, so the registry and the captured log start empty every time.
class ResourceTest : public ::testing::Test {
protected:
   TempFolder folder;
   ResourceRegistry registry;
   LogCapture log;

   void SetUp() override { StartHeadlessAllegro(); }

   // Writes a 5 x 4 bitmap at 32 bits, filled with the colour (10, 20, 30). Tests check width 5
   // and the bottom-right pixel (4, 3) against that colour.
   std::string SavedBitmap() {
      std::string path = folder.File("picture.bmp");
      BITMAP* picture = create_bitmap_ex(32, 5, 4);
      clear_to_color(picture, makecol32(10, 20, 30));
      EXPECT_EQ(save_bitmap(path.c_str(), picture, nullptr), 0);
      destroy_bitmap(picture);
      return path;
   }

   // A PNG file saved by loadpng from a picture of noise at depth (8 bits
   // with a palette), and its bytes.
   std::string SavedPng(int depth) {
      // The file name carries the depth, e.g. saved24.png, so pictures of different depths never
      // overwrite each other.
      const std::string path = folder.File("saved" + std::to_string(depth) + ".png");
      BITMAP* picture = create_bitmap_ex(depth, 7, 5);
      PALETTE palette;
      // Every component stays within Allegro's 0–63 palette range: i % 64 and 63 - i % 64 stay in
      // 0..63, and i / 4 reaches at most 63 for i = 255, which gives (63, 0, 63).
      for (int i = 0; i < PAL_SIZE; ++i) {
         palette[i] = RGB{static_cast<unsigned char>(i % 64), static_cast<unsigned char>(63 - i % 64),
                          static_cast<unsigned char>(i / 4), 0};
      }
      for (int y = 0; y < picture->h; ++y) {
         for (int x = 0; x < picture->w; ++x) {
            // n mixes x and y so neighbouring pixels differ. For x = 1, y = 2, n = 239, which is a
            // palette index at depth 8 and the colour (239, 16, 205) at other depths.
            const int n = (x * 37 + y * 101) & 0xFF;
            putpixel(picture, x, y, depth == 8 ? n : makecol_depth(depth, n, 255 - n, n * 3 & 0xFF));
         }
      }
      EXPECT_EQ(save_png(path.c_str(), picture, palette), 0);
      destroy_bitmap(picture);
      // Returns the file's bytes rather than its path, so callers can embed them in datafiles or
      // damage them.
      return ReadBytes(path);
   }

   // Per the tests below, the datafile holds a 3-wide bitmap at index 0, a sample at 1, a non-MIDI
   // object at 2 and a nested datafile at 3 whose index 0 is a 2-wide bitmap; index 4 is past the
   // end.
   std::string Datafile() {
      std::string path = folder.File("assets.dat");
      EXPECT_TRUE(WriteDatafile(path));
      return path;
   }

   // Returns an empty string when nothing has been logged, so comparisons never index an empty
   // vector.
   std::string LastLine() const {
      std::vector<std::string> lines = log.Lines();
      return lines.empty() ? "" : lines.back();
   }
};

}  // namespace

// A resource built without acquiring logs nothing; Acquire on type NONE fails and ends its line
// with "Resource is NULL."
TEST_F(ResourceTest, FileOfNoTypeLoadsNothing) {
   Resource resource("anything.bmp", RES_TYPE_NONE, false, &registry);
   EXPECT_TRUE(log.Text().empty()) << "construction must not acquire";
   EXPECT_FALSE(resource.Acquire());
   EXPECT_EQ(log.Text(), "Acquiring resource : Src = FILE , Type = NONE. Resource is NULL.\n");
   EXPECT_EQ(resource.data, nullptr);
}

// With the boolean true, the constructor acquires and logs at once; a failed load keeps neither
// data nor palette, and a null registry is accepted.
TEST_F(ResourceTest, MissingBitmapFailsAndKeepsNoPalette) {
   std::string path = folder.File("missing.bmp");
   Resource resource(path, RES_TYPE_BITMAP, true, nullptr);
   EXPECT_EQ(log.Text(), "Acquiring resource : Src = FILE , Type = BITMAP : Loading " + path + " failed.\n");
   EXPECT_EQ(resource.data, nullptr);
   EXPECT_EQ(resource.palette, nullptr);
}

// Loading, reloading and freeing one bitmap file, with the registry checked at each stage.
TEST_F(ResourceTest, BitmapFileLoadsAndReloadsWithOneRegistration) {
   std::string path = SavedBitmap();
   Resource resource(path, RES_TYPE_BITMAP, false, &registry);
   EXPECT_TRUE(registry.resources.empty()) << "only Acquire registers";
   ASSERT_TRUE(resource.Acquire());
   EXPECT_EQ(LastLine(), "Acquiring resource : Src = FILE , Type = BITMAP : Loading " + path + " succeeded.");
   BITMAP* picture = static_cast<BITMAP*>(resource.data);
   EXPECT_EQ(picture->w, 5);
   EXPECT_EQ(getpixel(picture, 4, 3), makecol32(10, 20, 30));
   EXPECT_NE(resource.palette, nullptr);
   // A second Acquire of a loaded resource succeeds, and the registry still lists the resource
   // once.
   EXPECT_TRUE(resource.Acquire());
   EXPECT_EQ(registry.resources, (std::list<Resource*>{&resource}));
   resource.Free();
   EXPECT_EQ(resource.data, nullptr);
   EXPECT_EQ(resource.palette, nullptr);
}

// Log lines appear in construction order; the wave file is written with 16 samples, which shows up
// as len.
TEST_F(ResourceTest, SampleAndMidiFilesLoadWithoutSoundDrivers) {
   std::string wave = folder.File("beep.wav");
   std::string tune = folder.File("tune.mid");
   ASSERT_TRUE(WriteWaveFile(wave, 16));
   ASSERT_TRUE(WriteMidiFile(tune));
   Resource sample(wave, RES_TYPE_SAMPLE, true, &registry);
   Resource midi(tune, RES_TYPE_MIDI, true, &registry);
   EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "Acquiring resource : Src = FILE , Type = SAMPLE : Loading " + wave + " succeeded.",
                             "Acquiring resource : Src = FILE , Type = MIDI : Loading " + tune + " succeeded.",
                          }));
   ASSERT_NE(sample.data, nullptr);
   EXPECT_EQ(static_cast<SAMPLE*>(sample.data)->len, 16u);
   EXPECT_NE(midi.data, nullptr);
   EXPECT_EQ(registry.resources.size(), 2u);
}

// The missing file still counts as one registration, because acquiring registers whether or not
// loading succeeds; leaving the scope runs the destructor, which unregisters.
TEST_F(ResourceTest, DestructionLeavesTheRegistry) {
   {
      Resource resource("nothing.wav", RES_TYPE_SAMPLE, true, &registry);
      EXPECT_EQ(registry.resources.size(), 1u);
   }
   EXPECT_TRUE(registry.resources.empty());
}

// Builds an entry from a DATAFILE** for each index and type, checking both the log line and the
// data pointer.
TEST_F(ResourceTest, DatafileEntriesAreCheckedByIndexAndKind) {
   std::string path = Datafile();
   DATAFILE* loaded = load_datafile(path.c_str());
   ASSERT_NE(loaded, nullptr);
   struct Case {
      int index;
      int type;
      bool valid;
      std::string line;
   };
   const Case cases[] = {
      {0, RES_TYPE_BITMAP, true, "BITMAP : Index 0 appears valid."},
      {1, RES_TYPE_SAMPLE, true, "SAMPLE : Index 1 appears valid."},
      {3, RES_TYPE_DATAFILE, true, "DATAFILE : Index 3 appears valid."},
      // An entry of another kind is refused, not handed out as the kind asked for.
      {1, RES_TYPE_BITMAP, false, "BITMAP : Index 1 is invalid."},
      {2, RES_TYPE_MIDI, false, "MIDI : Index 2 is invalid."},
      {0, RES_TYPE_DATAFILE, false, "DATAFILE : Index 0 is invalid."},
      {4, RES_TYPE_BITMAP, false, "BITMAP : Index 4 is invalid."},
      {-1, RES_TYPE_BITMAP, false, "BITMAP : Index -1 is invalid."},
      {0, RES_TYPE_NONE, false, "NONE. Resource is NULL."},
   };
   for (const Case& c : cases) {
      // Cleared per case so each comparison sees only that entry's line.
      log.Clear();
      Resource entry(&loaded, c.index, c.type, true, nullptr);
      EXPECT_EQ(log.Text(), "Acquiring resource : Src = DATAFILE , Type = " + c.line + "\n");
      // A valid entry hands out the datafile's own object pointer. loaded[c.index] is read only
      // for valid cases, so indexes -1 and 4 are never dereferenced.
      EXPECT_EQ(entry.data, c.valid ? loaded[c.index].dat : nullptr) << c.line;
   }
   unload_datafile(loaded);
}

TEST_F(ResourceTest, EntryOfAMissingDatafileIsInvalid) {
   DATAFILE* none = nullptr;
   Resource held_null(&none, 0, RES_TYPE_BITMAP, true, nullptr);
   // A null pointer-to-pointer and a pointer to a null datafile both come out invalid; LastLine
   // shows the second.
   Resource no_variable(static_cast<DATAFILE**>(nullptr), 0, RES_TYPE_BITMAP, true, nullptr);
   EXPECT_EQ(held_null.data, nullptr);
   EXPECT_EQ(no_variable.data, nullptr);
   EXPECT_EQ(LastLine(), "Acquiring resource : Src = DATAFILE , Type = BITMAP : Index 0 is invalid.");
}

// An entry taken from a datafile Resource rather than a raw DATAFILE**: it has no path, and it
// fails while the datafile is unloaded.
TEST_F(ResourceTest, EntriesOfADatafileResourceFollowItsLoads) {
   Resource datafile(Datafile(), RES_TYPE_DATAFILE, false, nullptr);
   Resource entry(datafile, 0, RES_TYPE_BITMAP, true, &registry);
   EXPECT_EQ(entry.data, nullptr) << "the datafile is not loaded yet";
   EXPECT_TRUE(entry.path.empty());
   ASSERT_TRUE(datafile.Acquire());
   ASSERT_TRUE(entry.Acquire());
   BITMAP* picture = static_cast<BITMAP*>(entry.data);
   EXPECT_EQ(picture->w, 3);

   // Freeing the entry only forgets the object: the datafile still owns it.
   entry.Free();
   EXPECT_EQ(entry.data, nullptr);
   // The bitmap is still the datafile's object 0, so the entry's Free left it alone.
   EXPECT_EQ(static_cast<DATAFILE*>(datafile.data)[0].dat, picture);

   // Freeing the datafile leaves no entry pointing into it.
   ASSERT_TRUE(entry.Acquire());
   // Unloading the datafile clears the entry. The entry fails to acquire until the datafile is
   // acquired again, after which it succeeds.
   datafile.Free();
   EXPECT_EQ(entry.data, nullptr);
   EXPECT_FALSE(entry.Acquire());
   EXPECT_TRUE(datafile.Acquire());
   EXPECT_TRUE(entry.Acquire());
}

// Chains datafile, then nested datafile 3, then its bitmap 0 (2 wide); freeing the top clears both
// levels below.
TEST_F(ResourceTest, NestedDatafileEntriesChain) {
   Resource datafile(Datafile(), RES_TYPE_DATAFILE, true, nullptr);
   Resource nested(datafile, 3, RES_TYPE_DATAFILE, true, nullptr);
   Resource inner(nested, 0, RES_TYPE_BITMAP, true, nullptr);
   ASSERT_NE(inner.data, nullptr);
   EXPECT_EQ(static_cast<BITMAP*>(inner.data)->w, 2);
   datafile.Free();
   EXPECT_EQ(nested.data, nullptr);
   EXPECT_EQ(inner.data, nullptr);
}

TEST_F(ResourceTest, EntryOutlivingItsDatafileResourceIsCutLoose) {
   // Held in a unique_ptr so the datafile can be destroyed while the entry lives on.
   auto datafile = std::make_unique<Resource>(Datafile(), RES_TYPE_DATAFILE, true, nullptr);
   Resource entry(*datafile, 1, RES_TYPE_SAMPLE, true, nullptr);
   ASSERT_NE(entry.data, nullptr);
   // Destroying the datafile clears the entry's data, and later acquires of the entry fail as an
   // invalid index.
   datafile.reset();
   EXPECT_EQ(entry.data, nullptr);
   EXPECT_FALSE(entry.Acquire());
   EXPECT_EQ(LastLine(), "Acquiring resource : Src = DATAFILE , Type = SAMPLE : Index 1 is invalid.");
}

// A parent that holds a bitmap rather than a datafile yields no entry.
TEST_F(ResourceTest, EntryOfAResourceThatHoldsNoDatafileIsInvalid) {
   Resource bitmap(SavedBitmap(), RES_TYPE_BITMAP, true, nullptr);
   ASSERT_NE(bitmap.data, nullptr);
   Resource entry(bitmap, 0, RES_TYPE_BITMAP, true, nullptr);
   EXPECT_EQ(entry.data, nullptr);
}

TEST_F(ResourceTest, FreeingTheDatafileResourceUnloadsIt) {
   // Leak checking in the sanitizer build catches a datafile left loaded.
   Resource datafile(Datafile(), RES_TYPE_DATAFILE, true, nullptr);
   ASSERT_NE(datafile.data, nullptr);
   datafile.Free();
   EXPECT_EQ(datafile.data, nullptr);
}

// An unknown type cuts the line off after "Type = ", and an unknown source after "Src = ", with no
// newline. src is a public field changed between acquires.
TEST_F(ResourceTest, UnknownSourceOrTypeStopsTheLineShort) {
   Resource file("x", 9, false, nullptr);
   EXPECT_FALSE(file.Acquire());
   EXPECT_EQ(log.Text(), "Acquiring resource : Src = FILE , Type = ");
   log.Clear();
   file.src = 7;
   EXPECT_FALSE(file.Acquire());
   EXPECT_EQ(log.Text(), "Acquiring resource : Src = ");
   log.Clear();
   file.src = RES_SRC_NONE;
   EXPECT_FALSE(file.Acquire());
   // Source NONE completes its line with "NONE." and a newline, unlike the unknown values above.
   EXPECT_EQ(log.Text(), "Acquiring resource : Src = NONE.\n");
}

// PNG objects of a datafile, stored as loadpng's own datafile type, are read
// by the library's reader, which takes the place of loadpng's registration:
// each loads as load_png loads the same file.
TEST_F(ResourceTest, PngObjectsOfADatafileLoadAsLoadpngLoadsThem) {
   register_png_datafile_object(kPngObject);
   // Covers three depths, 24, 8 with a palette, and 32, so every object decodes through a
   // different pixel layout.
   const std::vector<std::string> pngs = {SavedPng(24), SavedPng(8), SavedPng(32)};
   const std::string path = folder.File("pictures.dat");
   std::vector<DatafileObject> objects;
   for (const std::string& png : pngs) {
      objects.push_back({kPngObject, "", png});
   }
   // A trailing binary object, checked at the end, shows that objects after the PNGs keep their
   // index.
   objects.push_back({DAT_DATA, "", "data"});
   ASSERT_TRUE(WriteDatafileObjects(path, objects));
   Resource datafile(path, RES_TYPE_DATAFILE, true, nullptr);
   ASSERT_NE(datafile.data, nullptr) << log.Text();
   const DATAFILE* loaded = static_cast<DATAFILE*>(datafile.data);
   for (std::size_t i = 0; i < pngs.size(); ++i) {
      SCOPED_TRACE("object " + std::to_string(i));
      ASSERT_EQ(loaded[i].type, kPngObject);
      // Rewrites reference.png for each object, so load_png decodes exactly those bytes as the
      // expected picture.
      folder.WriteFile("reference.png", pngs[i]);
      const std::unique_ptr<BITMAP, BitmapDeleter> expected(load_png(folder.File("reference.png").c_str(), nullptr));
      ASSERT_NE(expected, nullptr);
      BITMAP* picture = static_cast<BITMAP*>(loaded[i].dat);
      EXPECT_EQ(bitmap_color_depth(picture), bitmap_color_depth(expected.get()));
      EXPECT_TRUE(BitmapsEqual(picture, expected.get()));
   }
   EXPECT_EQ(loaded[pngs.size()].type, DAT_DATA);
}

// A damaged PNG object fails the whole datafile, whether libpng fails on it
// before the bitmap is made or after its rows, and nothing is kept (the
// sanitizer build's leak check sees a bitmap or object kept).
TEST_F(ResourceTest, ADamagedPngObjectFailsTheDatafileKeepingNothing) {
   register_png_datafile_object(kPngObject);
   const std::string png = SavedPng(24);
   std::string bad_header = png;
   // Offset 29 skips the 8-byte signature and IHDR's 4-byte length, 4-byte type and 13 data bytes,
   // landing on the first byte of IHDR's CRC; flipping one bit there breaks the checksum.
   bad_header[8 + 8 + 13] ^= 0x01;  // the header's CRC
   // The last 12 bytes are the IEND chunk (length, type and CRC with no data), so the extra chunk
   // goes just before it, after the image data.
   const std::string::size_type end = png.size() - 12;
   // An upper-case first letter marks ABCD as critical in PNG, so a reader that does not know it
   // must refuse it.
   const std::string critical_after_data = png.substr(0, end) + PngChunk("ABCD", "xyz") + png.substr(end);
   struct Case {
      const char* name;
      std::string object;
      const char* reason;
   };
   const Case cases[] = {
      {"header fails its CRC", bad_header, "IHDR: CRC error"},
      {"unknown critical chunk after the image data", critical_after_data, "ABCD: unhandled critical chunk"},
      {"cut short", png.substr(0, png.size() / 2), "the file ends"},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      log.Clear();
      const std::string path = folder.File("damaged.dat");
      // A sound PNG comes first, so the failure of the second object has to release an
      // already-decoded bitmap too.
      ASSERT_TRUE(WriteDatafileObjects(path, {{kPngObject, "", png}, {kPngObject, "", c.object}, {DAT_DATA, "", "x"}}));
      Resource datafile(path, RES_TYPE_DATAFILE, true, nullptr);
      EXPECT_EQ(datafile.data, nullptr);
      EXPECT_NE(log.Text().find(std::string("load_datafile - refused a PNG object : ") + c.reason), std::string::npos)
         << log.Text();
      EXPECT_EQ(LastLine(), "Acquiring resource : Src = FILE , Type = DATAFILE : Loading " + path + " failed.");
   }
}

// A damaged datafile never reaches Allegro's loader: the resource refuses
// it with the reason, then fails, keeping nothing; so does a picture asked
// for inside it.
TEST_F(ResourceTest, ADamagedDatafileIsRefusedOnEveryPath) {
   // The bytes of a good datafile, to be cut short at chosen places.
   const std::string whole = ReadBytes(Datafile());
   // Big-endian 32-bit writer, the same as put32 in PngChunk.
   const auto big32 = [](unsigned long value) {
      std::string bytes;
      for (int shift = 24; shift >= 0; shift -= 8) {
         bytes += static_cast<char>((value >> shift) & 0xFF);
      }
      return bytes;
   };
   // A 32768 x 32768 bitmap at 32 bits with no pixels behind it.
   const std::string huge_bitmap = std::string("\0\x20\x80\0\x80\0", 6);
   struct Case {
      const char* what;
      std::string bytes;
   };
   const std::vector<Case> cases = {
      {"a header announcing 6 objects", "slh.ALL." + big32(6)},
      {"cut inside the first object", whole.substr(0, 30)},
      {"cut inside the nested datafile", whole.substr(0, whole.size() - 3)},
      {"a bitmap of 32768 x 32768 at 32 bits", "slh.ALL." + big32(1) + "BMP " + big32(6) + big32(6) + huge_bitmap},
   };
   // Each case must log exactly two lines, the refusal with its reason and then the failure, so
   // Allegro's loader never logs in between.
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string path = folder.File("damaged.dat");
      folder.WriteFile("damaged.dat", c.bytes);
      log.Clear();
      Resource datafile(path, RES_TYPE_DATAFILE, true, nullptr);
      EXPECT_EQ(datafile.data, nullptr);
      const std::vector<std::string> lines = log.Lines();
      ASSERT_EQ(lines.size(), 2u) << log.Text();
      // rfind from position 0 returns 0 only when the line starts with the prefix.
      EXPECT_EQ(lines[0].rfind("Resource::AcquireFromFile - refused '" + path + "' : ", 0), 0u) << lines[0];
      EXPECT_EQ(lines[1], "Acquiring resource : Src = FILE , Type = DATAFILE : Loading " + path + " failed.");
      Resource entry(datafile, 0, RES_TYPE_BITMAP, true, nullptr);
      EXPECT_EQ(entry.data, nullptr);
      log.Clear();
      // "path#name" asks for a named object inside the file, and that path is refused with the
      // same kind of reason.
      Resource picture(path + "#anything.png", RES_TYPE_BITMAP, true, nullptr);
      EXPECT_EQ(picture.data, nullptr);
      EXPECT_NE(log.Text().find("refused '" + path + "#anything.png' : "), std::string::npos) << log.Text();
   }
}

// Sounds inside a datafile are reached by "file.dat#name" as Allegro's
// loaders reach them, through the library's datafile reader.
TEST_F(ResourceTest, SoundsAreReadFromObjectsOfADatafile) {
   ASSERT_TRUE(WriteWaveFile(folder.File("beep.wav"), 6));
   ASSERT_TRUE(WriteMidiFile(folder.File("tune.mid")));
   const std::string path = folder.File("sounds.dat");
   // Objects are named after their files, and "#name" finds them by that name.
   ASSERT_TRUE(WriteDatafileObjects(path, {{DAT_DATA, "beep.wav", ReadBytes(folder.File("beep.wav"))},
                                           {DAT_DATA, "tune.mid", ReadBytes(folder.File("tune.mid"))}}));
   Resource sample(path + "#beep.wav", RES_TYPE_SAMPLE, true, nullptr);
   ASSERT_NE(sample.data, nullptr) << log.Text();
   EXPECT_EQ(static_cast<const SAMPLE*>(sample.data)->len, 6u);
   Resource tune(path + "#tune.mid", RES_TYPE_MIDI, true, nullptr);
   EXPECT_NE(tune.data, nullptr) << log.Text();
   // A name not in the datafile gives no sample.
   Resource missing(path + "#other.wav", RES_TYPE_SAMPLE, true, nullptr);
   EXPECT_EQ(missing.data, nullptr);
}

// The library's reader makes a PNG object of a datafile a bitmap, so the
// entry is handed out as one; it is still no sample, and binary data is
// still no bitmap.
TEST_F(ResourceTest, APngObjectIsABitmapEntry) {
   // No register_png_datafile_object call here: the library's reader alone turns the PNG object
   // into a bitmap.
   const std::string png = SavedPng(24);
   const std::string path = folder.File("pictures.dat");
   ASSERT_TRUE(WriteDatafileObjects(path, {{kPngObject, "logo.png", png}, {DAT_DATA, "", "x"}}));
   Resource datafile(path, RES_TYPE_DATAFILE, true, nullptr);
   ASSERT_NE(datafile.data, nullptr) << log.Text();
   struct Case {
      int index;
      int type;
      bool valid;
   };
   // Index 0 as a bitmap is valid, index 0 as a sample is not, and index 1, binary data, is no
   // bitmap.
   const Case cases[] = {{0, RES_TYPE_BITMAP, true}, {0, RES_TYPE_SAMPLE, false}, {1, RES_TYPE_BITMAP, false}};
   for (const Case& c : cases) {
      SCOPED_TRACE("entry " + std::to_string(c.index) + " as type " + std::to_string(c.type));
      Resource entry(datafile, c.index, c.type, true, nullptr);
      // The last log line is printed when a case fails.
      EXPECT_EQ(entry.data != nullptr, c.valid) << LastLine();
      if (c.valid) {
         const BITMAP* bmp = static_cast<const BITMAP*>(entry.data);
         EXPECT_EQ(bmp->w, 7);
         EXPECT_EQ(bmp->h, 5);
      }
   }
}

// A PNG object that claims far more bytes than its datafile holds is read
// as far as the file goes and refused: no room is made for the claim, so a
// datafile of a few hundred bytes costs no gigabyte.
TEST_F(ResourceTest, APngObjectClaimingMoreThanItsDatafileHoldsIsRefusedWithoutRoomForTheClaim) {
   register_png_datafile_object(kPngObject);
   const std::string png = SavedPng(24);
   // One billion is written as both sizes of the object, while only the PNG's few hundred bytes
   // follow.
   const long claimed = 1000000000;
   const std::string path = folder.File("claims.dat");
   // Written by hand and uncompressed: magic, object count 1, object type, then the two sizes and
   // the bytes, each number as a big-endian 32-bit value from pack_mputl.
   PACKFILE* f = pack_fopen(path.c_str(), F_WRITE_NOPACK);
   ASSERT_NE(f, nullptr);
   pack_mputl(DAT_MAGIC, f);
   pack_mputl(1, f);
   pack_mputl(kPngObject, f);
   pack_mputl(claimed, f);
   pack_mputl(claimed, f);
   pack_fwrite(png.data(), static_cast<long>(png.size()), f);
   ASSERT_EQ(pack_fclose(f), 0);
   // The process's peak resident size is sampled before both loads, so any room made for the claim
   // would show in the difference.
   rusage before{};
   ASSERT_EQ(getrusage(RUSAGE_SELF, &before), 0);
   // A resource refuses the datafile before Allegro's loader sees it.
   Resource datafile(path, RES_TYPE_DATAFILE, true, nullptr);
   EXPECT_EQ(datafile.data, nullptr);
   EXPECT_NE(log.Text().find("refused '" + path + "' : object 1 holds 1000000000 bytes, past the end"),
             std::string::npos)
      << log.Text();
   // A program's own load_datafile meets the library's PNG reader, which
   // reads no further than the file goes.
   log.Clear();
   // Installs the library's PNG reader for a plain load_datafile call that does not go through
   // Resource.
   RegisterPngDatafileObject();
   DATAFILE* own = load_datafile(path.c_str());
   rusage after{};
   ASSERT_EQ(getrusage(RUSAGE_SELF, &after), 0);
   // The load may return null after the refusal; only a loaded datafile is unloaded.
   if (own != nullptr) {
      unload_datafile(own);
   }
   EXPECT_NE(log.Text().find("load_datafile - refused a PNG object : the datafile ends inside the object"),
             std::string::npos)
      << log.Text();
   // ru_maxrss is in kilobytes: the claim would have raised the peak by a
   // gigabyte.
   EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256L * 1024);
}
