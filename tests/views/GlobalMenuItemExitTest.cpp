#include <gtest/gtest.h>

#include <string>

#include "support/ProgramRunner.h"

namespace {

// A program of the library's own kind keeps menu rows with icons as
// globals, gives one of them its icons in main (from files, or copied from
// bitmaps) and returns: it must end with status 0, whatever order its
// globals and the library's die in, after Allegro's own shutdown. The
// sanitizer tree runs the same program built with the sanitizers, where any
// touch of a destroyed registry, or a leak, is a report and a non-zero status.
class ProgramWithAGlobalMenuItem : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(ProgramWithAGlobalMenuItem, EndsCleanlyAfterMain) {
   ExpectProgramEndsCleanly(TOOL_exit_with_global_menu_item, {GetParam(), "."});
}

INSTANTIATE_TEST_SUITE_P(Icons, ProgramWithAGlobalMenuItem, ::testing::Values("files", "bitmaps"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                            return std::string(info.param) == "files" ? "FromFiles" : "FromBitmaps";
                         });
