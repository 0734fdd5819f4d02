cmake_minimum_required(VERSION 3.25)
# Runs scripts/build.sh with --target as a developer would, into a build
# folder of its own, and checks what it built:
# - two --target names, with a cmake option between them: both targets are
#   built (the core layer's archive and one small helper program of the
#   tests), the option reaches cmake, and nothing else is built (no other
#   layer, not the evaluator, no example, no test program, not the other
#   helper program);
# - --target with no name after it: exit status 2 and the script's message,
#   before anything is configured.
#
# Run as cmake -P with:
#   SOURCE_DIR  this project's folder
#   WORK_DIR    a folder of the build tree the test may wipe; it is removed
#               at the end, and at the start in case a run was killed
#   GENERATOR, C_COMPILER, CXX_COMPILER, BUILD_TYPE   as in the enclosing build
#   LAUNCHER    a compiler launcher (ccache) or empty

set(failure "")
set(script ${SOURCE_DIR}/scripts/build.sh)
set(build_dir ${WORK_DIR}/build)

# Runs the script with the arguments given; sets result, output and errors in
# the caller.
macro(run_script timeout)
  execute_process(COMMAND ${environment} ${script} ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors
    TIMEOUT ${timeout})
endmacro()

function(check_targets)
  set(options -G ${GENERATOR} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
  set(environment ${CMAKE_COMMAND} -E env)
  if(LAUNCHER)
    list(APPEND options -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
    # Build paths hash as relative ones, so a later run finds its compiles
    # in the cache.
    list(APPEND environment CCACHE_BASEDIR=${WORK_DIR})
  endif()
  run_script(900 ${build_dir} ${options}
    --target close_window -DEVALUATOR_BUILD_BENCHMARKS=OFF --target core_layer)
  if(NOT result EQUAL 0)
    set(failure "build.sh --target close_window --target core_layer failed (${result}):\n${output}${errors}" PARENT_SCOPE)
    return()
  endif()

  set(missing "")
  foreach(wanted ${build_dir}/libcore_layer.a ${build_dir}/tests/close_window)
    if(NOT EXISTS ${wanted})
      string(APPEND missing " ${wanted}")
    endif()
  endforeach()
  if(missing)
    set(failure "build.sh did not build a target named with --target:${missing}" PARENT_SCOPE)
    return()
  endif()

  # The option given between the two names reached cmake.
  file(STRINGS ${build_dir}/CMakeCache.txt benchmarks REGEX "^EVALUATOR_BUILD_BENCHMARKS:BOOL=")
  if(NOT benchmarks STREQUAL "EVALUATOR_BUILD_BENCHMARKS:BOOL=OFF")
    set(failure "the cmake option given among the --target names did not reach cmake: '${benchmarks}'" PARENT_SCOPE)
    return()
  endif()

  # Nothing else: the core layer is the only archive, and none of the
  # programs the whole build makes is there but the one named.
  file(GLOB_RECURSE archives LIST_DIRECTORIES false ${build_dir}/*.a)
  list(REMOVE_ITEM archives ${build_dir}/libcore_layer.a)
  file(GLOB_RECURSE programs LIST_DIRECTORIES false
    ${build_dir}/evaluator ${build_dir}/ButtonAndList ${build_dir}/MenuAndFileSelector
    ${build_dir}/*_layer_check ${build_dir}/*_tests ${build_dir}/tests/cover_window)
  if(archives OR programs)
    set(failure "build.sh built more than the targets named with --target: ${archives} ${programs}" PARENT_SCOPE)
  endif()
endfunction()

function(check_missing_name)
  set(environment ${CMAKE_COMMAND} -E env)
  set(unconfigured ${WORK_DIR}/unconfigured)
  foreach(arguments "--target" "-DEVALUATOR_BUILD_BENCHMARKS=OFF;--target")
    run_script(60 ${unconfigured} ${arguments})
    if(NOT result EQUAL 2 OR NOT errors MATCHES "--target needs a name")
      set(failure "build.sh DIR ${arguments} should exit with 2 and say that --target needs a name; it gave ${result}:\n${output}${errors}" PARENT_SCOPE)
      return()
    endif()
    if(EXISTS ${unconfigured})
      set(failure "build.sh DIR ${arguments} configured DIR before refusing the missing name" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
check_missing_name()
if(NOT failure)
  check_targets()
endif()
file(REMOVE_RECURSE ${WORK_DIR})
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
message(STATUS "build.sh --target builds the targets named and nothing else")
