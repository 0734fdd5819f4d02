cmake_minimum_required(VERSION 3.25)
# Run by evaluator_check_includes: cmake -D SETTINGS=<file> -P this script.
# SETTINGS sets LAYERS (all layer folders), ALLOWED (those the files may
# include from) and FILES.
include(${SETTINGS})
set(faults "")
foreach(file IN LISTS FILES)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z_]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z_]+)/.*" "\\1" folder "${line}")
    if(folder IN_LIST LAYERS AND NOT folder IN_LIST ALLOWED)
      string(STRIP "${line}" line)
      string(APPEND faults "\n  ${file}: ${line}")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "A layer may use only the layers below it (${ALLOWED}); these includes reach higher:${faults}")
endif()
