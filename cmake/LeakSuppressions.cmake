# Built with the sanitizers, every program of this build carries the leak
# suppressions of tests/lsan.supp in itself: LeakSanitizer takes them from
# the function __lsan_default_suppressions, which is compiled from the file.
# A suppressions file named in LSAN_OPTIONS instead is read only when the
# program ends, and by then a test may have become a user who cannot read it
# (a clone inside a private folder); nor may its path hold a blank there.
#
# evaluator_carry_leak_suppressions(<source folder>) gives them to every
# program defined in that folder and the folders below it. Call it once all
# are defined.

set(evaluator_leak_suppressions_file ${PROJECT_SOURCE_DIR}/tests/lsan.supp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${evaluator_leak_suppressions_file})
file(STRINGS ${evaluator_leak_suppressions_file} evaluator_leak_suppressions REGEX "^[^#]")
set(evaluator_leak_suppressions_text "")
foreach(line IN LISTS evaluator_leak_suppressions)
  string(STRIP "${line}" line)
  if(line)
    string(REPLACE "\\" "\\\\" line "${line}")
    string(REPLACE "\"" "\\\"" line "${line}")
    string(APPEND evaluator_leak_suppressions_text "\n      \"${line}\\n\"")
  endif()
endforeach()
# Written only when it changes, so that nothing is linked again for nothing.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/leak_suppressions.cpp CONTENT
"// Made by CMake from tests/lsan.supp.
#include <sanitizer/lsan_interface.h>

extern \"C\" const char* __lsan_default_suppressions() {
   return \"\"@evaluator_leak_suppressions_text@;
}
" @ONLY)
add_library(evaluator_leak_suppressions OBJECT ${PROJECT_BINARY_DIR}/leak_suppressions.cpp)

function(evaluator_carry_leak_suppressions folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE evaluator_leak_suppressions)
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    evaluator_carry_leak_suppressions(${subfolder})
  endforeach()
endfunction()
