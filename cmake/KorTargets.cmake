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

# Test code builds quickly: -Og without debug information (a third less
# compile time than -O1, and the suite runs as fast: tests spend their time in
# the libraries they check, which keep the tree's flags); a failure names its
# file and line without debug information. In the AddressSanitizer
# tree the test code drops the sanitizers and compiles exactly as in the plain
# tree, so the compiler cache serves it from the plain tree's build: the
# sanitizers check the libraries the tests drive, and instrumenting the tests'
# own code (GoogleTest's macros, mostly) took half of that tree's build. The
# thread tree keeps them: a race in a test's own threads is a race too.
option(KOR_QUICK_TEST_BUILD "Compile test code at -Og without debug information" ON)
add_custom_target(kor_test_binaries)  # every test binary: what a tree that only tests builds
function(kor_quick_test_flags target)
  if(KOR_SANITIZE STREQUAL "address")
    get_target_property(options ${target} COMPILE_OPTIONS)
    list(REMOVE_ITEM options ${KOR_SANITIZER_OPTIONS})
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
  endif()
  if(KOR_QUICK_TEST_BUILD)
    target_compile_options(${target} PRIVATE -Og -g0)
  endif()
endfunction()
# Test files compile in unity groups: one compiler run for the files of a
# group parses the headers and instantiates GoogleTest's templates once
# (about a quarter of test code's compile time). A file's group follows from
# its name alone, so a new file never moves the others: a clash of helper
# names (the files of a group share one anonymous namespace) is between the
# new file and the fixed members of its group. 16 groups to a binary keep a
# group at a few files while binaries grow. -DKOR_UNITY_TESTS=OFF compiles
# every file alone.
# The group files are ours, not CMake's UNITY_BUILD: CMake's include each file
# by its absolute path, which differs between clones, so the compiler cache
# of one clone would never serve another. Ours include it by its path in the
# tree, through one root (kor_unity_sources/) that names nothing else.
option(KOR_UNITY_TESTS "Compile test files in unity groups" ON)
set(KOR_UNITY_ROOT ${CMAKE_BINARY_DIR}/unity_root)
function(kor_unity_groups target)
  if(NOT KOR_UNITY_TESTS)
    return()
  endif()
  if(NOT IS_SYMLINK ${KOR_UNITY_ROOT}/kor_unity_sources)
    file(MAKE_DIRECTORY ${KOR_UNITY_ROOT})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR} ${KOR_UNITY_ROOT}/kor_unity_sources SYMBOLIC)
  endif()
  get_target_property(sources ${target} SOURCES)
  set(groups)
  set(kept)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
    if(relative MATCHES "^\\.\\." OR NOT relative MATCHES "\\.cpp$")
      list(APPEND kept ${source})  # generated or outside the tree: alone
      continue()
    endif()
    get_filename_component(name ${path} NAME)
    string(MD5 hash ${name})
    string(SUBSTRING ${hash} 0 1 group)
    string(APPEND files_${group} "#include \"kor_unity_sources/${relative}\"\n")
    list(APPEND groups ${group})
    set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
    list(APPEND kept ${source})  # still listed, for editors; compiled by its group
  endforeach()
  list(REMOVE_DUPLICATES groups)
  list(SORT groups)
  foreach(group IN LISTS groups)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${group}.cpp)
    file(WRITE ${file}.in "// Test files of one group (cmake/KorTargets.cmake).\n${files_${group}}")
    configure_file(${file}.in ${file} COPYONLY)  # touched only when its files change
    list(APPEND kept ${file})
  endforeach()
  set_target_properties(${target} PROPERTIES SOURCES "${kept}")
  target_include_directories(${target} PRIVATE ${KOR_UNITY_ROOT})
endfunction()
# Call it after the target's links: test code that links Qt takes the GUI
# tests' header (it compiles with Qt's flags).
function(kor_test_build target)
  add_dependencies(kor_test_binaries ${target})
  kor_quick_test_flags(${target})
  kor_unity_groups(${target})
  kor_uses_qt(${target} uses)
  if(uses)
    kor_precompiled_headers(${target} gui_test)
  else()
    kor_precompiled_headers(${target} test)
  endif()
endfunction()

# Precompiled headers: GoogleTest costs each test file about 3 s to parse and
# Qt's widget headers each window's file about 4 s, more than most of these
# files' own code. Each kind of target parses them once, in one host target,
# and every target of that kind reuses its header. GCC takes a precompiled
# header only from code compiled with the same flags, hence a host per kind
# with the flags of that kind; -Winvalid-pch (with -Werror) fails a build
# that could not use it. The headers are system ones only: a change to our
# own headers must not rebuild every test.
option(KOR_PRECOMPILED_HEADERS "Share precompiled GoogleTest and Qt headers" ON)
set(KOR_PCH_test <gtest/gtest.h> <cmath> <cstring> <filesystem> <algorithm> <random>)
set(KOR_PCH_qt <QApplication> <QWidget> <QDialog> <QMainWindow> <QLineEdit> <QLabel> <QPushButton>
               <QPainter> <QImage> <QKeyEvent> <QMouseEvent> <QAction> <QMenu> <QComboBox>
               <QGroupBox> <QRadioButton> <QVBoxLayout> <QGridLayout> <vector> <string> <memory>)
set(KOR_PCH_gui_test ${KOR_PCH_test} ${KOR_PCH_qt})
function(kor_precompiled_headers target kind)
  if(NOT KOR_PRECOMPILED_HEADERS OR KOR_BUILD_FUZZ)
    return()
  endif()
  set(host kor_pch_${kind})
  if(NOT TARGET ${host})
    add_library(${host} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_host.cpp)
    if(kind STREQUAL "qt")
      target_link_libraries(${host} PRIVATE Qt6::Widgets)
    else()
      kor_quick_test_flags(${host})
      target_link_libraries(${host} PRIVATE GTest::gtest)
      # Not QtTest: its flags name each folder, and few files need it.
      if(kind STREQUAL "gui_test")
        target_link_libraries(${host} PRIVATE Qt6::Widgets)
      endif()
    endif()
    target_precompile_headers(${host} PRIVATE ${KOR_PCH_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# Tests find the checkout through this file of the build tree
# (app/test_support/test_paths.h), not through paths compiled in, which
# would differ between clones and defeat the compiler cache.
file(WRITE ${CMAKE_BINARY_DIR}/kor_source_root "${PROJECT_SOURCE_DIR}\n")

# One GoogleTest binary per library, registered with CTest as a whole, or
# as SHARDS runs of a part of its tests each (GoogleTest's sharding), which
# CTest runs side by side: a binary that takes much longer than the others
# would otherwise end a parallel test run alone.
function(kor_test_binary name)
  cmake_parse_arguments(KT "" "SHARDS" "SOURCES;LIBS" ${ARGN})
  if(NOT KT_SOURCES)
    return()
  endif()
  add_executable(${name} ${KT_SOURCES})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  kor_test_build(${name})
  set(output "KOR_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
  if(NOT KT_SHARDS OR KT_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${output}")
    return()
  endif()
  math(EXPR last "${KT_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}_${shard} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name}_${shard} PROPERTIES ENVIRONMENT
      "${output};GTEST_TOTAL_SHARDS=${KT_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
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

# Whether a target compiles against Qt's widgets, through any of its links
# (walked once for each target and remembered).
function(kor_uses_qt target out)
  get_property(seen GLOBAL PROPERTY KOR_USES_QT_${target} SET)
  if(seen)
    get_property(answer GLOBAL PROPERTY KOR_USES_QT_${target})
    set(${out} ${answer} PARENT_SCOPE)
    return()
  endif()
  set(answer OFF)
  if(target STREQUAL "Qt6::Widgets")
    set(answer ON)
  elseif(TARGET ${target})
    get_target_property(imported ${target} IMPORTED)
    get_target_property(kind ${target} TYPE)
    if(NOT imported)
      set(links)
      if(NOT kind STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${target} LINK_LIBRARIES)
      endif()
      get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
      foreach(lib IN LISTS links interface)
        if(lib AND NOT lib MATCHES "^\\$<")
          kor_uses_qt(${lib} lib_uses)
          if(lib_uses)
            set(answer ON)
            break()
          endif()
        endif()
      endforeach()
    endif()
  endif()
  set_property(GLOBAL PROPERTY KOR_USES_QT_${target} ${answer})
  set(${out} ${answer} PARENT_SCOPE)
endfunction()
# Every target of ours that is no test and compiles against Qt's widgets
# takes the Qt precompiled header. Called once after every folder is read,
# so that a new window library needs nothing of its own.
function(kor_qt_precompiled_headers dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(kind ${target} TYPE)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(kind MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
       AND NOT reused AND NOT target MATCHES "^kor_pch_")
      kor_uses_qt(${target} uses)
      if(uses)
        kor_precompiled_headers(${target} qt)
      endif()
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    kor_qt_precompiled_headers(${folder})
  endforeach()
endfunction()
