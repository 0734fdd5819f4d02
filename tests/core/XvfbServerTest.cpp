#include "support/XvfbServer.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its headers.
#include <X11/Xlib.h>

namespace {

bool DisplayAnswers(const std::string& display) {
   Display* d = XOpenDisplay(display.c_str());
   if (!d) {
      return false;
   }
   XCloseDisplay(d);
   return true;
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
