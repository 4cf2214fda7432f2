// Test-only: forced in front of the copy of host/folder_walk_windows.cpp
// that tests/win/folder_walk_test.cpp walks with (-include). Wine makes
// neither symbolic links nor junctions, so the listing calls are renamed to
// stand-ins in that test that make the real call and then mark a few names
// as reparse points of a given kind.
#ifndef SIDEHUSH_TESTS_WIN_FOLDER_WALK_SHIM_H
#define SIDEHUSH_TESTS_WIN_FOLDER_WALK_SHIM_H

#include <windows.h>

HANDLE WINAPI shimFindFirstFileExW(LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID found,
                                   FINDEX_SEARCH_OPS search, LPVOID filter, DWORD flags);
BOOL WINAPI shimFindNextFileW(HANDLE search, LPWIN32_FIND_DATAW found);

#define FindFirstFileExW shimFindFirstFileExW
#define FindNextFileW shimFindNextFileW

#endif
