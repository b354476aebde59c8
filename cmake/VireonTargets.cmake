# The standard library headers most of our sources include. Nine tenths of
# what a source hands the compiler is these headers: platform_core compiles
# them once into a precompiled header that every target of our own code
# without the toolkit reuses (the toolkit's targets share platform_gui's).
set(VIREON_STANDARD_HEADERS
    <algorithm> <array> <atomic> <bit> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
    <deque> <filesystem> <fstream> <functional> <iterator> <limits> <map> <memory> <mutex> <numbers>
    <optional> <set> <span> <sstream> <string> <string_view> <system_error> <thread> <unordered_map>
    <utility> <vector>)

# Gives a target the precompiled standard library headers.
function(vireon_precompile_standard_headers name)
    if(name STREQUAL "platform_core")
        target_precompile_headers(${name} PRIVATE ${VIREON_STANDARD_HEADERS})
    else()
        target_precompile_headers(${name} REUSE_FROM platform_core)
    endif()
endfunction()

# The .cpp files directly in the given folders (gui/ subfolders belong to the
# wx targets and are listed on their own).
function(vireon_folder_sources out)
    set(sources "")
    foreach(folder IN LISTS ARGN)
        file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# A static library made of every .cpp directly in the given folders.
function(vireon_library name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;LINKS" ${ARGN})
    vireon_folder_sources(sources ${ARG_FOLDERS})
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${VIREON_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
    if(NOT "wxwidgets" IN_LIST ARG_LINKS AND NOT "platform_gui" IN_LIST ARG_LINKS)
        vireon_precompile_standard_headers(${name})
    endif()
endfunction()

# Adds a subsystem folder's .cpp files to a library another folder defined
# (the subsystems of one program share its core and gui libraries).
function(vireon_add_folder target folder)
    vireon_folder_sources(sources ${folder})
    if(sources)
        target_sources(${target} PRIVATE ${sources})
    endif()
endfunction()

# A GoogleTest binary made of every .cpp in the given test folders; each test
# case becomes a CTest test carrying the label.
function(vireon_test name)
    cmake_parse_arguments(ARG "" "LABEL" "FOLDERS;LINKS" ${ARGN})
    set(sources "")
    foreach(folder IN LISTS ARG_FOLDERS)
        file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_compile_options(${name} PRIVATE ${VIREON_WARNINGS})
    target_compile_definitions(${name} PRIVATE VIREON_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
    # The code under test keeps the release flags; the tests' own code, mostly
    # GoogleTest's macros, compiles in two thirds of the time at -O1.
    target_compile_options(${name} PRIVATE -O1)
    foreach(link IN LISTS ARG_LINKS)
        if(TARGET ${link} OR link MATCHES "^\\$<LINK_LIBRARY:")
            target_link_libraries(${name} PRIVATE ${link})
        endif()
    endforeach()
    if(ARG_LABEL STREQUAL "gui")
        # GUI binaries take their main from gui_test_support, which starts the
        # one wx application of the process.
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
        target_precompile_headers(${name} REUSE_FROM platform_gui)
    else()
        target_link_libraries(${name} PRIVATE core_test_main GTest::gtest GTest::gmock)
        target_precompile_headers(${name} REUSE_FROM core_test_main)
    endif()
    set(properties LABELS ${ARG_LABEL})
    if(VIREON_TEST_ENVIRONMENT)
        list(APPEND properties ENVIRONMENT "${VIREON_TEST_ENVIRONMENT}")
    endif()
    # Test names carry the parameter's index, not its printed value: a value
    # printed as bytes would name the test anew in every build.
    gtest_discover_tests(${name} NO_PRETTY_VALUES PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
endfunction()
