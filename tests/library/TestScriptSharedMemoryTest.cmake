cmake_minimum_required(VERSION 3.25)
# Runs a copy of scripts/test.sh whose set-up, builds and ctest are stand-ins
# (each ctest run prints a passing summary and runs leave_segment or
# hold_segment), and checks its verdict on shared memory:
# - a segment left by a program that has ended fails the run: exit status 1,
#   the segment's id in the summary, "shared memory" among the failed parts,
#   and the tests' closing line unchanged;
# - a segment marked for removal (gone with its program) and one that was
#   there before the run are not counted;
# - nor is one that nobody has attached whose program still runs when the
#   run ends: that program may yet remove it.
# Other programs on the machine may leave segments while this runs, so the
# checks look at the ids this test made.
#
# Run as cmake -P with:
#   SOURCE_DIR     this project's folder
#   WORK_DIR       a folder of the build tree the test may wipe; removed at
#                  the end, and at the start in case a run was killed
#   LEAVE_SEGMENT  the leave_segment helper program
#   HOLD_SEGMENT   the hold_segment helper program

set(failure "")
set(root "${WORK_DIR}/project")
set(made "${WORK_DIR}/made")
set(held "${WORK_DIR}/held")
set(keep "${WORK_DIR}/keep")

if(NOT EXISTS /proc/sysvipc/shm)
  message("skipped: the kernel lists no System V shared memory here")
  return()
endif()

function(remove_segments)
  foreach(id ${ARGN})
    execute_process(COMMAND ipcrm -m ${id} OUTPUT_QUIET ERROR_QUIET)
  endforeach()
endfunction()

# Makes a copy of test.sh beside stand-ins that do nothing but what the
# stand-in ctest is told by STAND_IN.
function(make_project)
  file(REMOVE_RECURSE "${WORK_DIR}")
  file(MAKE_DIRECTORY "${root}/scripts" "${WORK_DIR}/bin")
  file(COPY "${SOURCE_DIR}/scripts/test.sh" DESTINATION "${root}/scripts")
  foreach(stand_in setup.sh build.sh)
    file(WRITE "${root}/scripts/${stand_in}" "#!/bin/sh\nexit 0\n")
  endforeach()
  file(WRITE "${WORK_DIR}/bin/ctest"
    "#!/bin/sh\n"
    "case \"$STAND_IN\" in\n"
    "  leave) \"$LEAVE_SEGMENT\" >>\"$MADE\" ;;\n"
    "  marked) \"$LEAVE_SEGMENT\" marked >>\"$MADE\" ;;\n"
    "  held) \"$HOLD_SEGMENT\" \"$KEEP\" >>\"$HELD\" ;;\n"
    "esac\n"
    "echo '100% tests passed, 0 tests failed out of 3'\n")
  file(CHMOD "${root}/scripts/setup.sh" "${root}/scripts/build.sh" "${WORK_DIR}/bin/ctest"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

# Runs the copy with the stand-in told what; sets result, output and the ids
# the stand-in made in the caller.
macro(run_test_script what)
  file(REMOVE "${made}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK_DIR}/bin:$ENV{PATH}" STAND_IN=${what}
      "LEAVE_SEGMENT=${LEAVE_SEGMENT}" "MADE=${made}" "HOLD_SEGMENT=${HOLD_SEGMENT}" "HELD=${held}"
      "KEEP=${keep}" bash "${root}/scripts/test.sh"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 120)
  set(ids "")
  if(EXISTS "${made}")
    file(STRINGS "${made}" ids)
  endif()
endmacro()

function(check_left_segment_fails)
  run_test_script(leave)
  remove_segments(${ids})
  list(LENGTH ids count)
  if(NOT count EQUAL 4)
    set(failure "the stand-in ctest made ${count} segments, not one for each of the 4 parts:\n${output}" PARENT_SCOPE)
    return()
  endif()
  if(NOT result EQUAL 1)
    set(failure "a run that left segments ended with status ${result}:\n${output}" PARENT_SCOPE)
    return()
  endif()
  if(NOT output MATCHES "\nshared memory: the run left segments behind: ([0-9 ]+) \\(")
    set(failure "the summary lists no segment left behind:\n${output}" PARENT_SCOPE)
    return()
  endif()
  set(listed " ${CMAKE_MATCH_1} ")
  foreach(id ${ids})
    if(NOT listed MATCHES " ${id} ")
      set(failure "the summary does not list segment ${id} as left behind:\n${output}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if(NOT output MATCHES "\nFailed parts: \\[shared memory\\]\n")
    set(failure "the shared memory is not among the failed parts:\n${output}" PARENT_SCOPE)
  elseif(NOT output MATCHES "\n100% tests passed, 0 tests failed out of 12 \\(all parts\\)\n")
    set(failure "the tests' closing line changed:\n${output}" PARENT_SCOPE)
  endif()
endfunction()

# Sets failure in the caller when the run's summary, in output, has no line
# about shared memory or counts one of the segments ids (each of them what
# says) as left behind, or when a run it says left nothing ended with a
# status other than 0 (in result).
function(expect_not_counted what)
  if(NOT output MATCHES "\nshared memory: ([^\n]*)\n")
    set(failure "the summary has no line about shared memory:\n${output}" PARENT_SCOPE)
    return()
  endif()
  set(verdict "${CMAKE_MATCH_1}")
  foreach(id ${ARGN})
    if(verdict MATCHES "[: ]${id}[ (]")
      set(failure "segment ${id}, ${what}, is counted as left behind:\n${output}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if(verdict STREQUAL "no segment left behind" AND NOT result EQUAL 0)
    set(failure "a run that left nothing ended with status ${result}:\n${output}" PARENT_SCOPE)
  endif()
endfunction()

function(check_marked_and_earlier_segments_pass)
  execute_process(COMMAND "${LEAVE_SEGMENT}" OUTPUT_VARIABLE earlier OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE made_earlier)
  if(NOT made_earlier EQUAL 0)
    set(failure "leave_segment could not make a segment" PARENT_SCOPE)
    return()
  endif()
  run_test_script(marked)
  remove_segments(${earlier} ${ids})
  expect_not_counted("there before the run or marked for removal" ${earlier} ${ids})
  set(failure "${failure}" PARENT_SCOPE)
endfunction()

# The ids of the segments in /proc/sysvipc/shm, in the variable named out.
function(listed_segments out)
  file(STRINGS /proc/sysvipc/shm lines)
  set(ids "")
  foreach(line ${lines})
    if(line MATCHES "^ *-?[0-9]+ +([0-9]+) ")
      list(APPEND ids ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} "${ids}" PARENT_SCOPE)
endfunction()

# Waits up to about five seconds until none of the ids is listed; sets
# still_listed in the caller to those that are.
function(wait_until_segments_gone)
  foreach(try RANGE 50)
    listed_segments(listed)
    set(left "")
    foreach(id ${ARGN})
      if(id IN_LIST listed)
        list(APPEND left ${id})
      endif()
    endforeach()
    if(left STREQUAL "")
      break()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.1)
  endforeach()
  set(still_listed "${left}" PARENT_SCOPE)
endfunction()

# Lets the holders that the stand-in started go: each removes its segment and
# ends once the file it watches is gone. One that has not is asked to end by
# its process id (checked to be a holder still, not a process that took its
# id over), and a segment that is still there after all is removed here.
function(release_held_segments)
  file(REMOVE "${keep}")
  if(NOT EXISTS "${held}")
    return()
  endif()
  file(STRINGS "${held}" lines)
  set(ids "")
  set(holders "")
  foreach(line ${lines})
    if(line MATCHES "^([0-9]+) ([0-9]+)$")
      list(APPEND ids ${CMAKE_MATCH_1})
      list(APPEND holders ${CMAKE_MATCH_2})
    endif()
  endforeach()
  wait_until_segments_gone(${ids})
  if(NOT still_listed STREQUAL "")
    foreach(pid ${holders})
      if(EXISTS "/proc/${pid}/cmdline")
        file(READ "/proc/${pid}/cmdline" command_line)
        if(command_line MATCHES "hold_segment")
          execute_process(COMMAND kill -TERM ${pid} OUTPUT_QUIET ERROR_QUIET)
        endif()
      endif()
    endforeach()
    wait_until_segments_gone(${still_listed})
    remove_segments(${still_listed})
  endif()
endfunction()

function(check_segment_of_a_running_program_passes)
  file(WRITE "${keep}" "")
  file(REMOVE "${held}")
  run_test_script(held)
  set(held_ids "")
  if(EXISTS "${held}")
    file(STRINGS "${held}" lines)
    foreach(line ${lines})
      if(line MATCHES "^([0-9]+) ([0-9]+)$")
        list(APPEND held_ids ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endif()
  # The holders must still be running when test.sh has looked, or this
  # proves nothing.
  listed_segments(listed_after)
  release_held_segments()
  list(LENGTH held_ids count)
  if(NOT count EQUAL 4)
    set(failure "the stand-in ctest held ${count} segments, not one for each of the 4 parts:\n${output}" PARENT_SCOPE)
    return()
  endif()
  foreach(id ${held_ids})
    if(NOT id IN_LIST listed_after)
      set(failure "segment ${id} was gone before test.sh ended, so its check proves nothing:\n${output}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  expect_not_counted("held by a program still running" ${held_ids})
  set(failure "${failure}" PARENT_SCOPE)
endfunction()

make_project()
check_left_segment_fails()
if(NOT failure)
  check_marked_and_earlier_segments_pass()
endif()
if(NOT failure)
  check_segment_of_a_running_program_passes()
endif()
release_held_segments()
file(REMOVE_RECURSE "${WORK_DIR}")
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
message(STATUS "test.sh fails a run that leaves shared memory behind and only then")
