#ifndef APP_HELPTEXTS_H
#define APP_HELPTEXTS_H

#include <string>
#include <vector>

// One help text of the console: a title, a rule of hyphens under it, then
// its body lines.
struct HelpText {
   const char* title;
   int rule_length;
   std::vector<const char*> body;

   // Every line in the order printed, the rule included.
   std::vector<std::string> Lines() const;
};

// What "help" alone prints.
const HelpText& CommandListHelp();

// The texts "help <topic>" selects; the line is compared by prefix with each
// command in this order and the first match wins.
struct HelpTopic {
   const char* command;
   const HelpText* text;
};
const std::vector<HelpTopic>& HelpTopics();

#endif
