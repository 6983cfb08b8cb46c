// Reads back through the Win32 API what Windows and its user see of the released files, and
// prints it as UTF-8 lines, one fact each, for the package test to compare:
//
//   PackageProbe version  PROGRAM   the version resource: the fixed versions and the strings
//   PackageProbe icon     PROGRAM   the sizes of the program's icon 1
//   PackageProbe manifest PROGRAM   the DPI settings of the manifest, as an activation context
//   PackageProbe text     FILE      the encoding and the line ends of a text file
//   PackageProbe cp932    FILE      whether code page 932 has every character of a UTF-8 file
//   PackageProbe columns  FILE      the widest line of a UTF-8 file, in the columns that Notepad
//                                   gives it in a Japanese monospaced font
//
// Exits with 1 when the thing asked for cannot be read at all, 2 on a wrong command line.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Reports facts about one file as text lines on standard output. wmain picks a function by the
// command word, and that function's return value becomes the exit code. Each function gathers its
// facts through Win32 calls, turns wide text into UTF-8 with Utf8 and hands finished lines to
// Print. Print writes straight to the output handle, so a line ends in a single LF with no
// translation by the C runtime. What is odd about a file is mostly told in the lines, while the
// exit code tells whether it could be read.
void Print(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}

// Converts in two calls: the first, without a buffer, returns the number of bytes needed, the
// second fills the string. If the conversion fails the count is 0 and the result is empty.
std::string Utf8(const wchar_t* text, int length = -1) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    // With length -1 the API counts the terminator too: "abc" gives 4 bytes, and one is removed
    // here.
    if (length < 0 && !out.empty()) out.pop_back();  // the terminating NUL
    return out;
}

std::string Dotted(DWORD high, DWORD low) {
    return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
           std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
}

// Fills the digits from the right and keeps leading zeros: 0x411 gives "0411". Only the low 16
// bits count. The fixed width matters because Version joins two results into a block name.
std::string Hex4(unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i, value >>= 4)
        s[static_cast<std::size_t>(i)] = digits[value & 15];
    return s;
}

int Version(const wchar_t* file) {
    DWORD handle = 0;
    // The size doubles as the test for a version resource: 0 means there is none or the file
    // cannot be read.
    const DWORD size = GetFileVersionInfoSizeW(file, &handle);
    if (size == 0) return 1;
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(file, 0, size, data.data())) return 1;

    void* value = nullptr;
    UINT length = 0;
    // The root block holds the fixed part. VerQueryValueW returns a pointer into data, so data
    // must outlive every use of value. The length is checked before the cast.
    if (!VerQueryValueW(data.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return 1;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    Print("FileVersion (fixed): " + Dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
    Print("ProductVersion (fixed): " +
          Dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS));
    Print(std::string("Type: ") + (fixed->dwFileType == VFT_APP ? "application" : "other"));

    // The strings of every translation that the resource lists.
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &value, &length)) return 1;
    const auto* pairs = static_cast<const WORD*>(value);
    for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) {
        // The block name is the language followed by the code page: 0x0411 and 0x04B0 give
        // "041104B0".
        const std::string block = Hex4(pairs[i]) + Hex4(pairs[i + 1]);
        Print("Translation: " + block);
        // The fixed order of names keeps the output comparable. A string that the block lacks
        // gives no line and does not change the exit code.
        for (const wchar_t* name :
             {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
              L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
            // block holds hexadecimal digits only, so widening it character by character is exact.
            const std::wstring path =
                L"\\StringFileInfo\\" + std::wstring(block.begin(), block.end()) + L"\\" + name;
            wchar_t* text = nullptr;
            if (VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&text),
                               &length) &&
                length > 0)
                Print(Utf8(name) + ": " + Utf8(text));
        }
    }
    return 0;
}

// The directory of an icon group as a resource holds it.
#pragma pack(push, 2)
struct GroupIconEntry {
    // With 2-byte packing an entry takes 14 bytes. Default alignment would pad it to 16, and every
    // entry after the first would be read from the wrong place.
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    // The number of the RT_ICON resource that holds the image; an .ico file has a file offset here
    // instead.
    WORD id;
};
struct GroupIconHeader {
    WORD reserved, type, count;
};
#pragma pack(pop)

int Icon(const wchar_t* file) {
    // Mapped as data only: no code of the program runs and its imports are not loaded.
    const HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return 1;
    // Stays 1 unless icon group 1 is found.
    int rc = 1;
    const HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
    const HGLOBAL loaded = info ? LoadResource(module, info) : nullptr;
    const auto* header =
        loaded ? static_cast<const GroupIconHeader*>(LockResource(loaded)) : nullptr;
    if (header && SizeofResource(module, info) >= sizeof *header) {
        // The entries follow the six-byte header directly.
        const auto* entries = reinterpret_cast<const GroupIconEntry*>(header + 1);
        std::string sizes;
        for (WORD i = 0; i < header->count; ++i) {
            // The size is stored in one byte, so 256 cannot be written and 0 stands for it.
            const int w = entries[i].width ? entries[i].width : 256;
            const int h = entries[i].height ? entries[i].height : 256;
            // Each image must be there and load as an icon of its size.
            const HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(entries[i].id), RT_ICON);
            const HGLOBAL bits = image ? LoadResource(module, image) : nullptr;
            const HICON icon =
                bits ? CreateIconFromResourceEx(static_cast<PBYTE>(LockResource(bits)),
                                                SizeofResource(module, image), TRUE, 0x00030000, w,
                                                h, LR_DEFAULTCOLOR)
                     : nullptr;
            // Builds a list such as "16x16@32 256x256@32", in the order of the directory.
            if (!sizes.empty()) sizes += ' ';
            sizes += std::to_string(w);
            sizes += 'x';
            sizes += std::to_string(h);
            sizes += '@';
            sizes += std::to_string(entries[i].bitCount);
            // An image that does not load is marked in the line, and the exit code is still 0.
            if (!icon) sizes += "(unreadable)";
            // The icon is a new object and has to be destroyed; the handles from LoadResource need
            // no release.
            if (icon) DestroyIcon(icon);
        }
        Print("Icon 1: " + sizes);
        rc = 0;
    }
    // Comes last because header and entries point into the mapped module.
    FreeLibrary(module);
    return rc;
}

int Manifest(const wchar_t* file) {
    ACTCTXW context{};
    context.cbSize = sizeof context;
    // Without this flag lpResourceName would be ignored.
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = file;
    context.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    const HANDLE handle = CreateActCtxW(&context);
    // CreateActCtxW reports failure with INVALID_HANDLE_VALUE, not with null.
    if (handle == INVALID_HANDLE_VALUE) return 1;
    // Each setting is found only under its own namespace, so the two are kept as pairs.
    const struct {
        const wchar_t* ns;
        const wchar_t* name;
    } settings[] = {{L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"},
                    {L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"}};
    for (const auto& s : settings) {
        wchar_t value[64] = L"";
        SIZE_T length = 0;
        // The context is passed by handle and never activated. The buffer size counts characters,
        // not bytes. A failed query, as for a setting the manifest lacks, clears the value and
        // prints "(not set)".
        if (!QueryActCtxSettingsW(0, handle, s.ns, s.name, value, 64, &length)) value[0] = 0;
        Print(Utf8(s.name) + ": " + (value[0] ? Utf8(value) : "(not set)"));
    }
    ReleaseActCtx(handle);
    return 0;
}

// The whole file; false when it cannot be opened.
bool ReadBytes(const wchar_t* file, std::string& bytes) {
    const HANDLE h = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    char buffer[4096];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop. A file of 5000
    // bytes arrives as 4096 and 904.
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(h);
    return true;
}

int Text(const wchar_t* file) {
    std::string bytes;
    if (!ReadBytes(file, bytes)) return 1;

    // rfind with position 0 looks at the start only, which makes it a prefix test.
    const bool bom = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
    const std::string body = bom ? bytes.substr(3) : bytes;
    // The call has no output buffer and only validates: with MB_ERR_INVALID_CHARS it returns 0 at
    // a malformed sequence. It also fails for length 0, so an empty body is accepted beforehand.
    const bool utf8 =
        body.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, body.data(),
                                            static_cast<int>(body.size()), nullptr, 0) > 0;
    Print(std::string("Encoding: ") + (utf8 ? "UTF-8" : "not UTF-8") +
          (bom ? " with byte-order mark" : " without byte-order mark"));

    std::size_t crlf = 0, lf = 0, cr = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // A pair counts once, and the extra step skips its LF. "a\r\nb\rc\n" gives one of each
        // kind.
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') {
            ++crlf;
            ++i;
        } else if (body[i] == '\r') {
            ++cr;
        } else if (body[i] == '\n') {
            ++lf;
        }
    }
    Print("Line ends: " + std::to_string(crlf) + " CR LF, " + std::to_string(lf) + " LF alone, " +
          std::to_string(cr) + " CR alone");
    // Only CR LF counts as an end: a file that closes with a lone LF, or an empty one, is "not
    // ended".
    const bool ended = body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0;
    Print(std::string("Last line: ") + (ended ? "ended" : "not ended"));
    return 0;
}

// The characters of a UTF-8 file (its byte-order mark aside) that code page 932 cannot write,
// each once, or "every character".
int Cp932(const wchar_t* file) {
    std::string bytes;
    if (!ReadBytes(file, bytes)) return 1;
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                      static_cast<int>(bytes.size()), nullptr, 0);
    // A count of 0 is an error only when there were bytes to convert; an empty file goes on and
    // reports "every character".
    if (n <= 0 && !bytes.empty()) return 1;
    std::wstring text(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    std::wstring missing;
    for (const wchar_t c : text) {
        BOOL usedDefault = FALSE;
        char out[8];
        // Without WC_NO_BEST_FIT_CHARS a similar-looking character could be put in and usedDefault
        // would stay FALSE, hiding the loss.
        const int m = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &c, 1, out, sizeof out,
                                          nullptr, &usedDefault);
        if ((m <= 0 || usedDefault) && missing.find(c) == std::wstring::npos) missing += c;
    }
    Print("Code page 932: " +
          (missing.empty() ? std::string("every character") : "not " + Utf8(missing.c_str())));
    return 0;
}

// The widest line of a UTF-8 file and its number. A line takes as many columns as it has bytes
// in code page 932, where a full-width character has two and a half-width one one.
int Columns(const wchar_t* file) {
    std::string bytes;
    if (!ReadBytes(file, bytes)) return 1;
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    std::size_t widest = 0, widestLine = 0, number = 0;
    for (std::size_t start = 0; start <= bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++number;
        const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, line.data(),
                                          static_cast<int>(line.size()), nullptr, 0);
        if (n <= 0 && !line.empty()) return 1;
        std::wstring text(static_cast<std::size_t>(n), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), text.data(), n);
        const int columns =
            WideCharToMultiByte(932, 0, text.data(), n, nullptr, 0, nullptr, nullptr);
        if (static_cast<std::size_t>(columns) > widest) {
            widest = static_cast<std::size_t>(columns);
            widestLine = number;
        }
        start = end + 1;
    }
    Print("Widest line: " + std::to_string(widest) + " columns (line " +
          std::to_string(widestLine) + ")");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    const std::wstring command = argv[1];
    if (command == L"version") return Version(argv[2]);
    if (command == L"icon") return Icon(argv[2]);
    if (command == L"manifest") return Manifest(argv[2]);
    if (command == L"text") return Text(argv[2]);
    if (command == L"cp932") return Cp932(argv[2]);
    if (command == L"columns") return Columns(argv[2]);
    return 2;
}
