# Targets are made from the sources found in their folders, so that adding a
# unit never needs an edit here.  A library whose folders hold no source yet
# is left out; a library or program that needs a missing library stops the
# configuration with an error naming it.

function(vx_collect out)
  set(files "")
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp"
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND files ${found})
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

function(vx_has_cpp out)
  set(has FALSE)
  foreach(f IN LISTS ARGN)
    if(f MATCHES "\\.cpp$")
      set(has TRUE)
    endif()
  endforeach()
  set(${out} ${has} PARENT_SCOPE)
endfunction()

# Stops with an error when one of the targets a target needs does not exist.
function(vx_require_deps who)
  foreach(d IN LISTS ARGN)
    if(d MATCHES "::|^vx_" AND NOT TARGET ${d})
      message(FATAL_ERROR "${who} needs ${d}, which is not built (no sources, or not found)")
    endif()
  endforeach()
endfunction()

# DEPS are linked publicly, PRIVATE_DEPS only into the library itself.
function(vx_add_library name)
  cmake_parse_arguments(A "QT" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  vx_collect(srcs ${A_DIRS})
  vx_has_cpp(has ${srcs})
  if(NOT has)
    message(STATUS "${name}: no sources yet, left out")
    return()
  endif()
  vx_require_deps(${name} ${A_DEPS} ${A_PRIVATE_DEPS})
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  foreach(dir IN LISTS A_DIRS)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endforeach()
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# COST orders the test programs when CTest has no times of an earlier run
# (a fresh build folder): the costly ones start first, so that a parallel
# run does not end on one long program started last.
function(vx_add_tests name)
  cmake_parse_arguments(A "QT;WIDGETS" "COST;SHARDS" "DIRS;DEPS" ${ARGN})
  vx_collect(srcs ${A_DIRS})
  vx_has_cpp(has ${srcs})
  if(NOT has)
    return()
  endif()
  vx_require_deps(${name} ${A_DEPS})
  if(A_WIDGETS)
    add_executable(${name} ${srcs} ${CMAKE_CURRENT_SOURCE_DIR}/tests/common/VxWidgetsTestMain.cpp)
    target_link_libraries(${name} PRIVATE ${A_DEPS} Qt6::Widgets GTest::gtest GTest::gmock)
  elseif(A_QT)
    # Qt test programs share one entry that creates the application object.
    add_executable(${name} ${srcs} ${CMAKE_CURRENT_SOURCE_DIR}/tests/common/VxQtTestMain.cpp)
    target_link_libraries(${name} PRIVATE ${A_DEPS} Qt6::Gui GTest::gtest GTest::gmock)
  else()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  endif()
  # Each program runs its tests in shuffled order and prints the seed.
  target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/common/VxTestOrder.cpp)
  if(VX_SANITIZE)
    target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/common/VxAsanOptions.cpp)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/common)
  target_compile_definitions(${name} PRIVATE
    VX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    VX_CORPUS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data/corpus")
  if(A_QT OR A_WIDGETS)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  if(VX_TEST_SOURCES_O0)
    # The libraries under test keep the build's optimisation; the test
    # programs' own sources are compiled without it.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  # One CTest entry per program: a process per test would pay the sanitizer
  # and Qt start-up hundreds of times.  A failure prints GoogleTest's report
  # naming the failing tests.  A long program is run as SHARDS entries
  # (name_1of2, name_2of2, ...), each running its share of the tests with
  # GoogleTest's sharding, so that a parallel run spreads it over the
  # processors.  Every program runs its tests shuffled (--gtest_shuffle),
  # so that a test leaning on another's leftovers fails; the seed is
  # GoogleTest's own (GTEST_RANDOM_SEED in the environment chooses it) and
  # each program prints it.
  if(NOT A_SHARDS OR A_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 --gtest_shuffle)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT 1200)
    if(A_COST)
      set_tests_properties(${name} PROPERTIES COST ${A_COST})
    endif()
    return()
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(i RANGE ${last})
    math(EXPR n "${i} + 1")
    set(test ${name}_${n}of${A_SHARDS})
    add_test(NAME ${test} COMMAND ${name} --gtest_brief=1 --gtest_shuffle)
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}"
      TIMEOUT 1200)
    if(A_COST)
      math(EXPR cost "${A_COST} / ${A_SHARDS}")
      set_tests_properties(${test} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# Every bench/<name>.cpp becomes one Google Benchmark program.  The libraries
# it needs are named in a first-line comment:  // vx-bench-deps: vx_geometry
function(vx_add_benchmarks)
  cmake_parse_arguments(A "" "" "DIRS" ${ARGN})
  foreach(dir IN LISTS A_DIRS)
    file(GLOB benches CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    foreach(b IN LISTS benches)
      get_filename_component(stem ${b} NAME_WE)
      file(STRINGS ${b} first LIMIT_COUNT 1)
      set(deps "")
      if(first MATCHES "vx-bench-deps:(.*)$")
        string(STRIP "${CMAKE_MATCH_1}" deps)
        separate_arguments(deps)
      endif()
      vx_require_deps(bench_${stem} ${deps})
      add_executable(bench_${stem} ${b})
      target_link_libraries(bench_${stem} PRIVATE ${deps} benchmark::benchmark benchmark::benchmark_main)
      target_include_directories(bench_${stem} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/common)
    endforeach()
  endforeach()
endfunction()
