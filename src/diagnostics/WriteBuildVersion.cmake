# Writes the commit the build is made from into OUTPUT (the text resource Orbel/buildVersion of
# the generated resources), rewriting it only when it changed so that nothing rebuilds for
# nothing. Outside a git checkout (or without git) the file is removed and the debug menu's
# build line stays empty.
#   cmake -DSOURCE_DIR=<checkout> -DOUTPUT=<file> -P WriteBuildVersion.cmake
if(NOT SOURCE_DIR OR NOT OUTPUT)
  message(FATAL_ERROR "WriteBuildVersion.cmake needs SOURCE_DIR and OUTPUT")
endif()
find_package(Git QUIET)
set(commit "")
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(commit "")
  endif()
endif()
if(commit STREQUAL "")
  file(REMOVE "${OUTPUT}")
  return()
endif()
set(text "${commit}\n")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
