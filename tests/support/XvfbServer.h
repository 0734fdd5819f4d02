#ifndef TESTS_SUPPORT_XVFBSERVER_H
#define TESTS_SUPPORT_XVFBSERVER_H

#include <string>
#include <sys/types.h>

// A private Xvfb server for one test: started on a free display number,
// 1024 x 768 x 24, and stopped when the object dies. Start() sets DISPLAY in
// this process, so Allegro and child processes started afterwards use it.
// The server also ends when the thread that started it ends, or the whole
// test process dies without running destructors; start it from the thread
// that uses it (the test's own).
class XvfbServer {
public:
   XvfbServer() = default;
   ~XvfbServer();
   XvfbServer(const XvfbServer&) = delete;
   XvfbServer& operator=(const XvfbServer&) = delete;

   // Returns false when the server did not come up within a few seconds.
   bool Start(const std::string& screen = "1024x768x24");
   // Runs the server as the user named user, as an X server of another user
   // than its clients is run; only root can. Returns an empty string when
   // the server runs, otherwise why it does not (not root, no such user
   // other than root, the server did not come up).
   std::string StartAsUser(const char* user, const std::string& screen = "1024x768x24");
   void Stop();

   // ":N", valid after a successful Start.
   const std::string& Display() const { return display; }

private:
   // Starts the server, as the user uid and gid when as_other_user holds;
   // returns an empty string or why not.
   std::string Launch(const std::string& screen, bool as_other_user, uid_t uid, gid_t gid);

   pid_t pid = -1;
   std::string display;
};

#endif
