# Small helpers shared by every folder's CMakeLists.txt.

set(ORVID_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)

# orvid_library(name SOURCES ... DEPS ...): a static library of one folder of the tree.
function(orvid_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${ORVID_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# orvid_test(name SOURCES ... DEPS ... [ENV ...] [TIMEOUT s]): a GoogleTest program under CTest.
function(orvid_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;ENV" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${ORVID_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} orvid_test_support GTest::gmock GTest::gtest_main)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    if(ORVID_SANITIZE)
        # Libraries stay loaded to the end, so that leak reports in them name them, and the
        # system's libraries that keep their memory for the whole run are named in the file.
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/KeepLibrariesLoaded.cpp)
        list(APPEND ARG_ENV
            "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
            "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
    endif()
    # The environment goes in through `cmake -E env` in front of the program: the discovered
    # tests' ENVIRONMENT property would keep only the first of several variables.
    if(ARG_ENV)
        set_target_properties(${name} PROPERTIES
            CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${ARG_ENV}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# orvid_bench(name SOURCES ... DEPS ...): a Google Benchmark program (not run by the tests).
function(orvid_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${ORVID_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
