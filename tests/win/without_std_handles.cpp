// Test helper for the Windows build: runs a command line with some of its
// standard handles missing, the way a program started without a console or
// a redirection gets them, and exits with the command's exit code.
//
//   without_std_handles.exe LETTERS "COMMAND LINE"
//
// LETTERS names the handles to leave out: i (input), o (output), e (error).
// The others are inherited from this helper.
#include <windows.h>

#include <cstring>

namespace {

HANDLE handleUnlessMissing(const char* letters, char letter, DWORD which)
{
    return std::strchr(letters, letter) != nullptr ? nullptr : GetStdHandle(which);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = handleUnlessMissing(argv[1], 'i', STD_INPUT_HANDLE);
    startup.hStdOutput = handleUnlessMissing(argv[1], 'o', STD_OUTPUT_HANDLE);
    startup.hStdError = handleUnlessMissing(argv[1], 'e', STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, argv[2], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return 3;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 3;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
