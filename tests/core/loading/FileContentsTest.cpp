// Reading files whole before any reader sees them: what is not a regular
// file is refused at once on every load path, and "file.dat#name" reaches
// an object of a datafile.
#include "core/loading/FileContents.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "support/ResourceFiles.h"
#include "core/resources/BitmapHandler.h"
#include "core/loading/DatafileLoader.h"
#include "core/loading/ImageFile.h"
#include "core/resources/Resource.h"
#include "core/loading/SoundFile.h"
#include "support/HeadlessAllegro.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// A thing of a kind that is not a regular file, made at a path.
struct NotAFile {
   const char* kind;
   const char* reason;
   std::function<bool(const std::string& path)> make;
};

bool MakeSocket(const std::string& path) {
   sockaddr_un address{};
   address.sun_family = AF_UNIX;
   if (path.size() >= sizeof address.sun_path) {
      return false;
   }
   std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
   const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
   if (fd < 0) {
      return false;
   }
   const bool made = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
   close(fd);
   return made;
}

const std::vector<NotAFile> kNotFiles = {
   {"folder", "it is a folder, not a file", [](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; }},
   {"named pipe", "it is a named pipe, not a file", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }},
   {"device", "it is a device, not a file",
    [](const std::string& p) { return symlink("/dev/null", p.c_str()) == 0; }},
   {"socket", "it is a socket, not a file", MakeSocket},
};

// One way the library loads a file; true when it loaded something (and
// freed it again).
struct LoadPath {
   const char* name;
   std::vector<const char*> extensions;
   std::function<bool(const std::string& path)> load;
};

bool FreedBitmap(BITMAP* bmp) {
   destroy_bitmap(bmp);
   return bmp != nullptr;
}

bool Acquired(const std::string& path, int type) {
   Resource resource(path, type, true, nullptr);
   return resource.data != nullptr;
}

const std::vector<LoadPath> kLoadPaths = {
   {"LoadImageFile",
    {"png", "bmp", "tga", "pcx", "lbm", "jpg"},
    [](const std::string& p) { return FreedBitmap(LoadImageFile(p.c_str(), nullptr, "test")); }},
   {"BitmapHandler::LoadImage",
    {"png", "bmp"},
    [](const std::string& p) {
       BitmapHandler handler;
       return handler.LoadImage(p.c_str(), nullptr, MEMORY, SOLID);
    }},
   {"Resource of a bitmap", {"png", "tga"}, [](const std::string& p) { return Acquired(p, RES_TYPE_BITMAP); }},
   {"Resource of a sample", {"wav", "voc", "au"}, [](const std::string& p) { return Acquired(p, RES_TYPE_SAMPLE); }},
   {"Resource of a MIDI tune", {"mid"}, [](const std::string& p) { return Acquired(p, RES_TYPE_MIDI); }},
   {"Resource of a datafile", {"dat"}, [](const std::string& p) { return Acquired(p, RES_TYPE_DATAFILE); }},
   {"LoadSampleFile", {"wav"}, [](const std::string& p) { return LoadSampleFile(p.c_str(), "test") != nullptr; }},
   {"LoadMidiFile", {"mid"}, [](const std::string& p) { return LoadMidiFile(p.c_str(), "test") != nullptr; }},
};

// Opens the pipes of a test for writing if a load is still waiting on one
// after a while, so that a load that blocks fails the test instead of
// hanging it.
class PipeWatch {
public:
   PipeWatch() : thread([this] { Watch(); }) {}
   ~PipeWatch() {
      {
         std::lock_guard<std::mutex> lock(mutex);
         done = true;
      }
      woken.notify_one();
      thread.join();
   }
   void Add(const std::string& pipe) {
      std::lock_guard<std::mutex> lock(mutex);
      pipes.push_back(pipe);
   }
   bool Fired() const { return fired; }

private:
   void Watch() {
      std::unique_lock<std::mutex> lock(mutex);
      while (!done) {
         if (!woken.wait_for(lock, std::chrono::seconds(10), [this] { return done; })) {
            for (const std::string& pipe : pipes) {
               const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
               if (fd >= 0) {
                  fired = true;
                  close(fd);
               }
            }
         }
      }
   }

   std::mutex mutex;
   std::condition_variable woken;
   std::vector<std::string> pipes;
   bool done = false;
   std::atomic<bool> fired{false};
   std::thread thread;
};

class FileContentsTest : public ::testing::Test {
protected:
   TempFolder folder;
   LogCapture log;

   void SetUp() override { StartHeadlessAllegro(); }
};

TEST_F(FileContentsTest, EveryLoadRefusesWhatIsNotARegularFileAtOnce) {
   PipeWatch watch;
   for (const NotAFile& thing : kNotFiles) {
      for (const LoadPath& load : kLoadPaths) {
         for (const char* extension : load.extensions) {
            const std::string path = folder.File(std::string("not a file.") + extension);
            SCOPED_TRACE(std::string(thing.kind) + " named " + path + " through " + load.name);
            if (!thing.make(path)) {
               ADD_FAILURE() << "cannot make it: " << std::strerror(errno);
               continue;
            }
            watch.Add(path);
            log.Clear();
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(load.load(path));
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
            EXPECT_NE(log.Text().find("refused '" + path + "' : " + thing.reason), std::string::npos) << log.Text();
            std::filesystem::remove_all(path);
         }
      }
   }
   EXPECT_FALSE(watch.Fired()) << "a load waited on a named pipe";
}

// "pipe.dat#logo.png": the datafile part is checked as any file is.
TEST_F(FileContentsTest, AnObjectOfSomethingThatIsNotADatafileFileIsRefused) {
   PipeWatch watch;
   for (const NotAFile& thing : kNotFiles) {
      SCOPED_TRACE(thing.kind);
      const std::string datafile = folder.File("pictures.dat");
      ASSERT_TRUE(thing.make(datafile));
      watch.Add(datafile);
      for (const std::string& path : {datafile + "#logo.png", datafile + "#tune.mid"}) {
         log.Clear();
         FileContents contents;
         std::string reason;
         EXPECT_EQ(ReadFileContents(path.c_str(), 1 << 20, contents, reason), FileRead::kRefused) << path;
         EXPECT_EQ(reason, thing.reason);
      }
      log.Clear();
      EXPECT_FALSE(FreedBitmap(LoadImageFile((datafile + "#logo.png").c_str(), nullptr, "test")));
      EXPECT_NE(log.Text().find(thing.reason), std::string::npos) << log.Text();
      std::filesystem::remove_all(datafile);
   }
   EXPECT_FALSE(watch.Fired()) << "a load waited on a named pipe";
}

// One buffer goes through every row, as a load keeps its room for the
// next: a row's contents hold that row's file alone.
TEST_F(FileContentsTest, ReadsAFileOrADatafileObjectWholeUpToTheLimit) {
   folder.WriteFile("plain.txt", "some bytes");
   const std::string datafile = folder.File("things.dat");
   ASSERT_TRUE(WriteDatafileObjects(datafile, {{DAT_DATA, "first", "one"}, {DAT_DATA, "second.bin", "two"}}));
   struct Case {
      std::string path;
      std::uint64_t max_bytes;
      FileRead result;
      std::string contents;
      std::string reason;
   };
   const std::vector<Case> cases = {
      {folder.File("plain.txt"), 1 << 20, FileRead::kRead, "some bytes", ""},
      {folder.File("plain.txt"), 10, FileRead::kRead, "some bytes", ""},
      {folder.File("plain.txt"), 9, FileRead::kRefused, "", "the file is larger than 9 bytes"},
      {folder.File("plain.txt"), 4, FileRead::kRefused, "", "the file is larger than 4 bytes"},
      {folder.File("missing.txt"), 1 << 20, FileRead::kMissing, "", ""},
      {datafile + "#second.bin", 1 << 20, FileRead::kRead, "two", ""},
      {datafile + "#first", 1 << 20, FileRead::kRead, "one", ""},
      {datafile + "#first", 3, FileRead::kRead, "one", ""},
      {datafile + "#first", 2, FileRead::kRefused, "", "the object is larger than 2 bytes"},
      {datafile + "#third", 1 << 20, FileRead::kRefused, "", "no object named 'third'"},
   };
   FileContents contents;
   for (const Case& c : cases) {
      SCOPED_TRACE(c.path + " at most " + std::to_string(c.max_bytes) + " bytes");
      std::string reason;
      EXPECT_EQ(ReadFileContents(c.path.c_str(), c.max_bytes, contents, reason), c.result) << reason;
      EXPECT_EQ(std::string(contents.begin(), contents.end()), c.contents);
      EXPECT_EQ(reason, c.reason);
   }
}

// Many small mappings of this process, each a line of /proc/self/maps.
class ManyMappings {
public:
   explicit ManyMappings(std::size_t count) : size(2 * count * static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
      const std::size_t page = size / (2 * count);
      block = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      // Every other page readable, so that no two neighbours merge.
      for (std::size_t i = 0; block != MAP_FAILED && i < count; ++i) {
         if (mprotect(static_cast<char*>(block) + 2 * i * page, page, PROT_READ) != 0) {
            munmap(block, size);
            block = MAP_FAILED;
         }
      }
   }
   ~ManyMappings() {
      if (block != MAP_FAILED) {
         munmap(block, size);
      }
   }
   ManyMappings(const ManyMappings&) = delete;
   ManyMappings& operator=(const ManyMappings&) = delete;

   bool Made() const { return block != MAP_FAILED; }
   // How the first mapping's line starts.
   std::string LineStart() const {
      char start[32];
      std::snprintf(start, sizeof start, "%lx-", reinterpret_cast<unsigned long>(block));
      return start;
   }

private:
   std::size_t size;
   void* block;
};

// /proc/self/maps says it holds 0 bytes and reads longer: here longer than
// the first room a read makes (64 KiB) and than the middle limit.
TEST_F(FileContentsTest, AFileThatReadsLongerThanItsSizeIsRefusedPastTheLimit) {
   const ManyMappings mappings(3000);
   ASSERT_TRUE(mappings.Made()) << std::strerror(errno);
   struct stat status;
   ASSERT_EQ(stat("/proc/self/maps", &status), 0) << std::strerror(errno);
   ASSERT_EQ(status.st_size, 0);
   struct Case {
      std::uint64_t max_bytes;
      FileRead result;
   };
   const Case cases[] = {{10, FileRead::kRefused}, {100000, FileRead::kRefused}, {64 << 20, FileRead::kRead}};
   for (const Case& c : cases) {
      SCOPED_TRACE("at most " + std::to_string(c.max_bytes) + " bytes");
      FileContents contents;
      std::string reason;
      EXPECT_EQ(ReadFileContents("/proc/self/maps", c.max_bytes, contents, reason), c.result) << reason;
      if (c.result == FileRead::kRefused) {
         EXPECT_EQ(reason, "the file is larger than " + std::to_string(c.max_bytes) + " bytes");
         EXPECT_TRUE(contents.empty());
      } else {
         const std::string text(contents.begin(), contents.end());
         EXPECT_GT(text.size(), 100000u);
         EXPECT_EQ(text.back(), '\n');
         EXPECT_NE(text.find("\n" + mappings.LineStart()), std::string::npos);
      }
   }
}

// Trades a regular file and a named pipe between two names as fast as it
// can. When the reads it is told of stall (5 seconds, long past any read on
// a busy machine), it opens the pipe for writing, which lets a read waiting
// there go on: a read that blocks fails the test instead of hanging it.
class NameSwapper {
public:
   NameSwapper(const std::string& one, const std::string& other)
       : one(one), other(other), thread([this] { Swap(); }) {}
   ~NameSwapper() {
      done = true;
      thread.join();
   }
   NameSwapper(const NameSwapper&) = delete;
   NameSwapper& operator=(const NameSwapper&) = delete;

   void Read() { ++reads; }
   bool Fired() const { return fired; }
   long Swaps() const { return swaps; }

private:
   void Swap() {
      unsigned long last_reads = reads;
      auto last_read = std::chrono::steady_clock::now();
      while (!done) {
         if (renameat2(AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) == 0) {
            ++swaps;
         }
         const auto now = std::chrono::steady_clock::now();
         if (reads != last_reads) {
            last_reads = reads;
            last_read = now;
         } else if (now - last_read > std::chrono::seconds(5)) {
            fired = true;
            last_read = now;
            for (const std::string& name : {one, other}) {
               const int fd = open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
               if (fd >= 0) {
                  close(fd);
               }
            }
         }
      }
   }

   const std::string one;
   const std::string other;
   std::atomic<bool> done{false};
   std::atomic<bool> fired{false};
   std::atomic<unsigned long> reads{0};
   std::atomic<long> swaps{0};
   std::thread thread;
};

// A pipe put under the name between the check of its type and the open is
// refused by the check of what was opened, and the open does not wait for
// a writer meanwhile.
TEST_F(FileContentsTest, APipePutUnderTheNameDuringTheReadIsRefusedWithoutWaiting) {
   const std::string name = folder.File("picture.png");
   const std::string other = folder.File("pipe");
   folder.WriteFile("picture.png", "the file");
   ASSERT_EQ(mkfifo(other.c_str(), 0644), 0) << std::strerror(errno);
   if (renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0) {
      GTEST_SKIP() << "two names cannot be traded in " << folder.Path() << ": " << std::strerror(errno);
   }
   int files = 0;
   int pipes = 0;
   {
      NameSwapper swapper(name, other);
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      while (std::chrono::steady_clock::now() < end && !::testing::Test::HasFailure()) {
         FileContents contents;
         std::string reason;
         const FileRead read = ReadFileContents(name.c_str(), 1 << 20, contents, reason);
         swapper.Read();
         if (read == FileRead::kRead) {
            ++files;
            EXPECT_EQ(std::string(contents.begin(), contents.end()), "the file");
         } else {
            ++pipes;
            EXPECT_EQ(read, FileRead::kRefused);
            EXPECT_EQ(reason, "it is a named pipe, not a file");
         }
      }
      EXPECT_FALSE(swapper.Fired()) << "a read waited on the named pipe";
      EXPECT_GT(swapper.Swaps(), 0);
   }
   EXPECT_GT(files, 0);
   EXPECT_GT(pipes, 0);
}

// Room grows from the heap into mapped memory and keeps its bytes; moved
// or swapped, the bytes go along.
TEST(FileContentsBuffer, KeepsItsBytesAsItGrowsFromTheHeapIntoMappedRoom) {
   std::string expected;
   FileContents contents;
   unsigned char block[4099];
   for (int round = 0; expected.size() < (std::size_t{3} << 20); ++round) {
      for (std::size_t i = 0; i < sizeof block; ++i) {
         block[i] = static_cast<unsigned char>(i * 7 + round);
      }
      contents.append(block, sizeof block);
      expected.append(reinterpret_cast<const char*>(block), sizeof block);
   }
   EXPECT_EQ(std::string(contents.begin(), contents.end()), expected);
   const std::size_t size = contents.size();
   contents.resize(size * 3);
   ASSERT_EQ(contents.size(), size * 3);
   EXPECT_EQ(std::string(contents.begin(), contents.begin() + size), expected);
   contents.resize(size);
   FileContents moved(std::move(contents));
   EXPECT_TRUE(contents.empty());
   EXPECT_EQ(std::string(moved.begin(), moved.end()), expected);
   FileContents small;
   small.assign(block, 10);
   small.swap(moved);
   EXPECT_EQ(std::string(small.begin(), small.end()), expected);
   EXPECT_EQ(std::string(moved.begin(), moved.end()), std::string(block, block + 10));
   const std::size_t room = small.capacity();
   small.clear();
   EXPECT_TRUE(small.empty());
   EXPECT_EQ(small.capacity(), room);
}

}  // namespace
