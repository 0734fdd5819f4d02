#include "support/FailingFolder.h"

#include <fcntl.h>
#include <sched.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace {

const char kFillerName[] = ".filler";
// Room for a few small pictures once the disk is no longer full.
const char kDiskOptions[] = "size=512k";
// Smaller than any picture file's header.
const rlim_t kSizeLimitBytes = 16;

bool WriteProcFile(const char* path, const std::string& text) {
   const int fd = open(path, O_WRONLY | O_CLOEXEC);
   if (fd < 0) {
      return false;
   }
   const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
   close(fd);
   return written;
}

// Mounts made from here on are seen by this process alone, and vanish with it.
bool EnterOwnMountNamespace(std::string& why_not) {
   if (unshare(CLONE_NEWNS) != 0) {
      // Not root: a user namespace of our own may mount all the same.
      const uid_t uid = getuid();
      const gid_t gid = getgid();
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
         why_not = std::string("no mount namespace: ") + std::strerror(errno);
         return false;
      }
      if (!WriteProcFile("/proc/self/setgroups", "deny") ||
          !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
          !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
         why_not = std::string("no user namespace: ") + std::strerror(errno);
         return false;
      }
   }
   // The root is often shared with the rest of the system: a mount below it
   // would show outside too.
   if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why_not = std::string("mounts stay shared: ") + std::strerror(errno);
      return false;
   }
   return true;
}

// Writes until the disk refuses; true when it refused for want of space.
bool FillUp(const std::string& path) {
   const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
   if (fd < 0) {
      return false;
   }
   const std::string block(4096, 'x');
   while (write(fd, block.data(), block.size()) > 0) {
   }
   // The last block may have gone in short: fill its page to the end.
   while (write(fd, "x", 1) > 0) {
   }
   const bool full = errno == ENOSPC;
   close(fd);
   return full;
}

}  // namespace

void PrintTo(WriteFailure failure, std::ostream* os) {
   *os << WriteFailureName(::testing::TestParamInfo<WriteFailure>(failure, 0));
}

std::string WriteFailureName(const ::testing::TestParamInfo<WriteFailure>& info) {
   switch (info.param) {
      case WriteFailure::kFullDisk:
         return "FullDisk";
      case WriteFailure::kFileSizeLimit:
         return "FileSizeLimit";
      case WriteFailure::kFileSizeLimitWithSignal:
         return "FileSizeLimitWithSignal";
   }
   return "Unknown";
}

FailingFolder::FailingFolder(WriteFailure failure) : failure(failure) {
   if (Path().empty()) {
      return;
   }
   if (failure == WriteFailure::kFullDisk) {
      std::string why_not;
      mounted = MountSmallDisk(why_not);
      if (!mounted) {
         std::printf("note: %s; a file size limit stands in for the full disk\n", why_not.c_str());
         this->failure = WriteFailure::kFileSizeLimit;
      }
   }
   ready = true;
}

FailingFolder::~FailingFolder() {
   Recover();
   if (mounted) {
      umount2(Path().c_str(), MNT_DETACH);
   }
}

bool FailingFolder::MountSmallDisk(std::string& why_not) {
   if (!EnterOwnMountNamespace(why_not)) {
      return false;
   }
   if (mount("tmpfs", Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, kDiskOptions) != 0) {
      why_not = std::string("no tmpfs: ") + std::strerror(errno);
      return false;
   }
   return true;
}

int FailingFolder::Error() const {
   return failure == WriteFailure::kFullDisk ? ENOSPC : EFBIG;
}

void FailingFolder::Fail() {
   if (!ready || failing) {
      return;
   }
   failing = true;
   if (failure == WriteFailure::kFullDisk) {
      EXPECT_TRUE(FillUp(File(kFillerName))) << "the small disk did not fill up";
      return;
   }
   // Ignored, the first write past the limit fails with EFBIG; at its
   // default action it ends the process.
   struct sigaction action{};
   action.sa_handler = failure == WriteFailure::kFileSizeLimit ? SIG_IGN : SIG_DFL;
   sigemptyset(&action.sa_mask);
   sigaction(SIGXFSZ, &action, &old_action);
   getrlimit(RLIMIT_FSIZE, &old_limit);
   rlimit limit = old_limit;
   limit.rlim_cur = kSizeLimitBytes;
   EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0) << std::strerror(errno);
}

void FailingFolder::Recover() {
   if (!failing) {
      return;
   }
   failing = false;
   if (failure == WriteFailure::kFullDisk) {
      std::remove(File(kFillerName).c_str());
      return;
   }
   setrlimit(RLIMIT_FSIZE, &old_limit);
   sigaction(SIGXFSZ, &old_action, nullptr);
}

std::vector<std::string> FailingFolder::Names() const {
   std::vector<std::string> names = NamesIn(Path());
   names.erase(std::remove(names.begin(), names.end(), kFillerName), names.end());
   return names;
}

std::vector<std::string> NamesIn(const std::string& folder) {
   std::vector<std::string> names;
   std::error_code error;
   for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      names.push_back(entry.path().filename().string());
   }
   std::sort(names.begin(), names.end());
   return names;
}

std::string ReadBytes(const std::string& path) {
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool BecomeUnprivilegedUser(const std::string& folder, std::string& why_not) {
   if (geteuid() != 0) {
      return true;
   }
   if (chown(folder.c_str(), kNobody, kNobody) != 0 || setgroups(0, nullptr) != 0 ||
       setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0) {
      why_not = std::string("cannot become the user nobody: ") + std::strerror(errno);
      return false;
   }
   // A change of user makes the process undumpable, which hands its /proc
   // files to root; the tests read /proc/self/fd.
   prctl(PR_SET_DUMPABLE, 1);
   return true;
}

bool NobodyMayReach(const std::string& folder) {
   const std::string above = std::filesystem::path(folder).parent_path().string();
   const pid_t pid = fork();
   if (pid == 0) {
      _exit(setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
                  setresuid(kNobody, kNobody, kNobody) == 0 && access(above.c_str(), X_OK) == 0
               ? 0
               : 1);
   }
   int status = -1;
   return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
