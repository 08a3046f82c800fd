# SPDX-License-Identifier: BSD-3-Clause
# Two cores build everything twice (plain and sanitized); parsing the big
# library headers once per target instead of once per file saves most of it.
function(vemora_precompile name)
  if(VEMORA_PCH)
    target_precompile_headers(${name} PRIVATE <string> <vector> <map> <optional> <chrono>
      <filesystem> <functional> <algorithm> <nlohmann/json.hpp>)
  endif()
endfunction()

# Each layer is one library whose sources are every .cc file of its folder, so
# adding a concept means adding files, never editing a shared list.
function(vemora_library name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cc)
  list(FILTER _srcs EXCLUDE REGEX "_(test|main)\\.cc$")
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
    vemora_precompile(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# One test program per tested folder; every *_test.cc of the folder goes in.
# A folder whose tests mirror subfolders of its sources (the engine's) passes
# RECURSE so that one program still holds them all.
function(vemora_test_folder name dir)
  if(ARGV2 STREQUAL "RECURSE")
    list(REMOVE_AT ARGN 0)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*_test.cc)
  else()
    file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*_test.cc)
  endif()
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
  # GCC 12 reports out-of-bounds memcpy inside std::string concatenation of
  # large test inputs (a known false positive of its inlined char_traits).
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread>)
  if(VEMORA_PCH)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
      <string> <vector> <map> <optional> <chrono> <filesystem> <functional>)
  endif()
  target_compile_definitions(${name} PRIVATE
    VEMORA_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    VEMORA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# A program built from every .cc file of a folder (or the files given).
function(vemora_program name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cc)
  list(FILTER _srcs EXCLUDE REGEX "_test\\.cc$")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# Links mimalloc in place of the C library's malloc where it was found.
function(vemora_fast_allocator name)
  if(TARGET mimalloc)
    target_link_libraries(${name} PRIVATE mimalloc)
    target_compile_definitions(${name} PRIVATE VEMORA_HAVE_MIMALLOC)
  endif()
endfunction()
