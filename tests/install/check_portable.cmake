# The installed folder works wherever it is copied: the copy starts and keeps its own files.
string(RANDOM LENGTH 8 _tag)
set(first "${BUILD_DIR}/portable-a-${_tag}")
set(moved "${BUILD_DIR}/portable-b-${_tag}/elsewhere")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${first}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
file(COPY "${first}/" DESTINATION "${moved}")
file(REMOVE_RECURSE "${first}")
foreach(f Valutiva valutiva-archive unins000.dll Guida.pdf valutiva.desktop valutiva.svg)
  if(NOT EXISTS "${moved}/${f}")
    message(FATAL_ERROR "missing in the copied folder: ${f}")
  endif()
endforeach()
# Started from the copy, the program shows its password screen and waits: still running
# after a few seconds (ended by timeout) means it started.
execute_process(COMMAND timeout 4 "${moved}/Valutiva"
                WORKING_DIRECTORY /
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
file(REMOVE_RECURSE "${BUILD_DIR}/portable-b-${_tag}")
if(NOT rc EQUAL 124)
  message(FATAL_ERROR "the copied program did not keep running: exit ${rc}")
endif()
message(STATUS "copied folder starts")
