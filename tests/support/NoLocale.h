#ifndef TESTS_SUPPORT_NOLOCALE_H
#define TESTS_SUPPORT_NOLOCALE_H

#include <string>

// Takes LANG, LC_ALL and LC_CTYPE out of the environment for its lifetime, as
// a login shell or a service may start a program, and puts back what was
// there. What reads them (Allegro's start, a copy of the test program) must
// run while it lives.
class NoLocale {
public:
   NoLocale();
   ~NoLocale();
   NoLocale(const NoLocale&) = delete;
   NoLocale& operator=(const NoLocale&) = delete;

private:
   struct Variable {
      const char* name;
      bool was_set;
      std::string value;
   };
   Variable variables[3] = {{"LANG", false, ""}, {"LC_ALL", false, ""}, {"LC_CTYPE", false, ""}};
};

#endif
