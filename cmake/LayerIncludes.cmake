# evaluator_check_includes(<target> "<allowed layers>" <folder>...)
#
# Adds <target>, which scans every header and source under the folders at
# build time and fails when one includes a header of a layer that is not in
# the allowed list ("#include "views/..." from widgets/, say). Folders that
# are not layers (support/, gtest/) are not checked. A file of a layer that
# has folders of its own (EVALUATOR_FOLDERS_<layer>, lowest first) also
# fails on a header of its layer in a later folder: "core/pictures/..." from
# core/ itself or from core/files/, say. The scan reruns whenever one of the
# files changes.
set(EVALUATOR_LAYER_INCLUDE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ScanLayerIncludes.cmake)

function(evaluator_check_includes target allowed)
  set(files "")
  foreach(folder ${ARGN})
    file(GLOB_RECURSE folder_files CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.cpp)
    list(APPEND files ${folder_files})
  endforeach()
  set(settings ${CMAKE_CURRENT_BINARY_DIR}/${target}.cmake)
  file(WRITE ${settings}
    "set(LAYERS \"${EVALUATOR_LAYERS}\")\n"
    "set(ALLOWED \"${allowed}\")\n"
    "set(FILES \"${files}\")\n"
    "set(ROOT \"${PROJECT_SOURCE_DIR}\")\n")
  foreach(layer IN LISTS EVALUATOR_LAYERS)
    if(DEFINED EVALUATOR_FOLDERS_${layer})
      file(APPEND ${settings} "set(FOLDERS_${layer} \"${EVALUATOR_FOLDERS_${layer}}\")\n")
    endif()
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -D SETTINGS=${settings} -P ${EVALUATOR_LAYER_INCLUDE_SCRIPT}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${files} ${settings} ${EVALUATOR_LAYER_INCLUDE_SCRIPT}
    COMMENT "Checking that ${target} uses no higher layer or later folder"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${stamp})
endfunction()
