#include "support/XvfbServer.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Whether the server still takes connections on its local socket. Only a
// connect, never a write: Xlib would write to a server that dies under it,
// and the SIGPIPE (or its I/O error handler's exit) would end this test
// instead of answering the question.
bool DisplayAnswers(const std::string& display) {
   const std::string path = "/tmp/.X11-unix/X" + display.substr(1);
   sockaddr_un address{};
   address.sun_family = AF_UNIX;
   if (path.size() >= sizeof(address.sun_path)) {
      return false;
   }
   std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
   const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
   if (s < 0) {
      return false;
   }
   const bool answers = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
   close(s);
   return answers;
}

}  // namespace

// The test support's own servers: a test killed by its time limit runs no
// destructor, and its server must not stay behind.
TEST(XvfbServer, EndsWhenTheTestThatStartedItIsKilled) {
   int fds[2];
   ASSERT_EQ(pipe(fds), 0);
   pid_t test = fork();
   ASSERT_GE(test, 0);
   if (test == 0) {
      close(fds[0]);
      XvfbServer server;
      std::string line = (server.Start() ? server.Display() : std::string()) + "\n";
      if (write(fds[1], line.data(), line.size()) < 0) {
         _exit(1);
      }
      kill(getpid(), SIGKILL);
   }
   close(fds[1]);
   std::string display;
   char c;
   while (read(fds[0], &c, 1) == 1 && c != '\n') {
      display += c;
   }
   close(fds[0]);
   int status = 0;
   waitpid(test, &status, 0);
   ASSERT_TRUE(WIFSIGNALED(status));
   ASSERT_FALSE(display.empty()) << "the server did not start";

   bool answers = true;
   const auto start = std::chrono::steady_clock::now();
   while (answers && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      answers = DisplayAnswers(display);
      if (answers) {
         std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
   }
   EXPECT_FALSE(answers) << "the server on " << display << " outlived its test";
   if (answers) {
      // Do not leave it running for the rest of the suite.
      std::ifstream lock("/tmp/.X" + display.substr(1) + "-lock");
      pid_t server = 0;
      if (lock >> server && server > 0) {
         kill(server, SIGTERM);
      }
   }
}

// Whoever waits for the end of a pipe the test holds (a death test's parent
// for the status its child sends, ctest for a test's output) must not wait
// for the server too: the server takes none of the test's descriptors.
TEST(XvfbServer, HoldsNoDescriptorOfTheTest) {
   int fds[2];
   ASSERT_EQ(pipe(fds), 0);
   XvfbServer server;
   const bool started = server.Start();
   close(fds[1]);
   ASSERT_TRUE(started) << "the server did not start";
   pollfd end{fds[0], POLLIN, 0};
   EXPECT_EQ(poll(&end, 1, 0), 1);
   EXPECT_TRUE(end.revents & POLLHUP) << "the server holds the test's end of the pipe";
   close(fds[0]);
}
