# The build's include scan (cmake/ScanLayerIncludes.cmake) over a small tree
# of its own: a layer with a base and three folders in order, and a layer
# above it. Each case is one file and what it includes; the scan must pass it
# or fail it as the case says. Quick: it compiles nothing.
#   cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch folder> -P this file
cmake_minimum_required(VERSION 3.25)

set(scan ${SOURCE_DIR}/cmake/ScanLayerIncludes.cmake)
# A space in the path, as a user's checkout may have.
set(root "${WORK_DIR}/include scan")
file(REMOVE_RECURSE "${root}")

# name | file, from the tree's top | its include lines, "@"-separated | pass or fail
set(cases
  "base uses base|core/Base.cpp|#include \"core/Base.h\"|pass"
  "folder uses base and earlier folders|core/pictures/Reader.cpp|#include \"core/Base.h\"@#include \"core/files/Entry.h\"@#include \"core/pictures/Reader.h\"|pass"
  "header named from its own folder|core/pictures/Reader.cpp|#include \"Reader.h\"|pass"
  "base uses a folder|core/Base.cpp|#include \"core/pictures/Reader.h\"|fail"
  "earlier folder uses a later one|core/files/Entry.cpp|#include \"core/pictures/Reader.h\"|fail"
  "later folder named from beside it|core/files/Entry.cpp|#include \"../loading/Loader.h\"|fail"
  "folder outside the order|core/stray/Stray.cpp|#include \"core/Base.h\"|fail"
  "include of a folder outside the order|core/loading/Loader.cpp|#include \"core/stray/Stray.h\"|fail"
  "base uses a higher layer|core/Base.cpp|#include \"widgets/Widget.h\"|fail"
  "higher layer uses any folder|widgets/Widget.cpp|#include \"core/loading/Loader.h\"|pass"
  "a test uses any folder|tests/core/BaseTest.cpp|#include \"core/loading/Loader.h\"@#include \"core/Base.h\"|pass"
)

# Every header a case names exists, so that one named from beside its
# includer is found where it lies.
foreach(header core/Base.h core/files/Entry.h core/pictures/Reader.h core/loading/Loader.h
               core/stray/Stray.h widgets/Widget.h)
  file(WRITE "${root}/${header}" "// ${header}\n")
endforeach()

set(failures "")
set(number 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 lines)
  list(GET fields 3 expected)
  string(REPLACE "@" "\n" text "${lines}")
  file(WRITE "${root}/${file}" "${text}\n")

  # The layer of the file may include itself and the layers below it.
  if(file MATCHES "^widgets/")
    set(allowed "core;widgets")
  else()
    set(allowed "core")
  endif()
  math(EXPR number "${number} + 1")
  set(settings "${WORK_DIR}/case${number}.cmake")
  file(WRITE "${settings}"
    "set(LAYERS \"core;widgets\")\n"
    "set(ALLOWED \"${allowed}\")\n"
    "set(FILES \"${root}/${file}\")\n"
    "set(ROOT \"${root}\")\n"
    "set(FOLDERS_core \"files;pictures;loading\")\n")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DSETTINGS=${settings}" -P ${scan}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    set(outcome pass)
  else()
    set(outcome fail)
  endif()
  if(NOT outcome STREQUAL expected)
    string(APPEND failures "\n  ${name} (${file}): the scan should ${expected}, it did ${outcome}:\n${output}")
  elseif(outcome STREQUAL fail AND NOT output MATCHES "${file}")
    string(APPEND failures "\n  ${name}: the scan failed without naming ${file}:\n${output}")
  endif()
  file(REMOVE "${root}/${file}")
  # Restore a header the case wrote over.
  if(file MATCHES "\\.h$")
    file(WRITE "${root}/${file}" "// ${file}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The include scan judged these cases wrongly:${failures}")
endif()
file(REMOVE_RECURSE "${root}")
