# One place that knows how tests are built and run on both platforms.
if(CMAKE_CROSSCOMPILING)
  # Debian ships GoogleTest as source; build it with the cross compiler.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(TOLVAREN_GTEST gtest gtest_main)
else()
  find_package(GTest REQUIRED)
  set(TOLVAREN_GTEST GTest::gtest GTest::gtest_main)
endif()

# Every test program and what it needs, so that a checked build can make them alone.
add_custom_target(test_programs)

# tolvaren_add_test(name SOURCES a.cpp b.cpp LIBS lib1 lib2)
function(tolvaren_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  add_dependencies(test_programs ${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${TOLVAREN_GTEST})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
