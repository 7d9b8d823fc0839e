# Writes OUT, the version text of the build: the project's version, and the checkout's
# `git describe` when built from one. Run at every build (cmake -P); the file changes only
# when the text does, so an unchanged checkout rebuilds nothing.
#   cmake -DSOURCE_DIR=... -DOUT=... -DVERSION=... -P version.cmake
set(text "${VERSION}")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=10
    OUTPUT_VARIABLE described RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  # Kept to the characters a version shows, so that the text needs no escaping anywhere.
  string(REGEX REPLACE "[^A-Za-z0-9._+-]" "" described "${described}")
  if(NOT failed AND described)
    set(text "${VERSION} (git ${described})")
  endif()
endif()
file(WRITE "${OUT}.new" "// Made by cmake/version.cmake at build time.\n#include \"app/version.h\"\n\nconst char* QV::App::VersionText() { return \"${text}\"; }\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
