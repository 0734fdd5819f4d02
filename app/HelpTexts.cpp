/*
 * Holds the console's help texts as static data. Lines turns one text into the strings printed:
 * the title, a rule of rule_length hyphens, then each body line. CommandListHelp gives the text
 * for a bare "help", and HelpTopics pairs each "help <topic>" command with its text for
 * HandleHelp's prefix match.
 */
#include "app/HelpTexts.h"

std::vector<std::string> HelpText::Lines() const {
   std::vector<std::string> lines;
   // Two more than the body, for the title and the rule.
   lines.reserve(body.size() + 2);
   lines.emplace_back(title);
   // 77 hyphens for the command list, 79 for the other texts.
   lines.emplace_back(static_cast<std::size_t>(rule_length), '-');
   for (const char* line : body) {
      lines.emplace_back(line);
   }
   return lines;
}

namespace {

// The uneven column of "help naming" is how the program has always shown it.
const HelpText command_list{
   "Valid commands",
   77,
   {
      "exit                       : Quit the program",
      "help                       : Display available commands.",
      "help functions             : Display usage for built in functions.",
      "help naming             : Display acceptable naming conventions for",
      "                           : variables and functions.",
      "help order                 : Display evaluation order for statements.",
      "variables                  : Display currently stored variable values.",
      "functions                  : Display currently defined functions.",
      "change_res(width,height)   : Change display to match width and height.",
      "set range(xmin , xmax , ymin , ymax)",
      "                           : Sets the range to show for graphing/plotting.",
      "                           : Default range is x (-10.0,10.0) y (-10.0,10.0).",
      "plot function_name         : Plots specified function using stored ranges.",
      "                           : Specified function must take zero or one variable.",
      "x + y + z                  : Evaluate value of statement.",
      "x = 5.0                    : Assign variable x the value of 5.0.",
      "x =                        : Undefine the variable x.",
      "f([p1],[p2],...) = p1 + p2 : Define new function named f that takes p1 and p2 and",
      "                           : adds them together.",
   },
};

// Shown by "help functions". These lines are text only and do not register or check anything in
// the engine.
const HelpText built_in_functions{
   "Available built in functions are (exp denotes a valid expression) :",
   79,
   {
      "negation          : -exp",
      "ceil              : ceil(exp)",
      "floor             : floor(exp)",
      "sine              : sin(exp)",
      "cosine            : cos(exp)",
      "tangent           : tan(exp)",
      "arcsine           : asin(exp)",
      "arccosine         : acos(exp)",
      "arctangent        : atan(exp)",
      "square root       : sqrt(exp)",
      "absolute value    : fabs(exp)",
      "logarithm base 10 : log10(exp)",
      "natural logarithm : ln(exp)",
      "addition          : a + b",
      "subtraction       : a - b",
      "multiplication    : a * b",
      "division          : a / b",
      "modulus           : fmod(number , divisor)",
      "exponentiation    : a ^ b",
      "                  : pow(base , exponent)",
      "base logarithm    : logb(number , base)",
      "arc tangent 2     : atan2(y,x)",
   },
};

// Shown by "help naming". The two rules are the character sets that ScanName accepts.
const HelpText naming_rules{
   "Rules for naming variables and functions :",
   79,
   {
      "1) Variables may only start with an underscore or with a upper or lower case",
      "   letter.",
      "2) After 1) is satisfied, variables may then contain underscores, numerals, ",
      "   or upper or lower case letters.",
   },
};

// Shown by "help order". This is only a description; nothing here takes part in evaluation.
const HelpText evaluation_order{
   "Evaluation order of statements :",
   79,
   {
      "1) All statements inside parentheses are evaluated first.",
      "2) All function arguments are evaluated next.",
      "3) Now all function calls are evaluated.",
      "4) After that the exponentiation operator ^ is evaluated right to left.",
      "5) All multiplication now takes place, from left to right.",
      "6) Now divisions, from left to right.",
      "7) Finally, addition and subtraction are performed in order from left to right.",
   },
};

}  // namespace

// A reference to a namespace-scope object, valid for the whole run.
const HelpText& CommandListHelp() {
   return command_list;
}

const std::vector<HelpTopic>& HelpTopics() {
   // Built on the first call. No command here is a prefix of another, so the order does not change
   // which text a line selects. A new topic that begins with an existing one would need to come
   // before it.
   static const std::vector<HelpTopic> topics{
      {"help functions", &built_in_functions},
      {"help naming", &naming_rules},
      {"help order", &evaluation_order},
   };
   return topics;
}
