// The Win32 backend: Windows path forms and their checks, files that another program holds open,
// long names, and the system's ANSI code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

TEST(WindowsPaths, BackslashesAndTheDrivesColonSeparate) {
    struct Case {
        std::u16string name, folder, dat;
    };
    const Case cases[] = {
        {u"C:\\Tools\\CentreLine.exe", u"C:\\Tools\\", u"C:\\Tools\\CentreLine.dat"},
        {u"C:/Tools/a.b/prog", u"C:/Tools/a.b/", u"C:/Tools/a.b/prog.dat"},
        {u"C:prog.exe", u"C:", u"C:prog.dat"},
        {u"\\\\server\\share\\x.y\\prog", u"\\\\server\\share\\x.y\\",
         u"\\\\server\\share\\x.y\\prog.dat"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FolderOf(c.name), c.folder) << U8(c.name);
        EXPECT_EQ(platform::ChangeExtension(c.name, u".dat"), c.dat) << U8(c.name);
    }
    const std::u16string self = platform::ProgramFileName();
    EXPECT_EQ(self.substr(1, 2), u":\\") << U8(self);
    EXPECT_EQ(self.substr(self.size() - 4), u".exe") << U8(self);
}

// The checks before a deletion: a name that fails one deletes nothing, even where the file exists.
TEST(WindowsPaths, DeleteChecksTheNamesForm) {
    TempDir dir;
    const std::u16string folder = dir.file(u"");
    const std::u16string file = dir.file(u"file.txt");
    std::u16string slashes = file;
    std::replace(slashes.begin(), slashes.end(), u'\\', u'/');
    // Over 248 characters in all; reachable only with the long-path prefix.
    const std::u16string longName = folder + std::u16string(248, u'n') + u".txt";
    const std::u16string longPrefixed = u"\\\\?\\" + longName;
    struct Case {
        const char* name;
        std::u16string path;
        bool deleted;
    };
    const Case cases[] = {
        {"forward slashes", slashes, true},
        {"a character Windows refuses", file + u"|", false},
        {"a wildcard", dir.file(u"fil?.txt"), false},
        {"a control character", dir.file(u"file\t.txt"), false},
        {"a colon past the drive", file + u":stream", false},
        {"blank", u"   ", false},
        {"long, without the prefix", longName, false},
        {"long, with the prefix", longPrefixed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(PathOf(file), "x");
        CloseHandle(CreateFileW(reinterpret_cast<const wchar_t*>(longPrefixed.c_str()),
                                GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        EXPECT_EQ(platform::DeleteFileChecked(c.path), c.deleted);
        const bool longThere =
            GetFileAttributesW(reinterpret_cast<const wchar_t*>(longPrefixed.c_str())) !=
            INVALID_FILE_ATTRIBUTES;
        EXPECT_EQ(fs::exists(PathOf(file)) && longThere, !c.deleted);
    }
    DeleteFileW(reinterpret_cast<const wchar_t*>(longPrefixed.c_str()));
}

// The host may still hold its file open, for reading or for writing: it is read all the same.
TEST(WindowsFiles, ReadsAFileThatAnotherProgramHoldsOpen) {
    TempDir dir;
    const std::u16string file = dir.file(u"JWC_TEMP.TXT");
    WriteBytes(PathOf(file), "hk 0\r\n");
    for (const DWORD access : {DWORD{GENERIC_READ}, DWORD{GENERIC_WRITE}}) {
        const HANDLE held =
            CreateFileW(reinterpret_cast<const wchar_t*>(file.c_str()), access,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const auto bytes = platform::ReadWholeFile(file);
        CloseHandle(held);
        ASSERT_TRUE(bytes.has_value()) << access;
        EXPECT_EQ(*bytes, "hk 0\r\n");
    }
}

// A reply over a name near the system's limit: the temporary file gets a short name of its own.
TEST(WindowsFiles, ReplacesAFileWhoseNameLeavesNoRoomForASuffix) {
    TempDir dir;
    const std::u16string folder = dir.file(u"");
    const std::u16string file = folder + std::u16string(259 - folder.size() - 4, u'a') + u".TXT";
    WriteBytes(PathOf(file), "old");
    const std::vector<std::u16string> reply = {u"hq"};
    ASSERT_TRUE(platform::SaveTextLines(file, reply, platform::SaveEncoding::Ansi));
    EXPECT_EQ(ReadBytes(PathOf(file)), "hq\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
}

// Without a byte-order mark a file is the system's ANSI code page, whatever that is here (932
// under the Japanese locale of the test runs).
TEST(AnsiCodePage, IsTheSystemsActiveCodePage) {
    const auto acp = static_cast<platform::CodePage>(GetACP());
    const std::string bytes = "\x92\x86\x90\x53 a\x82";
    EXPECT_EQ(platform::DecodeCodePage(bytes, platform::kAnsiCodePage),
              platform::DecodeCodePage(bytes, acp));
    const std::vector<std::u16string> lines = {u"中心 é"};
    EXPECT_EQ(platform::EncodeTextLines(lines, platform::SaveEncoding::Ansi),
              platform::EncodeTextLines(lines, platform::SaveEncoding::Ansi, acp));
    if (acp == 932) {
        EXPECT_EQ(platform::DecodeCodePage(bytes, platform::kAnsiCodePage), u"中心 a\uFFFD");
    }
}

}  // namespace

namespace {

// Only a file on a disk is read: a pipe or a device opens, but GetFileType says it is none.
TEST(WindowsFiles, OnlyFilesOnADiskAreRead) {
    const std::wstring pipe =
        L"\\\\.\\pipe\\jwwgaibu-test-" + std::to_wstring(GetCurrentProcessId());
    HANDLE server = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 4, 4096,
                                     4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const std::u16string pipeName(pipe.begin(), pipe.end());
    for (const std::u16string& path : {pipeName, std::u16string(u"NUL")}) {
        SCOPED_TRACE(U8(path));
        const platform::InputFile in(path);
        EXPECT_FALSE(in.isOpen());
        EXPECT_FALSE(in.isMissing());
        const platform::TextLoadResult r =
            platform::ReadTextLines(path, [](std::u16string_view) { ADD_FAILURE() << "a line"; });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, platform::TextError::Unreadable);
    }
    CloseHandle(server);
}

}  // namespace
