// The picture file writer against the operating system's own refusals: what a
// replaced file keeps, what is refused as writing into the file would be, and
// how each failure is reported, with nothing left behind.
#include "core/loading/ImageFile.h"

#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <allegro.h>
#include <gtest/gtest.h>

#include "support/FailingFolder.h"
#include "support/FreshProcess.h"
#include "support/HeadlessAllegro.h"
#include "support/SavedPicture.h"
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

// A group of which the user nobody is made a member, when a test started as
// root makes it the saver; no other user here is.
const gid_t kSharedGroup = 4242;

// Who saves.
enum class Saver {
   // The user nobody, a member of kSharedGroup, when started as root; the
   // user who started otherwise.
   kUser,
   kRoot,
   // A set-user-id program: root's effective ids, nobody's real ids.
   kRootForUser,
   // Nobody's effective ids, root's real ids.
   kUserForRoot,
   // Root in a user namespace of its own, where only root's ids have a name.
   kRootOfUserNamespace,
};

bool EffectivelyRoot(Saver saver) {
   return saver == Saver::kRoot || saver == Saver::kRootForUser || saver == Saver::kRootOfUserNamespace;
}

bool WriteProcFile(const char* path, const std::string& text) {
   FILE* file = std::fopen(path, "w");
   if (file == nullptr) {
      return false;
   }
   const bool written = std::fputs(text.c_str(), file) >= 0;
   return std::fclose(file) == 0 && written;
}

bool SetIds(const std::vector<gid_t>& groups, gid_t real_gid, gid_t gid, uid_t real_uid, uid_t uid) {
   return setgroups(groups.size(), groups.data()) == 0 && setresgid(real_gid, gid, gid) == 0 &&
          setresuid(real_uid, uid, uid) == 0;
}

// Makes this process, started as root, the saver for the rest of its life,
// after handing folder to it when it is nobody; started as another user, it
// is the kUser saver already. Only in a process of the test's own
// (ExpectInForkedChild). Never enters a folder, so that it works wherever
// the test program and its working folder lie.
bool BecomeSaver(Saver saver, const std::string& folder, std::string& why_not) {
   bool done = true;
   switch (saver) {
      case Saver::kUser:
         done = geteuid() != 0 || (chown(folder.c_str(), kNobody, kNobody) == 0 &&
                                   SetIds({kSharedGroup}, kNobody, kNobody, kNobody, kNobody));
         break;
      case Saver::kRoot:
         break;
      case Saver::kRootForUser:
         done = SetIds({}, kNobody, 0, kNobody, 0);
         break;
      case Saver::kUserForRoot:
         done = chown(folder.c_str(), kNobody, kNobody) == 0 && SetIds({}, 0, kNobody, 0, kNobody);
         break;
      case Saver::kRootOfUserNamespace:
         done = unshare(CLONE_NEWUSER) == 0 && WriteProcFile("/proc/self/setgroups", "deny") &&
                WriteProcFile("/proc/self/uid_map", "0 0 1") && WriteProcFile("/proc/self/gid_map", "0 0 1");
         break;
   }
   if (!done) {
      why_not = std::string("cannot become the saver: ") + std::strerror(errno);
      return false;
   }
   // A change of ids makes the process undumpable, which hands its /proc
   // files to root; the save opens /proc/self/fd.
   prctl(PR_SET_DUMPABLE, 1);
   return true;
}

// Whether the saver, started by this process, is the user nobody, who must
// reach the test's folder for that.
bool SaverIsNobody(Saver saver) {
   return geteuid() == 0 && (saver == Saver::kUser || saver == Saver::kUserForRoot);
}

// Whose a file is, said from the saver's side.
enum class Id {
   kSaver,
   // Root's for a saver that is not root, nobody's for root.
   kOther,
   // kSharedGroup.
   kShared,
};

// The ids Id stands for, taken before the process becomes the saver.
uid_t OwnerId(Id id, Saver saver) {
   if (id == Id::kSaver) {
      return EffectivelyRoot(saver) ? 0 : geteuid() == 0 ? kNobody : geteuid();
   }
   return EffectivelyRoot(saver) ? kNobody : 0;
}

gid_t GroupId(Id id, Saver saver) {
   if (id == Id::kShared) {
      return kSharedGroup;
   }
   if (id == Id::kSaver) {
      return EffectivelyRoot(saver) ? 0 : geteuid() == 0 ? kNobody : getegid();
   }
   return EffectivelyRoot(saver) ? kNobody : 0;
}

// A file already under the name: who may replace it, and what the new file
// keeps of it. Written into in place, a file keeps its mode and owner, and
// only whoever may write it may; a save keeps those rules. The system lets
// only root give a file away: an unprivileged writer's file is its own, in
// a group of the earlier file's where the writer is a member.
struct ReplaceCase {
   const char* title;
   Saver saver;
   mode_t mode;
   // The new file's mode, or the earlier file's when refused.
   mode_t mode_after;
   // The earlier file's owner and group.
   Id owner;
   Id group;
   bool saved;
   const char* reason;
   // The new file's owner and group are the earlier file's, not the saver's.
   bool keeps_owner;
   bool keeps_group;
};

const ReplaceCase kReplaceCases[] = {
   {"PrivatePictureStaysPrivate", Saver::kUser, 0600, 0600, Id::kSaver, Id::kSaver, true, "", true, true},
   {"GroupWritablePictureKeepsItsMode", Saver::kUser, 0660, 0660, Id::kSaver, Id::kSaver, true, "", true, true},
   {"ReadOnlyPictureIsRefused", Saver::kUser, 0444, 0444, Id::kSaver, Id::kSaver, false, "Permission denied", true,
    true},
   {"OthersPictureWritableByAllBecomesTheSavers", Saver::kUser, 0666, 0666, Id::kOther, Id::kOther, true, "", false,
    false},
   {"SharedGroupIsKeptWithoutTheOwner", Saver::kUser, 0660, 0660, Id::kOther, Id::kShared, true, "", false, true},
   {"SetIdBitsAreNotTakenOver", Saver::kUser, 06640, 0640, Id::kSaver, Id::kSaver, true, "", true, true},
   {"RootKeepsTheOwner", Saver::kRoot, 0640, 0640, Id::kOther, Id::kOther, true, "", true, true},
   {"RootKeepsTheOwnerInRootsGroup", Saver::kRoot, 0640, 0640, Id::kOther, Id::kSaver, true, "", true, true},
   {"RootReplacesAReadOnlyPicture", Saver::kRoot, 0444, 0444, Id::kSaver, Id::kSaver, true, "", true, true},
   // Set-id programs: the effective ids decide, as for a write into the file.
   {"SetUidRootReplacesWhatItsUserMayNotWrite", Saver::kRootForUser, 0644, 0644, Id::kSaver, Id::kSaver, true, "",
    true, true},
   {"SetUidUserIsRefusedWhatItsRootMayWrite", Saver::kUserForRoot, 0644, 0644, Id::kOther, Id::kOther, false,
    "Permission denied", true, true},
   // An owner the namespace has no id for cannot be kept (EINVAL).
   {"UnmappedOwnerBecomesTheSavers", Saver::kRootOfUserNamespace, 0666, 0666, Id::kOther, Id::kOther, true, "", false,
    false},
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
   *os << c.title;
}

class ImageFileReplaces : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ImageFileReplaces, AsWritingIntoTheFileWould) {
   const ReplaceCase c = GetParam();
   ExpectInFreshProcess([c] {
      if (geteuid() != 0 && (c.saver != Saver::kUser || c.owner != Id::kSaver || c.group != Id::kSaver)) {
         GTEST_SKIP() << "only root can set this case up";
      }
      StartHeadlessAllegro();
      // The usual mask: a file made afresh would get 0644.
      umask(022);
      TempFolder folder;
      if (SaverIsNobody(c.saver) && !NobodyMayReach(folder.Path())) {
         GTEST_SKIP() << "the user nobody may not reach the temporary folder " << folder.Path();
      }
      const std::string path = folder.File("picture.png");
      folder.WriteFile("picture.png", kEarlier);
      if (geteuid() == 0) {
         ASSERT_EQ(chown(path.c_str(), OwnerId(c.owner, c.saver), GroupId(c.group, c.saver)), 0)
            << std::strerror(errno);
      }
      ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
      // The folder is removed here, by its maker.
      ExpectInForkedChild([&] {
         std::string why_not;
         ASSERT_TRUE(BecomeSaver(c.saver, folder.Path(), why_not)) << why_not;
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
         EXPECT_EQ(after.st_gid, c.keeps_group ? before.st_gid : getegid());
      });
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

// A save through a symbolic link writes the file the link leads to, with
// its temporary file beside that file, and keeps the link and the file's
// permission bits, as an editor saves through a link. A relative link is
// read from the folder it stands in, each link of a chain from its own.
TEST_F(ImageFileTest, SaveThroughALinkReplacesTheFileItLeadsTo) {
   struct Link {
      const char* name;
      const char* target;  // "@" stands for the temporary folder
   };
   struct Case {
      const char* what;
      std::vector<Link> links;  // made in order; the first is saved to
   };
   const std::vector<Case> cases = {
      {"relative link from another folder", {{"pictures/link.png", "../shared/real.png"}}},
      {"absolute link", {{"link.png", "@/shared/real.png"}}},
      {"link to a link", {{"first.png", "second.png"}, {"second.png", "shared/real.png"}}},
      {"chain of relative links in two folders",
       {{"pictures/link1.png", "../shared/link2.png"}, {"shared/link2.png", "real.png"}}},
   };
   Picture picture;
   ASSERT_NE(picture.bmp, nullptr);
   for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TempFolder folder;
      folder.WriteFile("shared/real.png", kEarlier);
      ASSERT_EQ(chmod(folder.File("shared/real.png").c_str(), 0640), 0);
      folder.MakeFolder("pictures");
      for (const Link& link : c.links) {
         std::string target = link.target;
         if (target[0] == '@') {
            target = folder.Path() + target.substr(1);
         }
         ASSERT_EQ(symlink(target.c_str(), folder.File(link.name).c_str()), 0);
      }
      const std::vector<std::string> beside_links = NamesIn(folder.File("pictures"));
      const std::vector<std::string> beside_file = NamesIn(folder.File("shared"));
      std::string reason;
      ASSERT_TRUE(SaveImageFile(folder.File(c.links[0].name), picture.bmp, nullptr, reason)) << reason;
      for (const Link& link : c.links) {
         EXPECT_TRUE(S_ISLNK(StatOf(folder.File(link.name)).st_mode)) << link.name;
      }
      EXPECT_TRUE(IsPng(ReadBytes(folder.File("shared/real.png"))));
      EXPECT_EQ(StatOf(folder.File("shared/real.png")).st_mode & 07777, 0640u);
      EXPECT_EQ(NamesIn(folder.File("shared")), beside_file);
      EXPECT_EQ(NamesIn(folder.File("pictures")), beside_links);
   }
}

// A link to a name where nothing is yet makes the file there; a loop of
// links is refused as opening it would be, and nothing is made.
TEST_F(ImageFileTest, SaveThroughADanglingLinkMakesItsFileAndALoopIsRefused) {
   Picture picture;
   ASSERT_NE(picture.bmp, nullptr);
   TempFolder folder;
   folder.MakeFolder("shared");
   ASSERT_EQ(symlink("shared/new.png", folder.File("new.png").c_str()), 0);
   std::string reason;
   ASSERT_TRUE(SaveImageFile(folder.File("new.png"), picture.bmp, nullptr, reason)) << reason;
   EXPECT_TRUE(S_ISLNK(StatOf(folder.File("new.png")).st_mode));
   EXPECT_TRUE(IsPng(ReadBytes(folder.File("shared/new.png"))));

   ASSERT_EQ(symlink("b.png", folder.File("a.png").c_str()), 0);
   ASSERT_EQ(symlink("a.png", folder.File("b.png").c_str()), 0);
   EXPECT_FALSE(SaveImageFile(folder.File("a.png"), picture.bmp, nullptr, reason));
   EXPECT_EQ(reason, std::strerror(ELOOP));
   EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"a.png", "b.png", "new.png", "shared"}));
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
// that can each fail; either failure fails the save with its reason (the
// first one's, when both fail) and costs nothing. The folder's flush comes after the rename: failing, it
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
      {"file flush, then close", FailOnFiles, CloseOverQuota, EIO, false},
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

// A write the full disk refuses fails the save with its reason, even when
// the close that follows fails too. (Under a file size limit the picture
// already fails to be made in memory, before any file is opened.)
TEST_F(ImageFileTest, FailedWriteIsReportedOverAFailedClose) {
   ExpectInFreshProcess([] {
      StartHeadlessAllegro();
      FailingFolder folder(WriteFailure::kFullDisk);
      ASSERT_TRUE(folder.Ready());
      if (folder.Error() != ENOSPC) {
         GTEST_SKIP() << "no small disk can be mounted here to fill up";
      }
      folder.Write("picture.png", kEarlier);
      Picture picture;
      ASSERT_NE(picture.bmp, nullptr);

      folder.Fail();
      SetImageFileCallsForTests(nullptr, CloseOverQuota);
      std::string reason;
      EXPECT_FALSE(SaveImageFile(folder.File("picture.png"), picture.bmp, nullptr, reason));
      SetImageFileCallsForTests(nullptr, nullptr);
      EXPECT_EQ(reason, std::strerror(ENOSPC));
      EXPECT_EQ(folder.Read("picture.png"), kEarlier);
      EXPECT_EQ(folder.Names(), std::vector<std::string>{"picture.png"});
      folder.Recover();
   });
}

int FailOnFoldersAsUnsupported(int fd) {
   if (!IsFolder(fd)) {
      return fsync(fd);
   }
   errno = EINVAL;
   return -1;
}

// The folder's flush is a safeguard the file system or the folder's mode
// may not allow: a file system that cannot flush folders (EINVAL), and a
// folder the saver may write but not read (and so not open to flush),
// still take the picture.
struct UnflushableCase {
   const char* title;
   ImageFileCall sync;
   mode_t folder_mode;
   // Saved by the kUser saver (root may read any folder), or by whoever
   // started.
   bool as_user;
};

const UnflushableCase kUnflushableCases[] = {
   {"FileSystemWithoutFolderFlushes", FailOnFoldersAsUnsupported, 0700, false},
   {"FolderThatMayBeWrittenButNotRead", nullptr, 0300, true},
};

void PrintTo(const UnflushableCase& c, std::ostream* os) {
   *os << c.title;
}

class ImageFileUnflushableFolder : public ::testing::TestWithParam<UnflushableCase> {};

TEST_P(ImageFileUnflushableFolder, StillTakesThePicture) {
   const UnflushableCase c = GetParam();
   ExpectInFreshProcess([c] {
      StartHeadlessAllegro();
      TempFolder folder;
      if (c.as_user && SaverIsNobody(Saver::kUser) && !NobodyMayReach(folder.Path())) {
         GTEST_SKIP() << "the user nobody may not reach the temporary folder " << folder.Path();
      }
      // The folder is removed here, by its maker.
      ExpectInForkedChild([&] {
         std::string why_not;
         ASSERT_TRUE(!c.as_user || BecomeSaver(Saver::kUser, folder.Path(), why_not)) << why_not;
         folder.WriteFile("earlier.png", kEarlier);
         ASSERT_EQ(chmod(folder.Path().c_str(), c.folder_mode), 0) << std::strerror(errno);
         Picture picture;
         ASSERT_NE(picture.bmp, nullptr);

         SetImageFileCallsForTests(c.sync, nullptr);
         for (const char* name : {"new.png", "earlier.png"}) {
            std::string reason;
            EXPECT_TRUE(SaveImageFile(folder.File(name), picture.bmp, nullptr, reason)) << name << ": " << reason;
         }
         SetImageFileCallsForTests(nullptr, nullptr);
         ASSERT_EQ(chmod(folder.Path().c_str(), 0700), 0) << std::strerror(errno);
         EXPECT_TRUE(IsPng(ReadBytes(folder.File("new.png"))));
         EXPECT_TRUE(IsPng(ReadBytes(folder.File("earlier.png"))));
         EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"earlier.png", "new.png"}));
      });
   });
}

INSTANTIATE_TEST_SUITE_P(, ImageFileUnflushableFolder, ::testing::ValuesIn(kUnflushableCases),
                         [](const ::testing::TestParamInfo<UnflushableCase>& info) { return info.param.title; });

// Whether bytes are whole UTF-8 characters: every sequence a lead byte
// starts has all its continuation bytes, and none stands alone.
bool IsWholeUtf8(const std::string& bytes) {
   std::string::size_type i = 0;
   while (i < bytes.size()) {
      const unsigned char lead = static_cast<unsigned char>(bytes[i]);
      const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
      if (length == 0 || i + length > bytes.size()) {
         return false;
      }
      for (int k = 1; k < length; ++k) {
         if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
            return false;
         }
      }
      i += length;
   }
   return true;
}

// The names of the files flushed, as the system names their descriptors.
std::vector<std::string> flushed_names;

int RecordFlushedName(int fd) {
   if (!IsFolder(fd)) {
      std::error_code error;
      flushed_names.push_back(
         std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).filename().string());
   }
   return fsync(fd);
}

// A name too long for the temporary name beside it is cut short for that,
// between characters: cut inside one, the temporary name would not be
// text, and a tool listing the folder meanwhile would show it garbled. The
// cut is tried at every place within characters of two, three and four
// bytes.
TEST_F(ImageFileTest, LongNameIsCutBetweenCharacters) {
   Picture picture;
   ASSERT_NE(picture.bmp, nullptr);
   for (const char* character : {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"}) {
      for (std::string::size_type shift = 0; shift < std::strlen(character); ++shift) {
         std::string name(shift, 'a');
         while (name.size() + std::strlen(character) <= 251) {
            name += character;
         }
         name.resize(251, 'a');
         name += ".png";
         SCOPED_TRACE(std::to_string(std::strlen(character)) + "-byte characters after " + std::to_string(shift) +
                      " letters");
         TempFolder folder;
         flushed_names.clear();
         SetImageFileCallsForTests(RecordFlushedName, nullptr);
         std::string reason;
         EXPECT_TRUE(SaveImageFile(folder.File(name), picture.bmp, nullptr, reason)) << reason;
         SetImageFileCallsForTests(nullptr, nullptr);
         ASSERT_EQ(flushed_names.size(), 1u);
         const std::string& temp = flushed_names[0];
         EXPECT_LE(temp.size(), 255u);
         EXPECT_TRUE(IsWholeUtf8(temp)) << temp;
         EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{name});
      }
   }
}

// A symbolic link under the name: the picture saved under it takes the mode
// and owner of the file the link names, as a write through the link would
// find them, never the link's own (every permission bit, and whoever made
// the link); a link to nothing replaces nothing.
struct LinkCase {
   const char* title;
   // The linked file's mode, or 0 for a link to nothing.
   mode_t mode;
   // The link belongs to nobody, the linked file to root.
   bool others_link;
   mode_t mode_after;
};

const LinkCase kLinkCases[] = {
   {"LinkToAPictureGivesItsMode", 0640, false, 0640},
   {"LinkToNothingGivesTheUsualMode", 0, false, 0644},
   {"OthersLinkToRootsPictureGivesRootsOwner", 0640, true, 0640},
};

void PrintTo(const LinkCase& c, std::ostream* os) {
   *os << c.title;
}

class ImageFileSavesUnderALink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ImageFileSavesUnderALink, NeverTakesTheLinksModeOrOwner) {
   const LinkCase c = GetParam();
   ExpectInFreshProcess([c] {
      if (c.others_link && geteuid() != 0) {
         GTEST_SKIP() << "only root can set this case up";
      }
      StartHeadlessAllegro();
      umask(022);
      TempFolder folder;
      const std::string path = folder.File("picture.png");
      if (c.mode != 0) {
         folder.WriteFile("linked.png", kEarlier);
         ASSERT_EQ(chmod(folder.File("linked.png").c_str(), c.mode), 0) << std::strerror(errno);
      }
      ASSERT_EQ(symlink("linked.png", path.c_str()), 0) << std::strerror(errno);
      if (c.others_link) {
         ASSERT_EQ(lchown(path.c_str(), kNobody, kNobody), 0) << std::strerror(errno);
      }
      Picture picture;
      ASSERT_NE(picture.bmp, nullptr);

      std::string reason;
      EXPECT_TRUE(SaveImageFile(path, picture.bmp, nullptr, reason)) << reason;
      EXPECT_TRUE(IsPng(ReadBytes(path)));
      struct stat after{};
      ASSERT_EQ(stat(path.c_str(), &after), 0) << std::strerror(errno);
      EXPECT_EQ(after.st_mode & 07777, c.mode_after);
      EXPECT_EQ(after.st_uid, geteuid());
      EXPECT_EQ(after.st_gid, getegid());
   });
}

INSTANTIATE_TEST_SUITE_P(, ImageFileSavesUnderALink, ::testing::ValuesIn(kLinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.title; });

#if defined(__x86_64__)
const std::uint32_t kThisArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
const std::uint32_t kThisArchitecture = AUDIT_ARCH_AARCH64;
#else
const std::uint32_t kThisArchitecture = 0;
#endif

// Makes the system refuse (EIO) this thread's calls that change a file's
// owner or mode or remove a file; other threads go on as before. A save
// made meanwhile stops at the first change it makes to its temporary file
// and leaves that file as it was made. False when the system has no such
// filter.
bool RefuseOwnerModeAndRemoval() {
   std::vector<sock_filter> filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kThisArchitecture, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
   };
   const std::vector<long> refused = {
      SYS_fchown, SYS_fchownat, SYS_fchmod, SYS_fchmodat, SYS_unlinkat,
#ifdef SYS_fchmodat2
      SYS_fchmodat2,
#endif
#ifdef SYS_unlink
      SYS_unlink,
#endif
   };
   for (const long call : refused) {
      filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1));
      filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO));
   }
   filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
   const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
   return kThisArchitecture != 0 && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
          prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The temporary file that is to replace a private picture is made private:
// others never may read it, not even before it is given the picture's mode,
// whatever the umask. The save is stopped right there, by the system
// refusing the change of owner or mode and the removal that would follow a
// failure.
struct PrivateCase {
   const char* title;
   // The picture belongs to nobody, the saver is root.
   bool others;
   mode_t mode;
};

const PrivateCase kPrivateCases[] = {
   {"SaversOwnPicture", false, 0600},
   {"OthersPictureSavedByRoot", true, 0640},
};

void PrintTo(const PrivateCase& c, std::ostream* os) {
   *os << c.title;
}

class ImageFileTemporary : public ::testing::TestWithParam<PrivateCase> {};

TEST_P(ImageFileTemporary, OfAPrivatePictureIsPrivateFromTheStart) {
   const PrivateCase c = GetParam();
   ExpectInFreshProcess([c] {
      if (c.others && geteuid() != 0) {
         GTEST_SKIP() << "only root can set this case up";
      }
      StartHeadlessAllegro();
      umask(0);
      TempFolder folder;
      const std::string path = folder.File("picture.png");
      folder.WriteFile("picture.png", kEarlier);
      ASSERT_EQ(chmod(path.c_str(), c.mode), 0) << std::strerror(errno);
      if (c.others) {
         ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0) << std::strerror(errno);
      }
      Picture picture;
      ASSERT_NE(picture.bmp, nullptr);

      bool filtered = false;
      int filter_error = 0;
      bool saved = true;
      std::thread saver([&] {
         filtered = RefuseOwnerModeAndRemoval();
         filter_error = errno;
         if (!filtered) {
            return;
         }
         std::string reason;
         saved = SaveImageFile(path, picture.bmp, nullptr, reason);
      });
      saver.join();
      if (!filtered) {
         GTEST_SKIP() << "the system cannot refuse a thread's calls: " << std::strerror(filter_error);
      }
      EXPECT_FALSE(saved);
      EXPECT_EQ(ReadBytes(path), kEarlier);
      const std::vector<std::string> names = NamesIn(folder.Path());
      ASSERT_EQ(names.size(), 2u) << "the temporary file was not left behind";
      const std::string temp = folder.File(names[0] == "picture.png" ? names[1] : names[0]);
      EXPECT_EQ(StatOf(temp).st_mode & 0077, 0u);
   });
}

INSTANTIATE_TEST_SUITE_P(, ImageFileTemporary, ::testing::ValuesIn(kPrivateCases),
                         [](const ::testing::TestParamInfo<PrivateCase>& info) { return info.param.title; });

}  // namespace

// An 8-bit picture given no palette shows in the current palette's colours,
// and is saved in them, opaque, in every type; the PNG saver alone would
// refuse it. A PNG file is read back with libpng, as other programs read it.
TEST_F(ImageFileTest, AnOpaqueSaveOfAnEightBitPictureWithoutAPaletteTakesTheCurrentColours) {
   PALETTE palette;
   for (int i = 0; i < PAL_SIZE; ++i) {
      palette[i] = RGB{0, 0, 0, 0};
   }
   palette[5] = RGB{63, 0, 0, 0};
   palette[9] = RGB{0, 63, 63, 0};
   BITMAP* picture = create_bitmap_ex(8, 2, 1);
   ASSERT_NE(picture, nullptr);
   putpixel(picture, 0, 0, 5);
   putpixel(picture, 1, 0, 9);
   select_palette(palette);
   TempFolder folder;
   for (const char* name : {"picture.png", "picture.tga", "picture.bmp", "picture.pcx"}) {
      SCOPED_TRACE(name);
      const std::string path = folder.File(name);
      std::string reason;
      ASSERT_TRUE(SaveOpaqueImageFile(path, picture, nullptr, reason)) << reason;
      SavedPicture saved;
      ASSERT_TRUE(saved.Load(path)) << saved.error;
      // None of 8 bits: its indices would be read through whatever palette.
      EXPECT_NE(saved.depth, 8);
      const SavedPicture::Pixel red = saved.At(0, 0);
      const SavedPicture::Pixel cyan = saved.At(1, 0);
      EXPECT_EQ(std::vector<int>({red.r, red.g, red.b, red.a}), std::vector<int>({255, 0, 0, 255}));
      EXPECT_EQ(std::vector<int>({cyan.r, cyan.g, cyan.b, cyan.a}), std::vector<int>({0, 255, 255, 255}));
   }
   unselect_palette();
   destroy_bitmap(picture);
}
