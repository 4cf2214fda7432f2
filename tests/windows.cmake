# Tests of the Windows build, run under wine. The end-to-end table drives
# sidehush.exe expecting CR LF line ends on its text streams (the C runtime
# writes them in text mode), skips the rows about Linux and runs those
# about Windows. Given SIDEHUSH_REFERENCE_EXE, a native Linux build,
# every output file must also be identical to the one that build writes.
# Wine is optional: without it sidehush.exe builds alone, unless
# SIDEHUSH_REQUIRE_TESTS asks for the tests.
# Each program's version information and the drop targets' icons, read
# out of the executables (win/resources_test.py); no wine needed.
add_test(NAME win_resources
  COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_SOURCE_DIR}/win/resources_test.py
          --version ${PROJECT_VERSION} --licence ${PROJECT_SOURCE_DIR}/LICENSE
          --exe-dir $<TARGET_FILE_DIR:sidehush>)
set_tests_properties(win_resources PROPERTIES TIMEOUT 60)

find_program(SIDEHUSH_WINE wine)
find_program(SIDEHUSH_WINESERVER wineserver)
if(NOT SIDEHUSH_WINE OR NOT SIDEHUSH_WINESERVER)
  if(SIDEHUSH_REQUIRE_TESTS)
    message(FATAL_ERROR "The tests of the Windows build need wine (Debian: wine wine64), not found (SIDEHUSH_REQUIRE_TESTS is ON)")
  endif()
  message(STATUS "Tests left out: wine not found; building sidehush alone")
  return()
endif()

# The prefix, the Japanese locale and the variables that select them are
# tests/win/wine-env's, which CI's steps under wine use too: the wine_start
# fixture makes them and keeps one server up for all the tests (what it
# prints goes to wine_start.log), wine_stop ends it.
set(wine_env_script ${CMAKE_CURRENT_SOURCE_DIR}/win/wine-env)
execute_process(COMMAND sh ${wine_env_script} env ${CMAKE_BINARY_DIR}
                OUTPUT_VARIABLE wine_env OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE wine_env_listed)
if(NOT wine_env_listed EQUAL 0)
  message(FATAL_ERROR "tests/win/wine-env env failed: ${wine_env_listed}")
endif()
string(REPLACE "\n" ";" wine_env "${wine_env}")
set(wine_programs WINE=${SIDEHUSH_WINE} WINESERVER=${SIDEHUSH_WINESERVER})
add_test(NAME wine_start
  COMMAND sh -c "exec >'${CMAKE_CURRENT_BINARY_DIR}/wine_start.log' 2>&1 </dev/null && sh '${wine_env_script}' start '${CMAKE_BINARY_DIR}'")
add_test(NAME wine_stop COMMAND sh ${wine_env_script} stop ${CMAKE_BINARY_DIR})
# Time limits: a new prefix takes wine up to a minute or two to make, the
# table a minute or two to run (each run at most 20 s, the table stopping at
# the first that does not end).
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine
                     ENVIRONMENT "${wine_programs}" TIMEOUT 600)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine
                     ENVIRONMENT "${wine_programs}" TIMEOUT 60)

# Starts a command line as another Windows program would: without some of
# its standard handles, with a file held open for writing, or with UTF-16
# units no POSIX command line can carry (win/win_launch.cpp).
add_executable(win_launch win/win_launch.cpp)
target_include_directories(win_launch PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(win_launch PRIVATE -municode)
target_link_options(win_launch PRIVATE -municode)

# A file manager's stand-in: a window program that starts a command line in
# a console of its own, as Explorer or any other file manager starts a
# console program, presses a key once it waits, and passes on its screen
# (win/file_manager.cpp). The rows copy it under a file manager's name.
add_executable(file_manager WIN32 win/file_manager.cpp)
target_compile_options(file_manager PRIVATE -municode)
target_link_options(file_manager PRIVATE -municode)

# The Windows host's failure paths, made to fail under wine as strace makes
# the POSIX host's fail on Linux (strace cannot follow a program under
# wine): sidehush_faults.exe is the tool built from the same sources with
# tests/win/fault_shim.h forced in front of each, which renames the few
# Windows calls the host makes on files to stand-ins that fail or alter
# the call SIDEHUSH_FAULT names, and log each call for the test to check.
# The sources are those of the tool's own targets, read off them. The rows
# that use it (case.WinFault) are in the end-to-end table's topics.
# sidehush-silence-left_faults.exe is the left drop target built the same
# way, for the drop targets' own rows.
get_target_property(fault_sources sidehush_core SOURCES)
list(TRANSFORM fault_sources PREPEND ${PROJECT_SOURCE_DIR}/ REGEX "^[^/]")
function(sidehush_fault_objects name)
  add_library(${name} OBJECT ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE
    "SHELL:-include ${CMAKE_CURRENT_SOURCE_DIR}/win/fault_shim.h" -municode)
endfunction()
sidehush_fault_objects(sidehush_fault_objects ${fault_sources})
sidehush_fault_objects(sidehush_fault_main ${PROJECT_SOURCE_DIR}/cli/main.cpp
                       ${PROJECT_SOURCE_DIR}/cli/key_wait.cpp)
sidehush_fault_objects(sidehush_fault_drop ${PROJECT_SOURCE_DIR}/cli/drop_main.cpp
                       ${PROJECT_SOURCE_DIR}/cli/drop_tally.cpp
                       ${PROJECT_SOURCE_DIR}/cli/key_wait.cpp)
target_compile_definitions(sidehush_fault_drop PRIVATE SIDEHUSH_DROP_SILENCE_RIGHT=0)
foreach(exe sidehush_faults sidehush-silence-left_faults)
  add_executable(${exe} win/fault_shim.cpp $<TARGET_OBJECTS:sidehush_fault_objects>)
  target_link_libraries(${exe} PRIVATE shlwapi)
  target_link_options(${exe} PRIVATE -municode)
endforeach()
target_sources(sidehush_faults PRIVATE $<TARGET_OBJECTS:sidehush_fault_main>)
target_sources(sidehush-silence-left_faults PRIVATE $<TARGET_OBJECTS:sidehush_fault_drop>)
target_link_libraries(sidehush-silence-left_faults PRIVATE ole32 shell32 uuid)

sidehush_e2e_tests(e2e_wine --exe $<TARGET_FILE:sidehush> --launcher ${SIDEHUSH_WINE} --windows
                   ${reference_args} --win-launcher $<TARGET_FILE:win_launch>
                   --file-manager $<TARGET_FILE:file_manager>
                   --faults-exe $<TARGET_FILE:sidehush_faults>
                   --drop-faults-exe $<TARGET_FILE:sidehush-silence-left_faults>
                   --zip-build ${CMAKE_BINARY_DIR} --cmake ${CMAKE_COMMAND}
                   --key-wait-exe $<TARGET_FILE:key_wait_test>)
set_tests_properties(${e2e_wine_tests} PROPERTIES FIXTURES_REQUIRED wine
                     ENVIRONMENT "${wine_env}" TIMEOUT 1200)

# A test that is one program under wine, started with wine's start-up
# allowance (tests/e2e/harness.py), as every run under wine is.
function(wine_program_test name target)
  add_test(NAME ${name}
    COMMAND ${Python3_EXECUTABLE} -B ${e2e_dir}/harness.py wine-started ${SIDEHUSH_WINE}
            $<TARGET_FILE:${target}>)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${wine_env}"
                       TIMEOUT 120)
endfunction()

# The forms a file name takes on Windows (host/win_names.cpp): the \\?\ form
# of long paths as GetFullPathNameW resolves them, WTF-8 there and back, and
# the code page 932 bytes names print as.
add_executable(win_names_test win/win_names_test.cpp)
target_link_libraries(win_names_test PRIVATE sidehush_core)
wine_program_test(win_names win_names_test)

# The walk of a dropped folder (host/folder_walk_windows.cpp): a tree laid
# out in a temporary folder, its WAV files in Explorer's order, links in it
# not followed, the longest path a walk can hand on. The walk is compiled
# into the test with win/folder_walk_shim.h in front, whose stand-ins for
# the listing calls show some of the tree's names as links, which wine
# cannot make.
add_library(folder_walk_shimmed OBJECT ${PROJECT_SOURCE_DIR}/host/folder_walk_windows.cpp)
target_include_directories(folder_walk_shimmed PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(folder_walk_shimmed PRIVATE
  "SHELL:-include ${CMAKE_CURRENT_SOURCE_DIR}/win/folder_walk_shim.h")
add_executable(folder_walk_test win/folder_walk_test.cpp $<TARGET_OBJECTS:folder_walk_shimmed>)
target_link_libraries(folder_walk_test PRIVATE sidehush_core)
wine_program_test(folder_walk folder_walk_test)

# The drop targets as the zip holds them (the topic drop_zip): installed as
# cpack packs them, and run with the awkward names Explorer hands them. A
# key waiting in the console's input buffer before the targets' final wait
# is put there by win/key_wait_test.cpp.
add_executable(key_wait_test win/key_wait_test.cpp ${PROJECT_SOURCE_DIR}/host/desktop_windows.cpp)
target_include_directories(key_wait_test PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(key_wait_test PRIVATE -municode)
target_link_options(key_wait_test PRIVATE -municode)
