// Files that never replace another: a file written in pieces that takes its name only when it is
// complete and only a name no file has; folders made when missing; and the causes of failures
// that the file operations tell.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "TestSupport.h"
#include "platform/FileSystem.h"
#include "platform/NewFiles.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using platform::FileFault;
using platform::NewFile;

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.insert(U8(e.path().filename().u16string()));
    return names;
}

bool IsTemporaryName(const std::string& name) {
    return name.size() == 22 && name.rfind("~jwwgaibu-", 0) == 0 && name.substr(18) == ".tmp";
}

class PendingFileTest : public ::testing::Test {
  protected:
    std::u16string folder() const { return dir_.file(u""); }
    std::u16string at(std::u16string_view name) const { return dir_.file(name); }
    TempDir dir_;
};

// Written in pieces, the file has no name in the folder but at most a temporary one until it is
// published; then it is there under its name, whole, and nothing else is.
TEST_F(PendingFileTest, TakesItsNameOnlyWhenComplete) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
        platform::FileFaults faults;
        faults.namedTempFile = named;
        platform::SetFileFaultsForTesting(&faults);
        {
            platform::PendingFile f(folder());
            ASSERT_TRUE(f.isOpen()) << U8(platform::FaultText(f.fault()));
            EXPECT_TRUE(f.write("first part, "));
            EXPECT_TRUE(f.write(std::string("\0second\r\n", 9)));
            // Unnamed: none on Linux; on Windows one marked for deletion, which a listing shows.
            const std::set<std::string> pending = NamesIn(dir_.path());
            EXPECT_LE(pending.size(), 1u);
            if (named) {
                EXPECT_EQ(pending.size(), 1u);
            }
            for (const std::string& name : pending)
                EXPECT_TRUE(IsTemporaryName(name)) << name;
            EXPECT_EQ(f.publish(at(u"copy.TXT")), NewFile::Written);
        }
        platform::SetFileFaultsForTesting(nullptr);
        EXPECT_EQ(NamesIn(dir_.path()), std::set<std::string>{"copy.TXT"});
        EXPECT_EQ(ReadBytes(dir_.path() / "copy.TXT"), std::string("first part, \0second\r\n", 21));
        fs::remove(dir_.path() / "copy.TXT");
    }
}

// A file or a folder of the name is left as it was; the file stays pending and takes the next
// name that is free.
TEST_F(PendingFileTest, NeverTakesANameThatIsThere) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
        WriteBytes(dir_.path() / "1.TXT", "an earlier copy");
        fs::create_directory(dir_.path() / "2.TXT");
        platform::FileFaults faults;
        faults.namedTempFile = named;
        platform::SetFileFaultsForTesting(&faults);
        {
            platform::PendingFile f(folder());
            ASSERT_TRUE(f.isOpen());
            ASSERT_TRUE(f.write("the new copy"));
            EXPECT_EQ(f.publish(at(u"1.TXT")), NewFile::Exists);
            EXPECT_EQ(f.publish(at(u"2.TXT")), NewFile::Exists);
            EXPECT_EQ(f.publish(at(u"3.TXT")), NewFile::Written);
        }
        platform::SetFileFaultsForTesting(nullptr);
        EXPECT_EQ(NamesIn(dir_.path()), (std::set<std::string>{"1.TXT", "2.TXT", "3.TXT"}));
        EXPECT_EQ(ReadBytes(dir_.path() / "1.TXT"), "an earlier copy");
        EXPECT_TRUE(fs::is_directory(dir_.path() / "2.TXT"));
        EXPECT_EQ(ReadBytes(dir_.path() / "3.TXT"), "the new copy");
        fs::remove_all(dir_.path() / "1.TXT");
        fs::remove_all(dir_.path() / "2.TXT");
        fs::remove_all(dir_.path() / "3.TXT");
    }
}

// A write that fails (a full disk), a flush or a naming that fails, or a file given up before it
// was published: nothing is left in the folder, and the write's fault says why.
TEST_F(PendingFileTest, AFailureLeavesNothing) {
    struct Case {
        const char* name;
        platform::FileFaults faults;
        FileFault fault;
    };
    Case cases[4] = {{"disk full", {}, FileFault::DiskFull},
                     {"flush fails", {}, FileFault::Failed},
                     {"naming fails", {}, FileFault::Failed},
                     {"given up", {}, FileFault::None}};
    cases[0].faults.failWriteAfter = 5;
    cases[1].faults.failFlush = true;
    cases[2].faults.failRename = true;
    for (const bool named : {false, true}) {
        for (Case c : cases) {
            SCOPED_TRACE(std::string(c.name) + (named ? ", named" : ", unnamed"));
            c.faults.namedTempFile = named;
            platform::SetFileFaultsForTesting(&c.faults);
            {
                platform::PendingFile f(folder());
                ASSERT_TRUE(f.isOpen());
                const bool wrote = f.write("0123456789");
                EXPECT_EQ(wrote, !c.faults.failWriteAfter);
                if (c.fault == FileFault::DiskFull) {
                    EXPECT_EQ(f.fault(), FileFault::DiskFull);
                } else if (c.fault == FileFault::Failed) {
                    EXPECT_EQ(f.publish(at(u"copy.TXT")), NewFile::Failed);
                    EXPECT_EQ(f.fault(), FileFault::Failed);
                }
            }
            platform::SetFileFaultsForTesting(nullptr);
            EXPECT_EQ(NamesIn(dir_.path()), std::set<std::string>{});
        }
    }
}

// A process killed while it writes, or after, before the file has its name: nothing stays under
// the name. Where the system lets the file go without a name, nothing stays at all; else one
// file of the temporary pattern, which the next pending file in the folder removes once nothing
// has written to it for over a minute.
TEST_F(PendingFileTest, AKilledWriteLeavesNoFileUnderTheName) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "named temporary file" : "unnamed temporary file");
        platform::FileFaults faults;
        faults.namedTempFile = named;
        faults.killedBeforeRename = true;
        platform::SetFileFaultsForTesting(&faults);
        {
            platform::PendingFile f(folder());
            ASSERT_TRUE(f.write("half of it"));
            EXPECT_EQ(f.publish(at(u"copy.TXT")), NewFile::Failed);
        }
        platform::SetFileFaultsForTesting(nullptr);
        std::set<std::string> names = NamesIn(dir_.path());
        EXPECT_EQ(names.count("copy.TXT"), 0u);
        if (!named) {
            EXPECT_TRUE(names.empty());
            continue;
        }
        ASSERT_EQ(names.size(), 1u);
        const std::string left = *names.begin();
        EXPECT_TRUE(IsTemporaryName(left)) << left;
        { platform::PendingFile fresh(folder()); }
        EXPECT_EQ(NamesIn(dir_.path()), std::set<std::string>{left});
        fs::last_write_time(dir_.path() / left,
                            fs::file_time_type::clock::now() - std::chrono::minutes(2));
        { platform::PendingFile later(folder()); }
        EXPECT_EQ(NamesIn(dir_.path()), std::set<std::string>{});
    }
}

TEST_F(PendingFileTest, AFolderThatIsNotThereTellsWhy) {
    platform::PendingFile f(dir_.file(u"gone/"));
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(f.fault(), FileFault::Missing);
    EXPECT_FALSE(f.write("x"));
    EXPECT_EQ(f.publish(dir_.file(u"gone/copy.TXT")), NewFile::Failed);
}

TEST(MakeFolder, MakesAMissingFolderAndTellsWhatIsInTheWay) {
    TempDir dir;
    WriteBytes(dir.path() / "a file", "x");
    fs::create_directory(dir.path() / "a folder");
    const struct {
        const char16_t* name;
        FileFault fault;
    } cases[] = {
        {u"new", FileFault::None},
        {u"a folder", FileFault::None},
        {u"a file", FileFault::NotAFile},
        {u"missing/new", FileFault::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.name));
        EXPECT_EQ(platform::MakeFolder(dir.file(c.name)), c.fault);
    }
    EXPECT_TRUE(fs::is_directory(dir.path() / "new"));
    EXPECT_EQ(ReadBytes(dir.path() / "a file"), "x");
}

// Why a file cannot be read: nothing there, something that is no file, or a read that fails.
TEST(InputFile, TellsWhyItCannotBeRead) {
    TempDir dir;
    WriteBytes(dir.path() / "file.txt", "0123456789");
    fs::create_directory(dir.path() / "folder");
    EXPECT_EQ(platform::InputFile(dir.file(u"gone.txt")).fault(), FileFault::Missing);
    EXPECT_EQ(platform::InputFile(dir.file(u"gone/file.txt")).fault(), FileFault::Missing);
    EXPECT_EQ(platform::InputFile(dir.file(u"folder")).fault(), FileFault::NotAFile);
    platform::InputFile in(dir.file(u"file.txt"));
    EXPECT_EQ(in.fault(), FileFault::None);
    platform::FileFaults faults;
    faults.failReadAt = 3;
    platform::SetFileFaultsForTesting(&faults);
    char buffer[16];
    EXPECT_EQ(in.read(buffer, sizeof buffer), -1);
    platform::SetFileFaultsForTesting(nullptr);
    EXPECT_EQ(in.fault(), FileFault::Failed);
    for (const FileFault f :
         {FileFault::Missing, FileFault::NotAFile, FileFault::NoAccess, FileFault::DiskFull,
          FileFault::TooLarge, FileFault::OutOfMemory, FileFault::Failed})
        EXPECT_FALSE(platform::FaultText(f).empty());
}

}  // namespace
