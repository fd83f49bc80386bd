# Sources of a folder: every .cpp except the tests beside them.
function(kor_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "_test\\.cpp$")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Tests of a folder: every *_test.cpp; in the thread-sanitizer build only the
# tests that run threads (*_threads_test.cpp), which is all that build is for.
function(kor_tests out)
  set(result)
  set(pattern *_test.cpp)
  if(KOR_SANITIZE STREQUAL "thread")
    set(pattern *_threads_test.cpp)
  endif()
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/${pattern})
    list(FILTER found EXCLUDE REGEX "_gui_test\\.cpp$")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# GUI tests of a folder (*_gui_test.cpp) join the one GUI test binary,
# kor_gui_tests (app/CMakeLists.txt), which has a main of its own.
function(kor_gui_tests)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*_gui_test.cpp)
    set_property(GLOBAL APPEND PROPERTY KOR_GUI_TEST_SOURCES ${found})
  endforeach()
endfunction()

# Test code builds quickly: -O1 without debug information, and in the
# AddressSanitizer tree without UBSan, which more than doubles the build of
# test code and would check only the tests' own arithmetic. Tests spend their
# time in the libraries they check, which keep the tree's flags; a failure
# names its file and line without debug information.
option(KOR_QUICK_TEST_BUILD "Compile test code at -O1 without debug information" ON)
add_custom_target(kor_test_binaries)  # every test binary: what a tree that only tests builds
function(kor_test_build target)
  add_dependencies(kor_test_binaries ${target})
  if(KOR_QUICK_TEST_BUILD)
    target_compile_options(${target} PRIVATE -O1 -g0)
    if(KOR_SANITIZE STREQUAL "address")
      target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
    endif()
  endif()
endfunction()

# One GoogleTest binary per library, registered with CTest as a whole.
function(kor_test_binary name)
  cmake_parse_arguments(KT "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KT_SOURCES)
    return()
  endif()
  add_executable(${name} ${KT_SOURCES})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  kor_test_build(${name})
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "KOR_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
endfunction()

# Headers are included by their path from one root ("engine/geometry/sphere.h",
# "runtime/kor_random.h"). Each target publishes only its own folder under that
# root, through a link in the build tree, so a target sees exactly the folders of
# the targets it links: an include against the layers finds no file.
# kor_header_root(target prefix [folder]): folder defaults to the current source folder.
function(kor_header_root target prefix)
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARGC GREATER 2)
    set(folder ${ARGV2})
  endif()
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${prefix} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${prefix})
    file(CREATE_LINK ${folder} ${root}/${prefix} SYMBOLIC)
  endif()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
