// The drop targets' shortcut in the user's SendTo folder, made and read
// through the shell's own objects (IShellLinkW saved and loaded through
// IPersistFile), as Explorer's "Create shortcut" makes one: a .lnk that
// names the program's path and its icon. Nothing outside that one file
// changes.
#include "host/desktop_windows.h"

#include <windows.h>

#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cwchar>

namespace {

constexpr DWORD kPathUnits = 32768;

// This program's full path; false when it does not fit.
bool programPath(wchar_t* path)
{
    const DWORD length = GetModuleFileNameW(nullptr, path, kPathUnits);
    return length > 0 && length < kPathUnits;
}

// The shortcut's path: the SendTo folder, then the program's file name
// with ".lnk" for its ".exe"; false when the folder is unknown or the
// name does not fit.
bool shortcutPath(const wchar_t* program, wchar_t* path)
{
    PWSTR folder = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_SendTo, 0, nullptr, &folder)))
        return false;
    const wchar_t* name = std::wcsrchr(program, L'\\');
    name = name != nullptr ? name + 1 : program;
    const int written = std::swprintf(path, kPathUnits, L"%ls\\%ls", folder, name);
    CoTaskMemFree(folder);
    wchar_t* extension = written > 4 ? path + written - 4 : nullptr;
    if (extension == nullptr || _wcsicmp(extension, L".exe") != 0)
        return false;
    std::wcscpy(extension, L".lnk");
    return true;
}

// A shell link object, its file interface beside it; false when COM
// cannot make one. shortcutRelease lets both go.
struct Shortcut {
    IShellLinkW* link;
    IPersistFile* file;
};

bool shortcutMake(Shortcut* shortcut)
{
    shortcut->link = nullptr;
    shortcut->file = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shortcut->link))))
        return false;
    if (SUCCEEDED(shortcut->link->QueryInterface(IID_IPersistFile,
                                                 reinterpret_cast<void**>(&shortcut->file))))
        return true;
    shortcut->link->Release();
    return false;
}

void shortcutRelease(const Shortcut& shortcut)
{
    shortcut.file->Release();
    shortcut.link->Release();
}

// The state of the shortcut at path for program, COM started.
SendToState shortcutState(const wchar_t* program, const wchar_t* path)
{
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? SendToState::absent
                   : SendToState::unknown;
    }
    Shortcut shortcut;
    if (!shortcutMake(&shortcut))
        return SendToState::unknown;
    SendToState state = SendToState::unknown;
    wchar_t target[kPathUnits];
    if (SUCCEEDED(shortcut.file->Load(path, STGM_READ)) &&
        shortcut.link->GetPath(target, kPathUnits, nullptr, SLGP_RAWPATH) == S_OK)
        state = CompareStringOrdinal(target, -1, program, -1, TRUE) == CSTR_EQUAL
                    ? SendToState::here
                    : SendToState::elsewhere;
    shortcutRelease(shortcut);
    return state;
}

// Saves at path a shortcut to program, with the program's first icon.
bool shortcutSave(const wchar_t* program, const wchar_t* path)
{
    Shortcut shortcut;
    if (!shortcutMake(&shortcut))
        return false;
    const bool saved = SUCCEEDED(shortcut.link->SetPath(program)) &&
                       SUCCEEDED(shortcut.link->SetIconLocation(program, 0)) &&
                       SUCCEEDED(shortcut.file->Save(path, TRUE));
    shortcutRelease(shortcut);
    return saved;
}

// This program's path and its shortcut's; false when either is unknown.
bool shortcutPaths(wchar_t* program, wchar_t* path)
{
    return programPath(program) && shortcutPath(program, path);
}

// COM for this thread, for the shell's link objects; CoUninitialize ends it.
bool comStarted()
{
    return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

}  // namespace

SendToState sendToState()
{
    wchar_t program[kPathUnits];
    wchar_t path[kPathUnits];
    if (!shortcutPaths(program, path) || !comStarted())
        return SendToState::unknown;
    const SendToState state = shortcutState(program, path);
    CoUninitialize();
    return state;
}

bool sendToPut()
{
    wchar_t program[kPathUnits];
    wchar_t path[kPathUnits];
    if (!shortcutPaths(program, path) || !comStarted())
        return false;
    const bool saved = shortcutSave(program, path);
    CoUninitialize();
    return saved;
}

bool sendToRemove()
{
    wchar_t program[kPathUnits];
    wchar_t path[kPathUnits];
    return shortcutPaths(program, path) && DeleteFileW(path) != 0;
}
