// The POSIX backend: the iconv names of code pages, the ANSI code page (932, or the variable's),
// system files, names that POSIX cannot take, and the limit on the size of written files.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "TestSupport.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "platform/posix/Charset.h"

namespace {

using namespace testing_support;
using platform::CodePage;

TEST(Charset, CodePagesNameTheirIconvCharacterSets) {
    struct Case {
        CodePage cp;
        const char* name;
    };
    const Case cases[] = {{932, "CP932"},        {20932, "EUC-JP"}, {65001, "UTF-8"},
                          {28591, "ISO-8859-1"}, {1252, "CP1252"},  {54936, "GB18030"},
                          {50220, "ISO-2022-JP"}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::native::IconvNameOf(c.cp), c.name) << c.cp;
    }
}

// A stateful encoding returns to ASCII before the "?" of a character that it lacks, and at the end.
TEST(Charset, StatefulEncodingsEndEveryShiftSequence) {
    const CodePage jis = 50220;  // ISO-2022-JP
    const std::vector<std::u16string> lines = {u"a中€b", u"中"};
    EXPECT_EQ(platform::EncodeTextLines(lines, platform::SaveEncoding::Ansi, jis),
              "a\x1B$BCf\x1B(B?b\r\n\x1B$BCf\x1B(B\r\n");
    EXPECT_EQ(platform::DecodeCodePage("a\x1B$BCf\x1B(Bb", jis), u"a中b");
}

// Sets an environment variable (or unsets it, for nullptr) for one test and puts the earlier
// value back.
class EnvironmentVariable {
  public:
    EnvironmentVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvironmentVariable() {
        if (old_) {
            setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

// Runs of ASCII are widened without iconv, the bytes between them converted by iconv: random
// bytes, valid characters with trail bytes in the ASCII range, and bad or cut sequences must
// decode exactly as iconv alone decodes them.
TEST(Charset, AsciiRunsDecodeAsIconvAloneDecodesThem) {
    const std::string pieces[] = {"a",        "12.5 ",    "\r\n", "\x95\x5C", "\x82\xA0",
                                  "\xB1",     "\x82",     "\x80", "\xFD",     "\x81\x40",
                                  "\x88\x9F", "\x5C\x7E", "\x81", "\x30",     "\x84\x31\xA4\x37"};
    std::mt19937 rng(9);
    for (const CodePage cp : {CodePage{932}, CodePage{936}, CodePage{949}, CodePage{950},
                              CodePage{54936}, CodePage{20932}, CodePage{1252}}) {
        for (int round = 0; round < 400; ++round) {
            std::string bytes;
            const int count = static_cast<int>(rng() % 60);
            for (int k = 0; k < count; ++k) {
                if (rng() % 4 == 0)
                    bytes += static_cast<char>(rng() % 256);
                else
                    bytes += pieces[rng() % std::size(pieces)];
            }
            platform::native::SetAsciiRunsForTesting(false);
            const std::u16string alone = platform::DecodeCodePage(bytes, cp);
            platform::native::SetAsciiRunsForTesting(true);
            ASSERT_TRUE(platform::DecodeCodePage(bytes, cp) == alone)
                << "code page " << cp << ", round " << round;
        }
    }
    EXPECT_EQ(platform::DecodeCodePage("ab\x95\x5C\x82\n\x82", 932), u"ab\u8868\uFFFD\n\uFFFD");
}

// A file without a byte-order mark is what the host writes on Japanese Windows: code page 932
// under every locale, so that Japanese text survives C.UTF-8 as well as a machine with no locale
// set. The process locale itself stays as it was.
TEST(AnsiCodePage, Is932WhateverTheLocale) {
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    TempDir dir;
    const std::u16string file = dir.file(u"JWC_TEMP.TXT");
    const std::string sjis = "ch \"\x92\x86\x90\x53\x90\xFC\r\n";  // 中心線
    WriteBytes(PathOf(file), sjis);
    const std::vector<std::u16string> lines = {u"ch \"中心線"};
    const EnvironmentVariable unset("JWW_ANSI_CODEPAGE", nullptr);
    for (const char* locale : {"C", "POSIX", "C.UTF-8", "ja_JP.UTF-8", "xx_NOWHERE.NOCHARSET"}) {
        SCOPED_TRACE(locale);
        const EnvironmentVariable env("LC_ALL", locale);
        platform::TextEncoding found;
        EXPECT_EQ(platform::LoadTextLines(file, &found), lines);
        EXPECT_EQ(found, platform::TextEncoding::Ansi);
        EXPECT_EQ(platform::EncodeTextLines(lines, platform::SaveEncoding::Ansi), sjis);
    }
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
}

// JWW_ANSI_CODEPAGE names another code page by its number; a value that names none is ignored.
TEST(AnsiCodePage, TheVariableChoosesAnother) {
    struct Case {
        const char* value;
        CodePage cp;
    };
    const Case cases[] = {
        {"1252", 1252}, {"65001", 65001}, {"20932", 20932},    {"932", 932},   {"", 932},
        {"utf-8", 932}, {"0", 932},       {"-1252", 932},      {"1252 ", 932}, {" 1252", 932},
        {"1252x", 932}, {"99999", 932},   {"4294968548", 932}, {"7", 932},  // no such code page
    };
    const std::vector<std::u16string> lines = {u"é中"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const EnvironmentVariable env("JWW_ANSI_CODEPAGE", c.value);
        EXPECT_EQ(platform::EncodeTextLines(lines, platform::SaveEncoding::Ansi),
                  platform::EncodeTextLines(lines, platform::SaveEncoding::Ansi, c.cp));
        EXPECT_EQ(platform::DecodeCodePage("\xE9\x92\x86", platform::kAnsiCodePage),
                  platform::DecodeCodePage("\xE9\x92\x86", c.cp));
    }
    // A process's own choice comes before the variable.
    const EnvironmentVariable env("JWW_ANSI_CODEPAGE", "1252");
    platform::SetAnsiCodePage(65001);
    EXPECT_EQ(platform::EncodeTextLines(lines, platform::SaveEncoding::Ansi),
              "\xC3\xA9\xE4\xB8\xAD\r\n");
    platform::SetAnsiCodePage(std::nullopt);
    EXPECT_EQ(platform::EncodeTextLines(lines, platform::SaveEncoding::Ansi), "\xE9?\r\n");
}

TEST(ReadWholeFile, ReadsFilesWhoseSizeTheSystemDoesNotKnow) {
    if (!std::filesystem::exists("/proc/self/status")) GTEST_SKIP() << "no /proc here";
    const auto status = platform::ReadWholeFile(u"/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->substr(0, 5), "Name:");
}

// A name near the system's limit leaves no room for a suffix: the temporary file is named
// otherwise, in the same folder.
TEST(SaveTextLines, ReplacesAFileWhoseNameIsAsLongAsTheSystemAllows) {
    TempDir dir;
    const std::u16string file = dir.file(std::u16string(251, u'a') + u".TXT");
    WriteBytes(PathOf(file), "old");
    const std::vector<std::u16string> reply = {u"hq"};
    ASSERT_TRUE(platform::SaveTextLines(file, reply, platform::SaveEncoding::Ansi, 65001));
    EXPECT_EQ(ReadBytes(PathOf(file)), "hq\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// An unpaired surrogate or a NUL has no place in a POSIX file name: nothing may reach the system.
TEST(SystemNames, NamesWithoutAPosixFormAreRejected) {
    TempDir dir;
    WriteBytes(dir.path() / "a", "x");
    const std::u16string names[] = {dir.file(u"a") + u"\xD800", dir.file(u"a") + u'\0' + u"b",
                                    dir.file(u"\xDC00")};
    const std::vector<std::u16string> reply = {u"hq"};
    for (const std::u16string& name : names) {
        EXPECT_FALSE(platform::FileExists(name));
        EXPECT_FALSE(platform::DeleteFileChecked(name));
        EXPECT_FALSE(platform::ReadWholeFile(name).has_value());
        EXPECT_FALSE(platform::SaveTextLines(name, reply, platform::SaveEncoding::Utf8Bom));
    }
    EXPECT_EQ(ReadBytes(dir.path() / "a"), "x");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

volatile std::sig_atomic_t g_fileSizeSignals = 0;

void CountFileSizeSignal(int) {
    g_fileSizeSignals = g_fileSizeSignals + 1;
}

// A write past the process's file-size limit (ulimit -f) fails as on a full disk, with nothing
// left behind. No SIGXFSZ reaches the tool that called it, which must not end for it; the
// tool's own handler and signal mask stay as they were.
TEST(FileSizeLimit, AWritePastItFailsWithoutASignal) {
    TempDir dir;
    const std::u16string file = dir.file(u"JWC_TEMP.TXT");
    const std::vector<std::u16string> reply = {u"lg0", u"0 0 10 0", u"h#angle"};
    struct sigaction counting = {}, before = {};
    counting.sa_handler = CountFileSizeSignal;
    sigemptyset(&counting.sa_mask);
    ASSERT_EQ(sigaction(SIGXFSZ, &counting, &before), 0);
    sigset_t maskBefore;
    pthread_sigmask(SIG_SETMASK, nullptr, &maskBefore);
    rlimit normal;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &normal), 0);
    for (const rlim_t size : {rlim_t{0}, rlim_t{5}}) {
        for (const bool named : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (named ? " bytes, named" : " bytes, unnamed"));
            WriteBytes(PathOf(file), "hk 0\r\n");
            platform::FileFaults faults;
            faults.namedTempFile = named;
            platform::SetFileFaultsForTesting(&faults);
            rlimit small = normal;
            small.rlim_cur = size;
            const bool limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
            const bool saved =
                platform::SaveTextLines(file, reply, platform::SaveEncoding::Utf8Bom);
            setrlimit(RLIMIT_FSIZE, &normal);
            platform::SetFileFaultsForTesting(nullptr);
            ASSERT_TRUE(limited);
            EXPECT_FALSE(saved);
            EXPECT_EQ(ReadBytes(PathOf(file)), "hk 0\r\n");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
        }
    }
    EXPECT_EQ(g_fileSizeSignals, 0);
    sigset_t maskAfter, pending;
    pthread_sigmask(SIG_SETMASK, nullptr, &maskAfter);
    EXPECT_EQ(sigismember(&maskAfter, SIGXFSZ), sigismember(&maskBefore, SIGXFSZ));
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, SIGXFSZ), 0);
    struct sigaction after = {};
    sigaction(SIGXFSZ, nullptr, &after);
    EXPECT_EQ(after.sa_handler, &CountFileSizeSignal);
    sigaction(SIGXFSZ, &before, nullptr);
}

}  // namespace
