# pz_library(name folder DEPS ...): a static library of every .cpp in a source folder.
function(pz_library name folder)
  cmake_parse_arguments(PZ "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${PZ_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${PZ_DEPS})
  endif()
endfunction()

# pz_test(name folder DEPS ...): one GoogleTest executable of every .cpp in a test folder,
# run by CTest with the arguments in PZ_TEST_ARGS (a preset's, such as tsan's repeats).
function(pz_test name folder)
  cmake_parse_arguments(PZ "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${PZ_DEPS} pz_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} ${PZ_TEST_ARGS})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;PZ_RESOURCES=${CMAKE_SOURCE_DIR}/resources"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    TIMEOUT 600)
endfunction()

# pz_whole_program(target): link the executable with link-time optimisation (in release
# builds; two jobs, as many as CI has cores).
function(pz_whole_program target)
  if(NOT PZ_LTO)
    return()
  endif()
  set_target_properties(${target} PROPERTIES PZ_WHOLE_PROGRAM ON)
  target_link_options(${target} PRIVATE -flto=2)
  if(PZ_HAVE_PACKED_RELOCS)
    target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
  endif()
endfunction()
