/*
 * Two versions of runThroughShell share one contract, and the platform picks which is compiled.
 * The Windows one builds a UTF-16 command line from interpreter() and wide() and starts the
 * process itself; the other hands the command to system() and decodes its wait status.
 */
#include "platform/sdl/shell_command.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>
#else
#include <sys/wait.h>
#endif

#ifdef _WIN32

namespace {

std::wstring wide(std::string_view text) {
    if (text.empty()) return {};
    // This first call just measures; with an explicit length, no terminator is needed or counted.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(std::max(size, 0)), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

// The interpreter that system() would start: %ComSpec%, else cmd.exe.
std::wstring interpreter() {
    // The size includes the terminating null, so 1 means an empty value.
    const DWORD size = GetEnvironmentVariableW(L"ComSpec", nullptr, 0);
    if (size > 1) {
        std::wstring path(size, L'\0');
        const DWORD length = GetEnvironmentVariableW(L"ComSpec", path.data(), size);
        // A value that grew since it was measured gives a length of at least size, and cmd.exe is
        // used.
        if (length > 0 && length < size) {
            path.resize(length);
            return path;
        }
    }
    return L"cmd.exe";
}

}  // namespace

int runThroughShell(std::string_view command) {
    // system() would start cmd.exe in a new console window of its own, since
    // the game has none; CREATE_NO_WINDOW runs it without one.
    const std::wstring shell = interpreter();
    std::wstring line = L"\"" + shell + L"\" /c " + wide(command);
    // CreateProcessW may write into its command line, so it gets a mutable, null-terminated copy.
    std::vector<wchar_t> writable(line.begin(), line.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(shell.c_str(), writable.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process)) {
        return -1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    const bool known = GetExitCodeProcess(process.hProcess, &status) != 0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return known ? static_cast<int>(status) : -1;
}

#else

int runThroughShell(std::string_view command) {
    const int status = std::system(std::string(command).c_str());
    if (status == -1) return -1;
    // Exit code 3 gives 3; a shell killed by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#endif
