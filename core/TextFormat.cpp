#include "core/TextFormat.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::string FormatString(const char* fmt, ...) {
   char buffer[1024];
   va_list args;
   va_start(args, fmt);
   va_list retry;
   va_copy(retry, args);
   int needed = vsnprintf(buffer, sizeof(buffer), fmt, args);
   va_end(args);
   std::string result;
   if (needed < 0) {
      result.clear();
   } else if (static_cast<size_t>(needed) < sizeof(buffer)) {
      result.assign(buffer, static_cast<size_t>(needed));
   } else {
      std::vector<char> big(static_cast<size_t>(needed) + 1);
      vsnprintf(big.data(), big.size(), fmt, retry);
      result.assign(big.data(), static_cast<size_t>(needed));
   }
   va_end(retry);
   return result;
}
