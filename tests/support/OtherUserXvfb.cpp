/*
 * Static locals start the server on the first call only; later calls return the first result.
 */
#include "support/OtherUserXvfb.h"

#include "support/XvfbServer.h"

std::string StartOtherUserXvfb() {
   static XvfbServer server;
   static const std::string why_not = server.StartAsUser("nobody");
   return why_not;
}
