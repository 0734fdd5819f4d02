// Reading files whole before any reader sees them: what is not a regular
// file is refused at once on every load path, and "file.dat#name" reaches
// an object of a datafile.
#include "core/FileContents.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "ResourceFiles.h"
#include "core/BitmapHandler.h"
#include "core/DatafileLoader.h"
#include "core/ImageFile.h"
#include "core/Resource.h"
#include "core/SoundFile.h"
#include "support/HeadlessAllegro.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// A thing of a kind that is not a regular file, made at a path.
struct NotAFile {
   // Short label for the kind of thing; it only appears in the scoped trace so that a failure
   // names what was at the path.
   const char* kind;
   // Exact wording the refusal must carry: the tests look for it both in the log line and in the
   // reason that ReadFileContents hands back.
   const char* reason;
   // Creates the thing at the given path and returns false when the system call fails, so the
   // caller can report errno and go on.
   std::function<bool(const std::string& path)> make;
};

// Leaves a socket node on disk by binding a Unix stream socket to the path; closing the descriptor
// afterwards does not remove the node, which is all the test needs.
bool MakeSocket(const std::string& path) {
   sockaddr_un address{};
   address.sun_family = AF_UNIX;
   // The path must fit in sun_path with its terminating NUL, which the memcpy below copies too, so
   // a path of exactly sizeof sun_path is already too long.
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

// The device entry is a symlink to /dev/null, so a loader only refuses it if it judges the target
// that the link points to.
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
   // Each extension gives a separately named path, so every format the load path chooses by
   // extension meets each kind of thing.
   std::vector<const char*> extensions;
   std::function<bool(const std::string& path)> load;
};

// Returns whether a bitmap came back; only the pointer value is compared after destroy_bitmap, the
// memory is not touched.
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
   // The thread starts here, and it uses mutex, woken, pipes and done, which are declared before
   // thread and so are already built when Watch runs.
   PipeWatch() : thread([this] { Watch(); }) {}
   // done is set under the lock before notifying, so the wait predicate cannot miss it; join then
   // waits for Watch to leave its loop.
   ~PipeWatch() {
      {
         std::lock_guard<std::mutex> lock(mutex);
         done = true;
      }
      woken.notify_one();
      thread.join();
   }
   // Locked because Watch walks the same vector from its own thread.
   void Add(const std::string& pipe) {
      std::lock_guard<std::mutex> lock(mutex);
      pipes.push_back(pipe);
   }
   bool Fired() const { return fired; }

private:
   // Each 10-second wait that ends without done set tries every registered path; a nonblocking
   // write open of a named pipe only succeeds while a reader holds it open, so success means a
   // load was stuck on the pipe, and that open also releases it.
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
   // Atomic because the test thread reads it through Fired without taking the mutex.
   std::atomic<bool> fired{false};
   std::thread thread;
};

class FileContentsTest : public ::testing::Test {
protected:
   TempFolder folder;
   LogCapture log;

   void SetUp() override { StartHeadlessAllegro(); }
};

// For every kind, load path and extension, makes a fresh thing, loads it, and expects failure
// within 5 s and a log line of the form refused '<path>' : <reason>.
TEST_F(FileContentsTest, EveryLoadRefusesWhatIsNotARegularFileAtOnce) {
   PipeWatch watch;
   for (const NotAFile& thing : kNotFiles) {
      for (const LoadPath& load : kLoadPaths) {
         for (const char* extension : load.extensions) {
            const std::string path = folder.File(std::string("not a file.") + extension);
            SCOPED_TRACE(std::string(thing.kind) + " named " + path + " through " + load.name);
            if (!thing.make(path)) {
               // Records the failure but goes on, so one kind that cannot be made does not hide
               // the results for the rest.
               ADD_FAILURE() << "cannot make it: " << std::strerror(errno);
               continue;
            }
            watch.Add(path);
            log.Clear();
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(load.load(path));
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
            EXPECT_NE(log.Text().find("refused '" + path + "' : " + thing.reason), std::string::npos) << log.Text();
            // remove_all, because the thing may be a folder, and the same name is made again for
            // the next case.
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
         // Arguments are the path, the size limit, the output buffer and the output reason;
         // reaching into a datafile that is not a regular file must give kRefused.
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

TEST_F(FileContentsTest, ReadsAFileOrADatafileObjectWhole) {
   folder.WriteFile("plain.txt", "some bytes");
   const std::string datafile = folder.File("things.dat");
   ASSERT_TRUE(WriteDatafileObjects(datafile, {{DAT_DATA, "first", "one"}, {DAT_DATA, "second.bin", "two"}}));
   struct Case {
      std::string path;
      FileRead result;
      std::string contents;
   };
   // A missing plain file gives kMissing, while a missing object inside a datafile that exists
   // gives kRefused; both leave the contents empty.
   const std::vector<Case> cases = {
      {folder.File("plain.txt"), FileRead::kRead, "some bytes"},
      {folder.File("missing.txt"), FileRead::kMissing, ""},
      {datafile + "#second.bin", FileRead::kRead, "two"},
      {datafile + "#first", FileRead::kRead, "one"},
      {datafile + "#third", FileRead::kRefused, ""},
   };
   for (const Case& c : cases) {
      SCOPED_TRACE(c.path);
      FileContents contents;
      std::string reason;
      EXPECT_EQ(ReadFileContents(c.path.c_str(), 1 << 20, contents, reason), c.result) << reason;
      EXPECT_EQ(std::string(contents.begin(), contents.end()), c.contents);
   }
   FileContents contents;
   std::string reason;
   // The file holds 10 bytes, over the 4-byte limit, so the read is refused, the reason names the
   // limit and no partial contents are kept.
   EXPECT_EQ(ReadFileContents(folder.File("plain.txt").c_str(), 4, contents, reason), FileRead::kRefused);
   EXPECT_EQ(reason, "the file is larger than 4 bytes");
   EXPECT_TRUE(contents.empty());
}

}  // namespace
