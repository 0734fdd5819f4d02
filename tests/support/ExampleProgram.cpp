/*
 * Checks that the README quotes each example program byte for byte, and that a close request sent
 * to its window ends the program with exit code 0.
 */
#include "support/ExampleProgram.h"

#include <fstream>
#include <sstream>

#include "support/Command.h"

namespace {

std::string FileText(const std::string& path) {
   // A file that cannot be opened gives empty text, which QuotesWhole reports as unreadable.
   std::ifstream file(path, std::ios::binary);
   std::ostringstream text;
   text << file.rdbuf();
   return text.str();
}

}  // namespace

::testing::AssertionResult QuotesWhole(const std::string& readme_path, const std::string& program_path) {
   const std::string program = FileText(program_path);
   if (program.empty()) {
      return ::testing::AssertionFailure() << program_path << " cannot be read";
   }
   // The program must follow the opening line directly and end just before the closing fence, so
   // its text has to end with a newline to match.
   if (FileText(readme_path).find("```cpp\n" + program + "```\n") == std::string::npos) {
      return ::testing::AssertionFailure() << readme_path << " must quote " << program_path
                                           << " exactly, in a cpp block";
   }
   return ::testing::AssertionSuccess();
}

bool RequestWindowClose(const std::string& close_tool, const std::string& title) {
   // Only an exit status of 0 from the tool counts as sent.
   return RunCommand({close_tool, title, "10"}) == 0;
}

::testing::AssertionResult CloseRequestEndsTheProgram(ProgramRunner& runner, const std::string& close_tool,
                                                      const std::string& title) {
   if (!RequestWindowClose(close_tool, title)) {
      return ::testing::AssertionFailure() << "the close request could not be sent to " << title;
   }
   // A timeout is reported first; the exit code is looked at only for a program that ended within
   // the 10 s.
   const ProgramResult result = runner.Finish(10);
   if (result.timed_out) {
      return ::testing::AssertionFailure() << "the close request did not end the program";
   }
   if (result.exit_code != 0) {
      return ::testing::AssertionFailure() << "exit code " << result.exit_code << ": " << result.errors;
   }
   return ::testing::AssertionSuccess();
}
