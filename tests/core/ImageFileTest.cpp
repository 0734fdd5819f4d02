// The picture file writer against the operating system's own refusals: what a
// replaced file keeps, what is refused as writing into the file would be, and
// how each failure is reported, with nothing left behind.
#include "core/ImageFile.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "support/FailingFolder.h"
#include "support/FreshProcess.h"
#include "support/HeadlessAllegro.h"
#include "support/TempFolder.h"

namespace {

const char kEarlier[] = "an earlier picture";
const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

bool IsPng(const std::string& bytes) {
   return bytes.compare(0, 8, kPngSignature) == 0;
}

// A small picture, freed with the object.
class Picture {
public:
   Picture() : bmp(create_bitmap_ex(24, 8, 6)) {
      if (bmp != nullptr) {
         clear_to_color(bmp, makecol24(10, 200, 30));
      }
   }
   ~Picture() { destroy_bitmap(bmp); }
   Picture(const Picture&) = delete;
   Picture& operator=(const Picture&) = delete;

   BITMAP* const bmp;
};

struct stat StatOf(const std::string& path) {
   struct stat status{};
   EXPECT_EQ(lstat(path.c_str(), &status), 0) << path << ": " << std::strerror(errno);
   return status;
}

// The name the writer tries n-th for name in this process.
std::string TemporaryName(const std::string& name, int n) {
   return name + "." + std::to_string(getpid()) + "-" + std::to_string(n) + ".part";
}

class ImageFileTest : public ::testing::Test {
protected:
   void SetUp() override { StartHeadlessAllegro(); }
   void TearDown() override { SetImageFileCallsForTests(nullptr, nullptr); }
};

// A file already under the name: who may replace it, and what the new file
// keeps of it. Written into in place, a file keeps its mode and owner, and
// only whoever may write it may; a save keeps those rules. The system lets
// only root give a file away: an unprivileged writer's file is its own.
struct ReplaceCase {
   const char* title;
   // Saved by the user nobody (started as root) or by the user who started.
   bool unprivileged;
   mode_t mode;
   // The new file's mode, or the earlier file's when refused.
   mode_t mode_after;
   // The earlier file belongs to another user: root when the saver is
   // unprivileged, nobody when it is root.
   bool someone_elses;
   bool saved;
   const char* reason;
   // The new file's owner and group are the earlier file's, not the saver's.
   bool keeps_owner;
};

const ReplaceCase kReplaceCases[] = {
   {"PrivatePictureStaysPrivate", true, 0600, 0600, false, true, "", true},
   {"GroupWritablePictureKeepsItsMode", true, 0660, 0660, false, true, "", true},
   {"ReadOnlyPictureIsRefused", true, 0444, 0444, false, false, "Permission denied", true},
   {"OthersPictureWritableByAllBecomesTheSavers", true, 0666, 0666, true, true, "", false},
   {"SetIdBitsAreNotTakenOver", true, 06640, 0640, false, true, "", true},
   {"RootKeepsTheOwner", false, 0640, 0640, true, true, "", true},
   {"RootReplacesAReadOnlyPicture", false, 0444, 0444, false, true, "", true},
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
   *os << c.title;
}

class ImageFileReplaces : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ImageFileReplaces, AsWritingIntoTheFileWould) {
   const ReplaceCase c = GetParam();
   ExpectInFreshProcess([c] {
      StartHeadlessAllegro();
      // The usual mask: a file made afresh would get 0644.
      umask(022);
      TempFolder folder;
      const std::string path = folder.File("picture.png");
      folder.WriteFile("picture.png", kEarlier);
      if (c.someone_elses || !c.unprivileged) {
         if (geteuid() != 0) {
            std::printf("note: only root can set this case up\n");
            return;
         }
      }
      // Made by root, the file is the saver's own only once given to it.
      const bool nobodys = c.unprivileged != c.someone_elses;
      if (nobodys && geteuid() == 0) {
         ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0) << std::strerror(errno);
      }
      ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
      if (c.unprivileged) {
         std::string why_not;
         ASSERT_TRUE(BecomeUnprivilegedUser(folder.Path(), why_not)) << why_not;
      }
      const struct stat before = StatOf(path);
      Picture picture;
      ASSERT_NE(picture.bmp, nullptr);

      std::string reason;
      EXPECT_EQ(SaveImageFile(path, picture.bmp, nullptr, reason), c.saved) << reason;
      EXPECT_EQ(reason, c.reason);
      EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"picture.png"});
      const struct stat after = StatOf(path);
      EXPECT_EQ(after.st_mode & 07777, c.mode_after);
      if (!c.saved) {
         EXPECT_EQ(ReadBytes(path), kEarlier);
         EXPECT_EQ(after.st_ino, before.st_ino);
         return;
      }
      EXPECT_TRUE(IsPng(ReadBytes(path)));
      EXPECT_EQ(after.st_uid, c.keeps_owner ? before.st_uid : geteuid());
      EXPECT_EQ(after.st_gid, c.keeps_owner ? before.st_gid : getegid());
   });
}

INSTANTIATE_TEST_SUITE_P(, ImageFileReplaces, ::testing::ValuesIn(kReplaceCases),
                         [](const ::testing::TestParamInfo<ReplaceCase>& info) { return info.param.title; });

bool Blocked(int signal) {
   sigset_t mask;
   pthread_sigmask(SIG_BLOCK, nullptr, &mask);
   return sigismember(&mask, signal) == 1;
}

bool Pending(int signal) {
   sigset_t pending;
   sigpending(&pending);
   return sigismember(&pending, signal) == 1;
}

// Under a file size limit with SIGXFSZ at its default action, as `ulimit -f`
// leaves it, the save fails with the reason and the program goes on; the
// signal is left as the caller had it: neither blocked nor waiting when it
// was not blocked, still blocked when it was.
TEST_F(ImageFileTest, FileSizeLimitFailsTheSaveAndLeavesTheSignalAsItWas) {
   for (const bool blocked_before : {false, true}) {
      SCOPED_TRACE(blocked_before ? "blocked before" : "not blocked before");
      ExpectInFreshProcess([blocked_before] {
         StartHeadlessAllegro();
         FailingFolder folder(WriteFailure::kFileSizeLimitWithSignal);
         ASSERT_TRUE(folder.Ready());
         folder.Write("picture.png", kEarlier);
         Picture picture;
         ASSERT_NE(picture.bmp, nullptr);
         sigset_t file_size;
         sigemptyset(&file_size);
         sigaddset(&file_size, SIGXFSZ);
         if (blocked_before) {
            pthread_sigmask(SIG_BLOCK, &file_size, nullptr);
         }

         folder.Fail();
         std::string reason;
         EXPECT_FALSE(SaveImageFile(folder.File("picture.png"), picture.bmp, nullptr, reason));
         EXPECT_EQ(reason, std::strerror(EFBIG));
         EXPECT_EQ(Blocked(SIGXFSZ), blocked_before);
         if (!blocked_before) {
            EXPECT_FALSE(Pending(SIGXFSZ));
         }
         struct sigaction action{};
         sigaction(SIGXFSZ, nullptr, &action);
         EXPECT_EQ(action.sa_handler, SIG_DFL);
         EXPECT_EQ(folder.Read("picture.png"), kEarlier);
         EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.png"});
         folder.Recover();
      });
   }
}

// A name may have 255 bytes, the temporary name beside it included: every
// name that fits is saved, and one that does not is refused with the
// system's reason, nothing left behind.
TEST_F(ImageFileTest, EveryNameThatFitsIsSaved) {
   struct Case {
      std::string::size_type length;
      const char* filler;
      bool saved;
   };
   // "\xc3\xa9" is one character in UTF-8, two bytes.
   const Case cases[] = {
      {20, "a", true}, {230, "a", true}, {244, "a", true}, {255, "a", true}, {255, "\xc3\xa9", true},
      {256, "a", false},
   };
   Picture picture;
   ASSERT_NE(picture.bmp, nullptr);
   for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.length) + " bytes of " + c.filler);
      std::string name;
      while (name.size() + 4 + std::strlen(c.filler) <= c.length) {
         name += c.filler;
      }
      name.resize(c.length - 4, 'a');
      name += ".png";
      TempFolder folder;
      std::string reason;
      EXPECT_EQ(SaveImageFile(folder.File(name), picture.bmp, nullptr, reason), c.saved) << reason;
      if (c.saved) {
         EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{name});
         EXPECT_TRUE(IsPng(ReadBytes(folder.File(name))));
      } else {
         EXPECT_EQ(reason, std::strerror(ENAMETOOLONG));
         EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{});
      }
   }
}

// A file or link already under a temporary name is someone else's: it is
// neither written into nor written through, and another name is taken.
TEST_F(ImageFileTest, FileUnderTheTemporaryNameIsLeftAlone) {
   TempFolder folder;
   const std::string taken_by_link = TemporaryName("picture.png", 0);
   const std::string taken_by_file = TemporaryName("picture.png", 1);
   folder.WriteFile("victim", "someone's data");
   folder.WriteFile(taken_by_file, "someone's file");
   ASSERT_EQ(symlink("victim", folder.File(taken_by_link).c_str()), 0);
   Picture picture;
   ASSERT_NE(picture.bmp, nullptr);

   std::string reason;
   ASSERT_TRUE(SaveImageFile(folder.File("picture.png"), picture.bmp, nullptr, reason)) << reason;
   EXPECT_TRUE(IsPng(ReadBytes(folder.File("picture.png"))));
   EXPECT_EQ(ReadBytes(folder.File("victim")), "someone's data");
   EXPECT_EQ(ReadBytes(folder.File(taken_by_file)), "someone's file");
   EXPECT_TRUE(S_ISLNK(StatOf(folder.File(taken_by_link)).st_mode));
   EXPECT_EQ(NamesIn(folder.Path()),
             (std::vector<std::string>{"picture.png", taken_by_link, taken_by_file, "victim"}));
}

int FailWithIo(int) {
   errno = EIO;
   return -1;
}

// Closes as the system does, then reports what a network disk reports at
// close: the data did not fit.
int CloseOverQuota(int fd) {
   close(fd);
   errno = EDQUOT;
   return -1;
}

bool IsFolder(int fd) {
   struct stat status{};
   return fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

int FailOnFiles(int fd) {
   return IsFolder(fd) ? fsync(fd) : FailWithIo(fd);
}

int FailOnFolders(int fd) {
   return IsFolder(fd) ? FailWithIo(fd) : fsync(fd);
}

// The temporary file's data reaches the disk through a flush and a close
// that can each fail; either failure fails the save with its reason and
// costs nothing. The folder's flush comes after the rename: failing, it
// fails the save though the new picture stands.
TEST_F(ImageFileTest, FailedFlushOrCloseIsReported) {
   struct Case {
      const char* title;
      ImageFileCall sync;
      ImageFileCall close;
      int error;
      bool replaced;
   };
   const Case cases[] = {
      {"file flush", FailOnFiles, nullptr, EIO, false},
      {"close", nullptr, CloseOverQuota, EDQUOT, false},
      {"folder flush", FailOnFolders, nullptr, EIO, true},
   };
   Picture picture;
   ASSERT_NE(picture.bmp, nullptr);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.title);
      TempFolder folder;
      folder.WriteFile("picture.png", kEarlier);
      SetImageFileCallsForTests(c.sync, c.close);
      std::string reason;
      EXPECT_FALSE(SaveImageFile(folder.File("picture.png"), picture.bmp, nullptr, reason));
      SetImageFileCallsForTests(nullptr, nullptr);
      EXPECT_EQ(reason, std::strerror(c.error));
      EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"picture.png"});
      if (c.replaced) {
         EXPECT_TRUE(IsPng(ReadBytes(folder.File("picture.png"))));
      } else {
         EXPECT_EQ(ReadBytes(folder.File("picture.png")), kEarlier);
      }
   }
}

// What each flush saw: a folder or a file, and whether the picture stood
// under its name by then.
struct Flush {
   bool folder;
   bool renamed;
   bool operator==(const Flush& other) const { return folder == other.folder && renamed == other.renamed; }
};
std::vector<Flush> flushes;
std::string flushed_path;

int RecordFlush(int fd) {
   flushes.push_back({IsFolder(fd), IsPng(ReadBytes(flushed_path))});
   return fsync(fd);
}

// The data is on the disk before the rename, and the rename after it: a
// power cut then finds the old picture or the new one.
TEST_F(ImageFileTest, FolderIsFlushedAfterTheRename) {
   TempFolder folder;
   flushed_path = folder.File("picture.png");
   folder.WriteFile("picture.png", kEarlier);
   Picture picture;
   ASSERT_NE(picture.bmp, nullptr);
   flushes.clear();
   SetImageFileCallsForTests(RecordFlush, nullptr);
   std::string reason;
   EXPECT_TRUE(SaveImageFile(flushed_path, picture.bmp, nullptr, reason)) << reason;
   const std::vector<Flush> expected = {{false, false}, {true, true}};
   EXPECT_TRUE(flushes == expected);
}

// A call that works may still change errno.
int FlushLeavingErrno(int fd) {
   const int result = fsync(fd);
   errno = EIO;
   return result;
}

// A failure left in errno or allegro_error by some earlier call, or by a
// call of the save's own that worked, is not taken for the save's failure.
TEST_F(ImageFileTest, EarlierErrorsDoNotFailAGoodSave) {
   struct Case {
      const char* title;
      ImageFileCall sync;
   };
   const Case cases[] = {
      {"errno left by an earlier call", nullptr},
      {"a flush that works and sets errno", FlushLeavingErrno},
   };
   Picture picture;
   ASSERT_NE(picture.bmp, nullptr);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.title);
      TempFolder folder;
      SetImageFileCallsForTests(c.sync, nullptr);
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, "an older, unrelated error");
      errno = ENOSPC;
      std::string reason;
      EXPECT_TRUE(SaveImageFile(folder.File("picture.png"), picture.bmp, nullptr, reason)) << reason;
      SetImageFileCallsForTests(nullptr, nullptr);
      EXPECT_TRUE(IsPng(ReadBytes(folder.File("picture.png"))));
      EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"picture.png"});
   }
}

std::size_t OpenDescriptors() {
   std::size_t count = 0;
   for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      (void)entry;
      ++count;
   }
   return count;
}

// Saves that work and saves that fail, many times over, leave as many
// descriptors open as before.
TEST_F(ImageFileTest, SavesLeakNoDescriptor) {
   Picture picture;
   ASSERT_NE(picture.bmp, nullptr);
   TempFolder folder;
   folder.WriteFile("earlier.png", kEarlier);
   folder.WriteFile("victim", "someone's data");
   ASSERT_EQ(symlink("victim", folder.File(TemporaryName("taken.png", 0)).c_str()), 0);
   struct Case {
      std::string path;
      ImageFileCall sync;
      ImageFileCall close;
      bool saved;
   };
   const std::vector<Case> cases = {
      {folder.File("new.png"), nullptr, nullptr, true},
      {folder.File("earlier.png"), nullptr, nullptr, true},
      {folder.File("taken.png"), nullptr, nullptr, true},
      {folder.File("picture.xyz"), nullptr, nullptr, false},
      {folder.File("missing/picture.png"), nullptr, nullptr, false},
      {folder.File(std::string(252, 'a') + ".png"), nullptr, nullptr, false},
      {folder.File("earlier.png"), FailOnFiles, nullptr, false},
      {folder.File("earlier.png"), FailOnFolders, nullptr, false},
      {folder.File("earlier.png"), nullptr, CloseOverQuota, false},
   };
   const std::size_t before = OpenDescriptors();
   for (int round = 0; round < 20; ++round) {
      for (const Case& c : cases) {
         SetImageFileCallsForTests(c.sync, c.close);
         std::string reason;
         EXPECT_EQ(SaveImageFile(c.path, picture.bmp, nullptr, reason), c.saved) << c.path << ": " << reason;
      }
   }
   SetImageFileCallsForTests(nullptr, nullptr);
   EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
