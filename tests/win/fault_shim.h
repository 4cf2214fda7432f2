// Test-only: forced in front of every source of sidehush_faults.exe
// (-include), never of sidehush.exe. After <windows.h> has declared them,
// the few Windows calls the host makes on files and on the console are
// renamed to stand-ins
// (tests/win/fault_shim.cpp) that make the real call, or fail it or change
// its result as the environment variable SIDEHUSH_FAULT asks, and log what
// they did: the Windows counterpart of strace -e inject= on Linux, which
// cannot follow a program under wine. The tool's own sources stay as they
// are and keep no state for it.
//
// The C runtime's own writes (a stream's buffer going out) call WriteFile
// from its DLL, out of the reach of a macro: tests/win/fault_shim.cpp points
// the C runtime's import of WriteFile at its stand-in as the program starts.
//
// wmain is renamed too: the stand-in's wmain can hand the tool an argument
// vector no command line under wine can carry (wine cuts a command line at
// 32766 UTF-16 units), to reach the host's checks on its size.
#ifndef SIDEHUSH_TESTS_WIN_FAULT_SHIM_H
#define SIDEHUSH_TESTS_WIN_FAULT_SHIM_H

#include <windows.h>

HANDLE WINAPI faultCreateFileW(LPCWSTR name, DWORD access, DWORD share,
                               LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                               HANDLE templateFile);
BOOL WINAPI faultGetFileInformationByHandle(HANDLE h, LPBY_HANDLE_FILE_INFORMATION info);
DWORD WINAPI faultGetFileType(HANDLE h);
BOOL WINAPI faultSetEndOfFile(HANDLE h);
BOOL WINAPI faultSetFileInformationByHandle(HANDLE h, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info,
                                            DWORD size);
BOOL WINAPI faultWriteConsoleW(HANDLE console, const VOID* units, DWORD count, LPDWORD written,
                               LPVOID reserved);
BOOL WINAPI faultReadFile(HANDLE h, LPVOID bytes, DWORD size, LPDWORD read,
                          LPOVERLAPPED overlapped);
int faultWmain(int argc, wchar_t** argv);
// The progress display's clock and title (separate from the others, so
// that a branch adding stand-ins of its own merges without a conflict).
ULONGLONG WINAPI faultGetTickCount64();
BOOL WINAPI faultSetConsoleTitleW(LPCWSTR title);

#define CreateFileW faultCreateFileW
#define GetFileInformationByHandle faultGetFileInformationByHandle
#define GetFileType faultGetFileType
#define SetEndOfFile faultSetEndOfFile
#define SetFileInformationByHandle faultSetFileInformationByHandle
#define WriteConsoleW faultWriteConsoleW
#define ReadFile faultReadFile
#define wmain faultWmain
#define GetTickCount64 faultGetTickCount64
#define SetConsoleTitleW faultSetConsoleTitleW

#endif
