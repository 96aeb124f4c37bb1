# One library per layer.  Sources are found by glob so that adding a file or
# a sub-folder to a layer never needs a change of the build files.

function(vx_project_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
    -Wno-missing-field-initializers)
  if(VX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# The sanitizer build is the clang build: built with clang it also links the
# libFuzzer targets (tests/fuzz), so all its code carries the coverage
# instrumentation that they are guided by.
set(VX_FUZZ OFF)
if(VX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Code that must know it runs under the address sanitizer tests this (clang
  # does not define __SANITIZE_ADDRESS__).
  add_compile_definitions(VX_ADDRESS_SANITIZER=1)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(VX_FUZZ ON)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()

# vx_add_layer(NAME folder... DEPENDS lib... LIBS extra...)
function(vx_add_layer name)
  cmake_parse_arguments(L "" "" "FOLDERS;DEPENDS;LIBS" ${ARGN})
  set(sources)
  foreach(folder IN LISTS L_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.c)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()  # the layer has no code yet
  endif()
  add_library(vx_${name} STATIC ${sources})
  vx_project_options(vx_${name})
  target_link_libraries(vx_${name} PUBLIC ${L_DEPENDS} ${L_LIBS})
  set_property(GLOBAL APPEND PROPERTY VX_LAYERS vx_${name})
endfunction()

# vx_add_layer_tests(layer [MAIN file]): every .cpp under tests/<layer>/ (but
# its fixtures/, programs the tests run) goes into one test program whose
# GoogleTest cases CTest discovers.  MAIN names a main of its own for a
# program that must make a call before its tests run (the engine's
# registration); the others use GoogleTest's.
function(vx_add_layer_tests layer)
  cmake_parse_arguments(T "" "MAIN" "" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/tests/${layer}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/${layer}/(.*/)?fixtures/")
  if(NOT sources)
    return()
  endif()
  set(gtest_main GTest::gtest_main)
  if(T_MAIN)
    list(APPEND sources ${T_MAIN})
    set(gtest_main)
  endif()
  add_executable(tests_${layer} ${sources})
  vx_project_options(tests_${layer})
  target_compile_definitions(tests_${layer} PRIVATE
    VX_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    VX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(tests_${layer} PRIVATE vx_${layer}
    GTest::gtest GTest::gmock ${gtest_main})
  gtest_discover_tests(tests_${layer} DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${layer})
endfunction()
