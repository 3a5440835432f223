# The Windows build: brennick-ctl.exe and what it is made of, with their
# tests. The tests built here run under Wine from the Linux build's ctest
# (label "windows").

include_directories(${CMAKE_SOURCE_DIR})
# The programs' resources: brennick-ctl.exe's manifest.
enable_language(RC)

# GoogleTest, compiled for Windows from Debian's sources (package googletest).
set(BRENNICK_GOOGLETEST_SOURCE /usr/src/googletest/googletest
    CACHE PATH "GoogleTest's sources, compiled for the Windows tests")
add_subdirectory(${BRENNICK_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# nlohmann/json is header-only, but its headers sit in the Linux system's
# /usr/include, which must never be on a Windows include path: the folder
# here holds a link to its own folder alone.
find_path(BRENNICK_NLOHMANN_JSON_HEADERS nlohmann/json.hpp
          PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(json_include ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK ${BRENNICK_NLOHMANN_JSON_HEADERS}/nlohmann ${json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES ${json_include})

# Test cases are listed by the Linux build, which runs each test program under
# Wine as a whole; nothing here can run a Windows program to ask it.
function(gtest_discover_tests)
endfunction()

# The Windows calls are the real ones: kernel32, linked by default.
add_library(windows_calls INTERFACE)

find_package(Threads REQUIRED)

add_subdirectory(files)
add_subdirectory(protocol)
add_subdirectory(ports)
add_subdirectory(line)
add_subdirectory(journal)
add_subdirectory(ctl)
add_subdirectory(tests/files/windows)
add_subdirectory(tests/journal/windows)
add_subdirectory(tests/protocol)
add_subdirectory(tests/ports/windows)
add_subdirectory(tests/windows)

