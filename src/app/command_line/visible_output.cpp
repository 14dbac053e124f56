// Only the Windows program needs this; elsewhere the file is empty.
#ifdef _WIN32
#include "app/command_line/visible_output.h"

#include <cstdio>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

bool leadsSomewhere(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

bool outputVisible(bool toError) {
    const DWORD which = toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    if (leadsSomewhere(which)) return true;
    static const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    if (!attached) return false;
    std::FILE* stream = toError ? stderr : stdout;
    return std::freopen("CONOUT$", "w", stream) != nullptr;
}

void showInBox(const std::string& text, bool toError) {
    // The box's own font is proportional: the help's columns would not line
    // up, but every word stays readable.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
    MessageBoxW(nullptr, wide.c_str(), L"Tolmark", MB_OK | MB_SETFOREGROUND | (toError ? MB_ICONERROR : MB_ICONINFORMATION));
}

#endif
