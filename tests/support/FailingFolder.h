#ifndef TESTS_SUPPORT_FAILINGFOLDER_H
#define TESTS_SUPPORT_FAILINGFOLDER_H

#include <sys/resource.h>

#include <csignal>
#include <ostream>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

// The names in folder, sorted.
std::vector<std::string> NamesIn(const std::string& folder);
// The whole file at path; empty when it cannot be read.
std::string ReadBytes(const std::string& path);

// How the operating system refuses the writes in a FailingFolder.
enum class WriteFailure {
   // A small tmpfs mounted on the folder in a mount namespace of the
   // process's own (as root, or in a user namespace of its own), then filled
   // up: writes fail with ENOSPC. Where no namespace can be made, the file
   // size limit stands in, and the test says so.
   kFullDisk,
   // The process's file size limit (RLIMIT_FSIZE) lowered to a few bytes,
   // with SIGXFSZ ignored: writes past it fail with EFBIG.
   kFileSizeLimit,
   // The same limit with SIGXFSZ at its default action, as a shell's
   // `ulimit -f` leaves it: a write past the limit ends the process unless
   // the writer keeps the signal away from itself.
   kFileSizeLimitWithSignal,
};

// Names the rows of a test over WriteFailure ("FullDisk", "FileSizeLimit",
// "FileSizeLimitWithSignal").
std::string WriteFailureName(const ::testing::TestParamInfo<WriteFailure>& info);
// Prints the same names in gtest's messages.
void PrintTo(WriteFailure failure, std::ostream* os);

// A temporary folder in which writing really fails, for tests of what a
// failed write leaves behind. It changes the whole process (its mounts, its
// limits), so tests make it only inside ExpectInFreshProcess. Files put there
// before Fail() stay readable; after Recover() writing works again.
class FailingFolder {
public:
   explicit FailingFolder(WriteFailure failure);
   ~FailingFolder();
   FailingFolder(const FailingFolder&) = delete;
   FailingFolder& operator=(const FailingFolder&) = delete;

   // False (with a test failure) when the folder could not be made.
   bool Ready() const { return ready; }
   const std::string& Path() const { return folder.Path(); }
   std::string File(const std::string& name) const { return folder.File(name); }
   void Write(const std::string& name, const std::string& bytes) const { folder.WriteFile(name, bytes); }
   std::string Read(const std::string& name) const { return ReadBytes(File(name)); }
   // The error a refused write gives: ENOSPC or EFBIG.
   int Error() const;

   void Fail();
   void Recover();

   // The names in the folder, sorted, without the file that fills the disk.
   std::vector<std::string> Names() const;

private:
   TempFolder folder;
   WriteFailure failure;
   bool ready = false;
   bool mounted = false;
   bool failing = false;
   rlimit old_limit{};
   struct sigaction old_action{};

   bool MountSmallDisk(std::string& why_not);
};

// The user and group nobody, whom BecomeUnprivilegedUser makes of root.
const unsigned kNobody = 65534;

// Makes this process an unprivileged user for the rest of its life, so that
// the system's permission checks apply to it: started as root, it becomes
// the user nobody, after handing it folder; started as another user, it is
// one already and nothing changes. Only inside ExpectInFreshProcess, and the
// process never goes back to its working directory afterwards: the user
// nobody may not enter it (a clone in root's home folder), and a failed
// change there would throw. False (with the reason) when it cannot.
bool BecomeUnprivilegedUser(const std::string& folder, std::string& why_not);

// Whether the user nobody may reach folder (not enter it: it is handed to
// nobody to be entered), through every folder above it. A temporary folder
// of root's own (mode 0700) keeps nobody out, and a test that needs nobody
// there reports itself skipped.
bool NobodyMayReach(const std::string& folder);

#endif
