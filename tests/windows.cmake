# Tests of the Windows build, run under wine. The end-to-end table drives
# sidehush.exe expecting CR LF line ends on its text streams (the C runtime
# writes them in text mode), skips the rows about Linux and runs those
# about Windows. Given SIDEHUSH_REFERENCE_EXE, a native Linux build,
# every output file must also be identical to the one that build writes.
# Wine is optional: without it sidehush.exe builds alone, unless
# SIDEHUSH_REQUIRE_TESTS asks for the tests.
find_program(SIDEHUSH_WINE wine)
find_program(SIDEHUSH_WINESERVER wineserver)
if(NOT SIDEHUSH_WINE OR NOT SIDEHUSH_WINESERVER)
  if(SIDEHUSH_REQUIRE_TESTS)
    message(FATAL_ERROR "The tests of the Windows build need wine (Debian: wine wine64), not found (SIDEHUSH_REQUIRE_TESTS is ON)")
  endif()
  message(STATUS "Tests left out: wine not found; building sidehush alone")
  return()
endif()

set(wine_prefix ${CMAKE_BINARY_DIR}/wineprefix)
set(wine_env WINEPREFIX=${wine_prefix} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
# A Japanese locale, built into the build tree, makes code page 932 wine's
# ANSI code page, as on a Japanese Windows, where a program's narrow main()
# gets its file names in it (sidehush takes them in UTF-16, through wmain);
# and wine reads the UTF-8 names on disk and on its command line as Unicode.
set(ja_locale_dir ${CMAKE_BINARY_DIR}/locale)
set(ja_env LOCPATH=${ja_locale_dir} LC_ALL=ja_JP.UTF-8)

# A new prefix announces itself on standard error, and a wineserver started
# by a test's wine would hold the test's output pipes open until it leaves:
# make the prefix once and keep one server up for all the tests, detached
# from every pipe (it leaves 30 s after its last client, or when wine_stop
# ends it). What the start prints goes to wine_start.log.
add_test(NAME wine_start
  COMMAND sh -c "mkdir -p '${wine_prefix}' '${ja_locale_dir}' && exec >'${CMAKE_CURRENT_BINARY_DIR}/wine_start.log' 2>&1 </dev/null && localedef -i ja_JP -f UTF-8 '${ja_locale_dir}/ja_JP.UTF-8' && '${SIDEHUSH_WINESERVER}' -p30 && '${SIDEHUSH_WINE}' wineboot --init")
add_test(NAME wine_stop COMMAND sh -c "'${SIDEHUSH_WINESERVER}' -k; exit 0")
# Time limits: a new prefix takes wine up to a minute or two to make, the
# table a minute or two to run (each run at most 20 s, the table stopping at
# the first that does not end).
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${wine_env}"
                     TIMEOUT 600)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${wine_env}"
                     TIMEOUT 60)

# Starts sidehush.exe without some of its standard handles.
add_executable(without_std_handles win/without_std_handles.cpp)

sidehush_e2e_tests(e2e_wine --exe $<TARGET_FILE:sidehush> --launcher ${SIDEHUSH_WINE} --windows
                   ${reference_args} --std-handles-helper $<TARGET_FILE:without_std_handles>)
set_tests_properties(${e2e_wine_tests} PROPERTIES FIXTURES_REQUIRED wine
                     ENVIRONMENT "${wine_env};${ja_env}" TIMEOUT 1200)

# The forms a file name takes on Windows (host/win_names.cpp): the \\?\ form
# of long paths as GetFullPathNameW resolves them, WTF-8 there and back, and
# the code page 932 bytes names print as.
add_executable(win_names_test win/win_names_test.cpp)
target_link_libraries(win_names_test PRIVATE sidehush_core)
add_test(NAME win_names COMMAND ${SIDEHUSH_WINE} $<TARGET_FILE:win_names_test>)
set_tests_properties(win_names PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${wine_env}"
                     TIMEOUT 120)

# The drop targets as the zip holds them: installed as cpack packs them, and
# run with the awkward names Explorer hands them (win/drop_test.py): about
# a minute and a half in all, each run given 60 s.
# A key waiting in the console's input buffer before the targets' final wait
# (win/key_wait_test.cpp).
add_executable(key_wait_test win/key_wait_test.cpp ${PROJECT_SOURCE_DIR}/host/drop_windows.cpp)
target_include_directories(key_wait_test PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(key_wait_test PRIVATE -municode)
target_link_options(key_wait_test PRIVATE -municode)
add_test(NAME drop_wine
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/win/drop_test.py
          --cmake ${CMAKE_COMMAND} --build-dir ${CMAKE_BINARY_DIR} --wine ${SIDEHUSH_WINE}
          --key-wait-helper $<TARGET_FILE:key_wait_test> ${reference_args})
set_tests_properties(drop_wine PROPERTIES FIXTURES_REQUIRED wine
                     ENVIRONMENT "${wine_env};${ja_env}" TIMEOUT 900)

# The Windows host's failure paths, made to fail under wine as strace makes
# the POSIX host's fail on Linux (strace cannot follow a program under
# wine): sidehush_faults.exe is the tool built from the same sources with
# tests/win/fault_shim.h forced in front of each, which renames the few
# Windows calls the host makes on files to stand-ins that fail or alter
# the call SIDEHUSH_FAULT names, and log each call for the test to check.
# The sources are those of the tool's own targets, read off them.
# sidehush-silence-left_faults.exe is the left drop target built the same way.
get_target_property(fault_sources sidehush_core SOURCES)
list(TRANSFORM fault_sources PREPEND ${PROJECT_SOURCE_DIR}/ REGEX "^[^/]")
function(sidehush_fault_objects name)
  add_library(${name} OBJECT ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE
    "SHELL:-include ${CMAKE_CURRENT_SOURCE_DIR}/win/fault_shim.h" -municode)
endfunction()
sidehush_fault_objects(sidehush_fault_objects ${fault_sources})
sidehush_fault_objects(sidehush_fault_main ${PROJECT_SOURCE_DIR}/cli/main.cpp)
sidehush_fault_objects(sidehush_fault_drop ${PROJECT_SOURCE_DIR}/cli/drop_main.cpp
                       ${PROJECT_SOURCE_DIR}/host/drop_windows.cpp)
target_compile_definitions(sidehush_fault_drop PRIVATE SIDEHUSH_DROP_SILENCE_RIGHT=0)
add_executable(sidehush_faults win/fault_shim.cpp $<TARGET_OBJECTS:sidehush_fault_objects>
               $<TARGET_OBJECTS:sidehush_fault_main>)
add_executable(sidehush-silence-left_faults win/fault_shim.cpp
               $<TARGET_OBJECTS:sidehush_fault_objects> $<TARGET_OBJECTS:sidehush_fault_drop>)
target_link_options(sidehush_faults PRIVATE -municode)
target_link_options(sidehush-silence-left_faults PRIVATE -municode)
# Starts a command line as a Windows program would: with a file held open
# for writing, or with UTF-16 units no POSIX command line can carry.
add_executable(win_start win/win_start.cpp)
target_compile_options(win_start PRIVATE -municode)
target_link_options(win_start PRIVATE -municode)

add_test(NAME win_faults
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/win/win_faults.py
          --exe $<TARGET_FILE:sidehush> --faults-exe $<TARGET_FILE:sidehush_faults>
          --drop-faults-exe $<TARGET_FILE:sidehush-silence-left_faults>
          --start-helper $<TARGET_FILE:win_start> --wine ${SIDEHUSH_WINE})
set_tests_properties(win_faults PROPERTIES FIXTURES_REQUIRED wine
                     ENVIRONMENT "${wine_env};${ja_env}" TIMEOUT 600)
