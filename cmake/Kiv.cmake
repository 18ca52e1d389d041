# Helpers that keep every layer, module, suite and benchmark declared the same way.
# Sources are globbed per folder so adding a component is adding a file.

# kiv_engine_layer(<Layer> [DEPS <targets>...] [EXCLUDE <regex>])
# One shared library per stand-in layer: its globals (log, tickers, module table) exist once
# even when the host, the plug-in modules and a test all use them.
function(kiv_engine_layer layer)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  set(dir ${KIV_ROOT}/Engine/Source/${layer})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/Testing/")
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  set(target Engine${layer})
  if(srcs)
    add_library(${target} SHARED ${srcs})
    target_include_directories(${target} PUBLIC ${KIV_ROOT}/Engine/Source)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${KIV_ROOT}/Engine/Source)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME DazadiRazeva-${target})
  # Test doubles for callers' tests live in <Layer>/Testing and build only with the tests.
  file(GLOB_RECURSE testing CONFIGURE_DEPENDS ${dir}/Testing/*.cpp)
  if(testing AND KIV_BUILD_TESTS)
    add_library(${target}Testing STATIC ${testing})
    target_link_libraries(${target}Testing PUBLIC ${target})
  endif()
endfunction()

# kiv_plugin_module(<Name> [DEPS <targets>...])
# A plug-in module: a shared library named as its deliverable, loaded by the host with dlopen.
function(kiv_plugin_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/Source/${name})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name}
    PUBLIC ${dir}/Public
    PRIVATE ${dir}/Private)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME DazadiRazeva-${name} PREFIX "")
endfunction()

# kiv_test_suite(<Folder under Tests> [LIBS <targets>...] [PRIVATE_OF <plug-in modules>...]
#                [AUTOMATION_ELSEWHERE])
# One GoogleTest program per folder; ctest sees every test case. PRIVATE_OF lets a suite reach the
# private headers of the plug-in modules it tests. Every program registers the automation tests of the
# modules it links; AUTOMATION_ELSEWHERE leaves them out of ctest's list for this program, because another
# suite linking the same modules already runs them.
function(kiv_test_suite folder)
  cmake_parse_arguments(ARG "AUTOMATION_ELSEWHERE" "" "LIBS;PRIVATE_OF" ${ARGN})
  set(dir ${KIV_ROOT}/Tests/${folder})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "" target "${folder}Tests")
  add_executable(${target} ${srcs})
  target_include_directories(${target} PRIVATE ${KIV_ROOT}/Tests)
  foreach(module ${ARG_PRIVATE_OF})
    target_include_directories(${target} PRIVATE ${KIV_ROOT}/Plugins/Kivlane/Source/${module}/Private)
  endforeach()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} KivTestSupport GTest::gtest GTest::gmock)
  # Listing an ASan test program's cases can take well over the default 5 s on a busy 2-core machine.
  if(ARG_AUTOMATION_ELSEWHERE)
    set(filter TEST_FILTER "-Automation.*")
  endif()
  gtest_discover_tests(${target} ${filter}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "KIV_SOURCE_ROOT=${KIV_ROOT}")
endfunction()

# kiv_benchmark(<name> <sources> LIBS ...)
function(kiv_benchmark name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${KIV_ROOT}/bench/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(bench_${name} ${srcs})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark PkgConfig::HTTPLIB)
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
