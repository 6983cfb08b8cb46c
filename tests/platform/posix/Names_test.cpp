// Names on POSIX: bytes that are not UTF-8 come through UTF-16 as escapes and name the same file
// again; and what is opened for reading is a regular file, never waited for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/TextFile.h"
#include "platform/Utf8.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
namespace utf8 = platform::utf8;

// The UTF-16 text of a name given as its bytes, as the system hands it out.
std::u16string NameText(const std::string& bytes) {
    return utf8::DecodeEscaping(bytes);
}

TEST(NameEscapes, BytesThatAreNotUtf8ComeBackAsTheyWere) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"caf\xC3\xA9", u"café"},                           // UTF-8 stays as it is
        {"caf\xE9", u"caf\xDCE9"},                          // Latin-1
        {"caf\xEF\xBF\xBD", u"caf\uFFFD"},                  // a real U+FFFD is not an escape
        {"\x90\x7D\x96\xCA", u"\xDC90\x7D\xDC96\xDCCA"},    // 図面 in code page 932
        {"\xFF", u"\xDCFF"},                                //
        {"\xE5\x9B\xB3\xE9\x9D", u"図\xDCE9\xDC9D"},        // a character cut short
        {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},            // a surrogate's own form
        {"\xC0\xAF", u"\xDCC0\xDCAF"},                      // overlong
        {"\xF0\x9F\x98\x80\x80", u"\U0001F600\xDC80"},      // a pair, then a stray byte
        {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},  // beyond U+10FFFF
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(utf8::DecodeEscaping(c.bytes), c.text);
        EXPECT_EQ(utf8::EncodeEscaped(c.text), c.bytes);
    }
}

// Only the escapes turn into bytes: any other unpaired surrogate names no file.
TEST(NameEscapes, OtherUnpairedSurrogatesAreNoName) {
    for (const std::u16string& text :
         {std::u16string(u"a\xD800"), std::u16string(u"\xDC7F"),
          std::u16string(u"\xDC00"
                         u"b"),
          std::u16string(u"\xDBFF\xDBFF"), std::u16string(u"\xDD00")}) {
        EXPECT_FALSE(utf8::EncodeEscaped(text).has_value());
    }
}

// Each kind of folder name that is not UTF-8: the file in it is found, read, replaced and
// deleted, and a folder whose name is the same with U+FFFD in place of the bad bytes is not
// touched.
TEST(NameEscapes, AFileInAFolderOfSuchANameIsThatFile) {
    TempDir dir;
    const std::string base = dir.path().string() + "/";
    for (const std::string& folder :
         {std::string("caf\xE9"), std::string("\x90\x7D\x96\xCA"), std::string("\xFF")}) {
        SCOPED_TRACE(folder);
        const std::string lookAlike = utf8::EncodeEscaped(utf8::DecodeLenient(folder)).value();
        ASSERT_NE(lookAlike, folder);
        for (const std::string& f : {folder, lookAlike})
            ASSERT_EQ(::mkdir((base + f).c_str(), 0777), 0);
        WriteBytes(base + folder + "/JWC_TEMP.TXT", "hq\r\n");
        WriteBytes(base + lookAlike + "/JWC_TEMP.TXT", "look-alike\r\n");
        const std::u16string file = NameText(base + folder + "/JWC_TEMP.TXT");

        EXPECT_TRUE(platform::FileExists(file));
        EXPECT_TRUE(platform::DirectoryExists(platform::FolderOf(file)));
        EXPECT_EQ(platform::LoadTextLines(file), std::vector<std::u16string>{u"hq"});
        EXPECT_TRUE(platform::SaveTextLines(file, std::vector<std::u16string>{u"reply"},
                                            platform::SaveEncoding::Utf8Bom));
        EXPECT_EQ(ReadBytes(base + folder + "/JWC_TEMP.TXT"), "\xEF\xBB\xBFreply\r\n");
        const std::u16string dat = NameText(base + folder + "/CentreLine.dat");
        EXPECT_TRUE(platform::ReplaceFileContents(dat, "50\r\n"));
        EXPECT_EQ(ReadBytes(base + folder + "/CentreLine.dat"), "50\r\n");
        EXPECT_TRUE(platform::DeleteFileChecked(dat));
        EXPECT_FALSE(fs::exists(base + folder + "/CentreLine.dat"));

        EXPECT_EQ(ReadBytes(base + lookAlike + "/JWC_TEMP.TXT"), "look-alike\r\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(base + lookAlike), fs::directory_iterator()),
                  1);
    }
}

// The folder services (what jwc-try uses) take such names too.
TEST(NameEscapes, FoldersOfSuchANameAreListedCopiedAndMadeIn) {
    TempDir dir;
    const std::string folder = dir.path().string() + "/caf\xE9";
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    WriteBytes(folder + "/tool\xFF", "tool");
    const std::u16string text = NameText(folder) + u"/";
    const auto entries = platform::ListFolder(text);
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].name, u"tool\xDCFF");
    EXPECT_TRUE(platform::CopyFileTo(text + u"tool\xDCFF", text + u"copy\xDCE9"));
    EXPECT_EQ(ReadBytes(folder + "/copy\xE9"), "tool");
    const std::optional<std::u16string> scratch = platform::CreateScratchFolder(text, u"s\xDCE9-");
    ASSERT_TRUE(scratch.has_value());
    EXPECT_EQ(scratch->substr(0, text.size() + 2), text + u"s\xDCE9");
    EXPECT_TRUE(platform::DirectoryExists(*scratch));
    EXPECT_TRUE(platform::RemoveFolder(*scratch));
    EXPECT_EQ(platform::AbsolutePath(text + u"copy\xDCE9"), text + u"copy\xDCE9");
}

// Ends the test program if a test waits too long for the system, instead of hanging the run.
class TimeLimit {
  public:
    explicit TimeLimit(unsigned seconds) { ::alarm(seconds); }
    ~TimeLimit() { ::alarm(0); }
    TimeLimit(const TimeLimit&) = delete;
    TimeLimit& operator=(const TimeLimit&) = delete;
};

// A FIFO with no writer would hold a plain open() for good. In its place, and in that of a
// device, nothing is opened and the reading fails at once, as for an unreadable file.
TEST(OpeningForReading, TakesRegularFilesOnlyAndNeverWaits) {
    TempDir dir;
    const fs::path fifo = dir.path() / "JWC_TEMP.TXT";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const TimeLimit limit(20);
    for (const std::u16string& path : {PathText(fifo), std::u16string(u"/dev/null")}) {
        SCOPED_TRACE(U8(path));
        const platform::InputFile in(path);
        EXPECT_FALSE(in.isOpen());
        EXPECT_FALSE(in.isMissing());
        const platform::TextLoadResult r =
            platform::ReadTextLines(path, [](std::u16string_view) { ADD_FAILURE() << "a line"; });
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, platform::TextError::Unreadable);
        EXPECT_FALSE(platform::ReadWholeFile(path).has_value());
        platform::TextPieces pieces;
        EXPECT_FALSE(pieces.open(path));
        EXPECT_EQ(pieces.error(), platform::TextError::Unreadable);
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
