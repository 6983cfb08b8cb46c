// Failures on Windows: a program for the desktop has no console, so a message box shows them; a
// line goes to standard error too, where one has been given to the program.
#include "../Notice.h"

#include <windows.h>

#include <new>
#include <optional>
#include <string>

#include "../Process.h"
#include "Wide.h"

namespace platform {

namespace {

std::string Utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                            nullptr, nullptr);
    return out;
}

// Appends the line to the log file; false when it cannot.
bool AppendToLog(const std::wstring& log, const std::string& line) {
    const HANDLE h = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
                    written == line.size();
    CloseHandle(h);
    return ok;
}

}  // namespace

void ShowFailure(std::u16string_view title, std::u16string_view message) {
    try {
        const std::wstring text = native::Wide(message);
        const std::string line = Utf8(text) + "\n";
        WriteError(line);
        const std::optional<std::u16string> log = EnvironmentVariable(kMessageBoxLogVariable);
        if (log && !log->empty()) {  // a test: no box, which would wait for a click
            AppendToLog(native::Wide(*log), line);
            return;
        }
        MessageBoxW(nullptr, text.c_str(), native::Wide(title).c_str(),
                    MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    } catch (const std::bad_alloc&) {
        WriteError("out of memory\n");
        MessageBoxW(nullptr, L"out of memory", nullptr, MB_OK | MB_ICONERROR);
    }
}

}  // namespace platform
