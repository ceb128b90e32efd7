# Build-time identity of the program: fixed when the program is built, never read at run time.
set(TESSARIN_PRE_RELEASE "dev")
find_package(Git QUIET)
set(TESSARIN_COMMIT "unknown")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=9 HEAD
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    OUTPUT_VARIABLE git_commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_result)
  if(git_result EQUAL 0 AND git_commit)
    set(TESSARIN_COMMIT ${git_commit})
  endif()
endif()
string(TIMESTAMP TESSARIN_BUILD_DATE "%Y-%m-%d" UTC)
string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" TESSARIN_BUILD_TARGET)
set(TESSARIN_VERSION_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/version.cpp)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/version.cpp.in ${TESSARIN_VERSION_SOURCE} @ONLY)
