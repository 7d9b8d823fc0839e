# The browser build, included by the top CMakeLists.txt under emcmake. The libraries come
# from web/build-deps.sh (PZ_WEB_DEPS, its prefix) as imported static archives named by
# their paths: emscripten takes bare -lSDL2 and the like for its own ports, which it
# would download. The game's targets are the desktop's (src/CMakeLists.txt); the page's
# program is pizzasling_web, written with the page's files into PZ_WEB_OUT.
set(PZ_WEB_DEPS "" CACHE PATH "The prefix web/build-deps.sh printed")
set(PZ_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page goes")
if(NOT EXISTS "${PZ_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "PZ_WEB_DEPS (${PZ_WEB_DEPS}) holds no libraries: run web/build-deps.sh")
endif()

# Threads as on the desktop (the service stand-ins, the picture workers), so every object
# is built for shared memory; exceptions as on the desktop.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# The routines' symmetric transfer needs the tail calls of WebAssembly (every current browser).
add_compile_options(-pthread -fexceptions -mtail-call -Wall -Wextra -Wno-unused-parameter
                    -Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -fexceptions)

function(pz_web_archive target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${PZ_WEB_DEPS}/lib/${file}"
                        INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()
set(inc "${PZ_WEB_DEPS}/include")
pz_web_archive(SDL2::SDL2 libSDL2.a "${inc}/SDL2;${inc}")
pz_web_archive(pz_web_freetype libfreetype.a "${inc}/freetype2")
pz_web_archive(SDL2_image::SDL2_image libSDL2_image.a "${inc}/SDL2")
pz_web_archive(SDL2_ttf::SDL2_ttf libSDL2_ttf.a "${inc}/SDL2")
set_property(TARGET SDL2_ttf::SDL2_ttf PROPERTY INTERFACE_LINK_LIBRARIES pz_web_freetype)
pz_web_archive(SDL2_mixer::SDL2_mixer libSDL2_mixer.a "${inc}/SDL2")
pz_web_archive(box2d::box2d libbox2d.a "${inc}")
pz_web_archive(SQLite::SQLite3 libsqlite3.a "${inc}")
pz_web_archive(PkgConfig::IMGUI libimgui.a "${inc}/imgui;${inc}/imgui/backends")
# Header-only: Debian's copy (nlohmann-json3-dev), copied to an include path of its own
# (the machine's /usr/include would bring its C library's headers too).
file(COPY /usr/include/nlohmann DESTINATION "${CMAKE_BINARY_DIR}/json")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_BINARY_DIR}/json")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The browser's own: URLs go through its fetch, fonts come with the page.
add_library(CURL::libcurl INTERFACE IMPORTED GLOBAL)
add_library(Fontconfig::Fontconfig INTERFACE IMPORTED GLOBAL)

include(cmake/pz.cmake)
add_subdirectory(src)

# The designer data as packed for the browser (sounds as Ogg Vorbis, see pack-resources.sh).
file(GLOB_RECURSE pz_resource_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/*")
set(pz_web_resources "${CMAKE_BINARY_DIR}/resources")
add_custom_command(OUTPUT "${pz_web_resources}/.packed"
  COMMAND "${CMAKE_SOURCE_DIR}/web/pack-resources.sh" "${CMAKE_SOURCE_DIR}/resources" "${pz_web_resources}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${pz_web_resources}/.packed"
  DEPENDS ${pz_resource_files} "${CMAKE_SOURCE_DIR}/web/pack-resources.sh" VERBATIM)
add_custom_target(pz_web_resources DEPENDS "${pz_web_resources}/.packed")

add_executable(pizzasling_web src/app/web/web_main.cpp)
add_dependencies(pizzasling_web pz_web_resources)
target_link_libraries(pizzasling_web PRIVATE pz_app SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf)
set_target_properties(pizzasling_web PROPERTIES OUTPUT_NAME game SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${PZ_WEB_OUT}")
set(fonts /usr/share/fonts/truetype/dejavu)
target_link_options(pizzasling_web PRIVATE
  -sENVIRONMENT=web,worker
  # The stand-ins start threads as they go; a few workers are made ready with the page.
  -sPTHREAD_POOL_SIZE=8
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=1GB
  -sFULL_ES2=1
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
  "-sEXPORTED_RUNTIME_METHODS=FS,IDBFS,UTF8ToString"
  # (SHELL: keeps CMake from folding the repeated option words into one.)
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js" "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
  "SHELL:--preload-file ${pz_web_resources}@/resources" "SHELL:--exclude-file .packed"
  "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Oblique.ttf@/fonts/DejaVuSans-Oblique.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-BoldOblique.ttf@/fonts/DejaVuSans-BoldOblique.ttf")
set_property(TARGET pizzasling_web APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js"
             "${CMAKE_SOURCE_DIR}/web/library.js" "${pz_web_resources}/.packed")
# The page's own files beside the module, the service worker keyed by what it caches.
add_custom_command(TARGET pizzasling_web POST_BUILD
  COMMAND "${CMAKE_SOURCE_DIR}/web/stage.sh" "${CMAKE_SOURCE_DIR}" "${PZ_WEB_OUT}"
  VERBATIM)
