/*
 * Starts one shared Xvfb on the first call; later calls return that first result.
 */
#include "support/SharedXvfb.h"

#include "support/XvfbServer.h"

bool StartSharedXvfb() {
   static XvfbServer server;
   static bool started = server.Start();
   return started;
}
