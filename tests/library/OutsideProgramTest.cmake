cmake_minimum_required(VERSION 3.25)
# Builds the README's example as a program outside this tree would: the
# README's cmake block, copied as it stands, becomes CMakeLists.txt beside a
# copy of examples/ButtonAndList.cpp and a link named evaluator/ to this
# project's folder (the layout the block expects), and is configured and
# built in a folder of its own. Then:
# - the build must have made the library's five layers and none of this
#   project's own programs (the evaluator, examples, tests, checks);
# - every object of every library archive the build made must be in the
#   program (the linker's map shows which it took): an object that nothing
#   refers to may still register something before main (topic ids, tables),
#   and an archive linked the ordinary way would lose it;
# - configured with no build type, the build must have none: the library
#   leaves that choice to the program, so no compile command carries the
#   flags of a build type;
# - configured again with CMAKE_CXX_STANDARD=11, every file, the program's
#   own included, must still compile as C++17 (the library's headers need
#   it), and the build must still succeed;
# - the program, started without a display, must fail cleanly: the library's
#   start-up line about Allegro and exit code 1.
#
# Run as cmake -P with:
#   SOURCE_DIR  this project's folder
#   WORK_DIR    a folder of the build tree the test may wipe; it is removed
#               at the end, and at the start in case a run was killed
#   GENERATOR, C_COMPILER, CXX_COMPILER   as in the enclosing build
#   LAUNCHER    a compiler launcher (ccache) or empty
#   AR          the archiver, to list each archive's members
#   JOBS        parallel build jobs

set(failure "")
set(link ${WORK_DIR}/evaluator)

# The link first, on its own: whatever removes the folder must never reach
# into this project through it.
function(remove_work_dir)
  if(IS_SYMLINK ${link})
    file(REMOVE ${link})
  endif()
  file(REMOVE_RECURSE ${WORK_DIR})
endfunction()

# The one ```cmake block of the README, as it stands.
function(readme_cmake_block out_var)
  file(READ ${SOURCE_DIR}/README.md readme)
  set(fence "```cmake\n")
  string(FIND "${readme}" "${fence}" start)
  if(start EQUAL -1)
    set(${out_var} "" PARENT_SCOPE)
    return()
  endif()
  string(LENGTH "${fence}" fence_length)
  math(EXPR start "${start} + ${fence_length}")
  string(SUBSTRING "${readme}" ${start} -1 rest)
  string(FIND "${rest}" "```" end)
  string(SUBSTRING "${rest}" 0 ${end} block)
  string(SUBSTRING "${rest}" ${end} -1 after)
  string(FIND "${after}" "${fence}" second)
  if(NOT second EQUAL -1)
    set(block "")
  endif()
  set(${out_var} "${block}" PARENT_SCOPE)
endfunction()

# Runs a command; on failure sets failure in the caller with its output.
macro(run what timeout)
  execute_process(COMMAND ${ARGN}
    RESULT_VARIABLE run_result OUTPUT_VARIABLE run_output ERROR_VARIABLE run_output
    TIMEOUT ${timeout})
  if(NOT run_result EQUAL 0)
    set(failure "${what} failed (${run_result}):\n${run_output}")
  endif()
endmacro()

# The build's compile commands: sets json_var to the text of
# compile_commands.json and count_var to the number of commands.
function(read_compile_commands build_dir json_var count_var)
  set(path ${build_dir}/compile_commands.json)
  set(count 0)
  set(json "[]")
  if(EXISTS ${path})
    file(READ ${path} json)
    string(JSON count LENGTH "${json}")
  endif()
  set(${json_var} "${json}" PARENT_SCOPE)
  set(${count_var} ${count} PARENT_SCOPE)
endfunction()

# The value of a cache entry of the build, empty when it has none.
function(read_cache_entry build_dir name out_var)
  file(STRINGS ${build_dir}/CMakeCache.txt lines REGEX "^${name}:[A-Z]+=")
  string(REGEX REPLACE "^[^=]*=" "" value "${lines}")
  set(${out_var} "${value}" PARENT_SCOPE)
endfunction()

# Sets failure in the caller when the build, configured with no build type,
# has one: in its cache, or in the flags of a build type on any compile
# command (the library's own files are compiled in its own folder, where a
# build type set there would apply to them alone).
function(check_no_build_type build_dir)
  read_cache_entry(${build_dir} CMAKE_BUILD_TYPE build_type)
  if(NOT build_type STREQUAL "")
    set(failure "configured with no build type, the program's build has the build type ${build_type}" PARENT_SCOPE)
    return()
  endif()
  set(type_flags "")
  foreach(language C CXX)
    foreach(type DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
      read_cache_entry(${build_dir} CMAKE_${language}_FLAGS_${type} flags)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(APPEND type_flags ${flags})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES type_flags)
  if(NOT type_flags)
    set(failure "the build's cache holds no flags for any build type" PARENT_SCOPE)
    return()
  endif()
  read_compile_commands(${build_dir} json count)
  if(count EQUAL 0)
    set(failure "the build wrote no compile commands" PARENT_SCOPE)
    return()
  endif()
  set(typed "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON file GET "${json}" ${i} file)
    string(JSON command GET "${json}" ${i} command)
    separate_arguments(words UNIX_COMMAND "${command}")
    set(found "")
    foreach(flag ${type_flags})
      if(flag IN_LIST words)
        string(APPEND found " ${flag}")
      endif()
    endforeach()
    if(found)
      string(APPEND typed "\n  ${file}:${found}")
    endif()
  endforeach()
  if(typed)
    set(failure "configured with no build type, these compile with the flags of one (${type_flags}):${typed}" PARENT_SCOPE)
  endif()
endfunction()

# C++ standards by their -std= names, oldest first.
set(cxx_standards 98 03 11 0x 14 1y 17 1z 20 2a 23 2b 26 2c)

# Sets failure in the caller unless every C++ file of the build, the program
# among them, compiles as C++17 or later. A command without -std= compiles
# at the compiler's default standard, which CMake measured when it
# configured (CMake leaves the flag out where that default is enough).
function(check_cxx17 build_dir program_source)
  file(GLOB compiler_files ${build_dir}/CMakeFiles/*/CMakeCXXCompiler.cmake)
  list(LENGTH compiler_files compiler_file_count)
  if(NOT compiler_file_count EQUAL 1)
    set(failure "the build should hold one CMakeCXXCompiler.cmake, it holds: ${compiler_files}" PARENT_SCOPE)
    return()
  endif()
  file(STRINGS ${compiler_files} default_line REGEX "^set\\(CMAKE_CXX_STANDARD_COMPUTED_DEFAULT ")
  string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" default_standard "${default_line}")
  list(FIND cxx_standards 17 lowest)
  set(below "")
  set(program_seen OFF)
  read_compile_commands(${build_dir} json count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON file GET "${json}" ${i} file)
      string(JSON command GET "${json}" ${i} command)
      if(NOT file MATCHES "\\.cpp$")
        continue()
      endif()
      if(file STREQUAL program_source)
        set(program_seen ON)
      endif()
      set(standard ${default_standard})
      set(origin "the compiler's default")
      if(command MATCHES "(^| )-std=(c|gnu)\\+\\+([0-9a-z]+)( |$)")
        set(standard ${CMAKE_MATCH_3})
        set(origin "-std=${CMAKE_MATCH_2}++${CMAKE_MATCH_3}")
      endif()
      list(FIND cxx_standards "${standard}" rank)
      if(rank LESS lowest)
        string(APPEND below "\n  ${file}: ${origin} (C++${standard})")
      endif()
    endforeach()
  endif()
  if(NOT program_seen)
    set(failure "the build has no compile command for ${program_source}" PARENT_SCOPE)
  elseif(below)
    set(failure "configured with CMAKE_CXX_STANDARD=11, these compile below C++17:${below}" PARENT_SCOPE)
  endif()
endfunction()

function(build_and_check)
  readme_cmake_block(block)
  if(block STREQUAL "")
    set(failure "README.md must hold exactly one ```cmake block" PARENT_SCOPE)
    return()
  endif()
  string(REGEX MATCH "add_executable\\(([A-Za-z0-9_.+-]+) ButtonAndList\\.cpp\\)" found "${block}")
  if(NOT found)
    set(failure "the README's cmake block must build ButtonAndList.cpp with add_executable:\n${block}" PARENT_SCOPE)
    return()
  endif()
  set(program_name ${CMAKE_MATCH_1})

  file(MAKE_DIRECTORY ${WORK_DIR})
  file(WRITE ${WORK_DIR}/CMakeLists.txt "${block}")
  file(COPY_FILE ${SOURCE_DIR}/examples/ButtonAndList.cpp ${WORK_DIR}/ButtonAndList.cpp)
  file(CREATE_LINK ${SOURCE_DIR} ${link} SYMBOLIC)

  # The linker flags are split at blanks, so the map's path there must have
  # none: it is relative to the folder the program is linked in, the build
  # folder's top (the program is defined there).
  set(map ${WORK_DIR}/build/program.map)
  set(configure ${CMAKE_COMMAND} -S ${WORK_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_EXE_LINKER_FLAGS=-Wl,-Map=program.map -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
  # No build type and no flags from the environment either: the build's
  # flags are then the library's and the program's alone.
  set(environment ${CMAKE_COMMAND} -E env --unset=CMAKE_BUILD_TYPE --unset=CFLAGS --unset=CXXFLAGS)
  if(LAUNCHER)
    list(APPEND configure -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
    # Paths below the folder hash as relative ones, so a later run (or the
    # other build tree) finds the same compiles in the cache.
    list(APPEND environment CCACHE_BASEDIR=${WORK_DIR})
  endif()
  run("configuring the README's cmake block" 300 ${environment} ${configure})
  if(failure)
    set(failure "${failure}" PARENT_SCOPE)
    return()
  endif()
  check_no_build_type(${WORK_DIR}/build)
  if(failure)
    set(failure "${failure}" PARENT_SCOPE)
    return()
  endif()
  run("building the README's cmake block" 900
    ${environment} ${CMAKE_COMMAND} --build ${WORK_DIR}/build --parallel ${JOBS})
  if(failure)
    set(failure "${failure}" PARENT_SCOPE)
    return()
  endif()
  set(program ${WORK_DIR}/build/${program_name})
  if(NOT EXISTS ${program})
    set(failure "the build made no program ${program}" PARENT_SCOPE)
    return()
  endif()

  # The library's five layers and nothing else of this project: the
  # evaluator's own code, its programs, tests and checks are not for others
  # to build.
  file(GLOB_RECURSE archives ${WORK_DIR}/build/*.a)
  set(archive_names "")
  foreach(archive ${archives})
    get_filename_component(archive_name ${archive} NAME)
    list(APPEND archive_names ${archive_name})
  endforeach()
  list(SORT archive_names)
  set(layer_archives libcore_layer.a libdialogs_layer.a libengine_layer.a libviews_layer.a libwidgets_layer.a)
  if(NOT archive_names STREQUAL layer_archives)
    set(failure "the build should make the library's layers (${layer_archives}), it made: ${archive_names}" PARENT_SCOPE)
    return()
  endif()
  file(GLOB_RECURSE unwanted LIST_DIRECTORIES false ${WORK_DIR}/build/evaluator ${WORK_DIR}/build/ButtonAndList
    ${WORK_DIR}/build/*_layer_check ${WORK_DIR}/build/*_tests ${WORK_DIR}/build/*Bench)
  if(unwanted)
    set(failure "the build made programs only this project's own build needs: ${unwanted}" PARENT_SCOPE)
    return()
  endif()
  file(READ ${map} map_text)
  set(missing "")
  foreach(archive ${archives})
    get_filename_component(archive_name ${archive} NAME)
    execute_process(COMMAND ${AR} t ${archive} OUTPUT_VARIABLE members RESULT_VARIABLE listed)
    string(REGEX REPLACE "\n$" "" members "${members}")
    string(REPLACE "\n" ";" members "${members}")
    if(NOT listed EQUAL 0 OR NOT members)
      set(failure "${AR} t ${archive} listed nothing" PARENT_SCOPE)
      return()
    endif()
    foreach(member ${members})
      string(FIND "${map_text}" "${archive_name}(${member})" at)
      if(at EQUAL -1)
        string(APPEND missing "\n  ${archive_name}(${member})")
      endif()
    endforeach()
  endforeach()
  if(missing)
    set(failure "the program lacks these objects of the library:${missing}" PARENT_SCOPE)
    return()
  endif()

  # A program may ask for an older standard; the library's targets raise it
  # to the C++17 their headers need. The same tree again: only what the new
  # setting changes is compiled.
  run("configuring the README's cmake block with CMAKE_CXX_STANDARD=11" 300
    ${environment} ${configure} -DCMAKE_CXX_STANDARD=11)
  if(NOT failure)
    check_cxx17(${WORK_DIR}/build ${WORK_DIR}/ButtonAndList.cpp)
  endif()
  if(NOT failure)
    run("building the README's cmake block with CMAKE_CXX_STANDARD=11" 900
      ${environment} ${CMAKE_COMMAND} --build ${WORK_DIR}/build --parallel ${JOBS})
  endif()
  if(failure)
    set(failure "${failure}" PARENT_SCOPE)
    return()
  endif()

  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ${program}
    RESULT_VARIABLE exit_code OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 30)
  if(NOT exit_code EQUAL 1 OR NOT output MATCHES "### Allegro initialization failed")
    set(failure "without a display the program should log the failed start and exit with 1; it gave ${exit_code}:\n${output}${errors}" PARENT_SCOPE)
  endif()
endfunction()

remove_work_dir()
build_and_check()
remove_work_dir()
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
message(STATUS "The README's cmake block builds the example, whole, outside the tree")
