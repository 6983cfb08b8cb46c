// File names, existence, deletion and whole-file reading.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "platform/FileSystem.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// The separator stays on the folder, so folder and file name can be joined without adding one. A
// bare name such as "prog" has no folder part and gives an empty result, and a path that already
// ends in a separator comes back whole.
TEST(FileNames, FolderOfKeepsTheTrailingSeparator) {
    struct Case {
        std::u16string name, folder;
    };
    const Case cases[] = {
        {u"/a/b/prog", u"/a/b/"}, {u"/prog", u"/"}, {u"prog", u""},
        {u"/a/b/", u"/a/b/"},     {u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FolderOf(c.name), c.folder) << U8(c.name);
    }
}

// An extension counts only after the last separator: the dot in "/a/b.c/prog" belongs to a folder,
// so ".dat" is appended. With several dots only the part from the last one is replaced, so
// "prog.tar.gz" becomes "prog.tar.dat".
TEST(FileNames, ChangeExtensionReplacesOnlyTheLastComponentsExtension) {
    struct Case {
        std::u16string name, changed;
    };
    const Case cases[] = {
        {u"/a/b/prog", u"/a/b/prog.dat"},
        {u"/a/b.c/prog", u"/a/b.c/prog.dat"},
        {u"/a/b/prog.exe", u"/a/b/prog.dat"},
        {u"/a/b/prog.tar.gz", u"/a/b/prog.tar.dat"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ChangeExtension(c.name, u".dat"), c.changed) << U8(c.name);
    }
}

class FileSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(dir_.path() / "file.txt", "x");
        fs::create_directory(dir_.path() / "folder");
    }
    // Symbolic links need rights that not every system grants.
    bool makeLinks() {
        std::error_code ec;
        // The error_code overloads report a refusal instead of throwing, so a system without link
        // rights skips the link cases and still runs the others.
        fs::create_symlink(dir_.path() / "file.txt", dir_.path() / "link", ec);
        // "gone.txt" is not created by this fixture, so this link has no target.
        if (!ec) fs::create_symlink(dir_.path() / "gone.txt", dir_.path() / "dangling", ec);
        return !ec;
    }
    TempDir dir_;
};

TEST_F(FileSystemTest, FileExistsForFilesOnlyAndFollowsLinks) {
    const bool links = makeLinks();
    struct Case {
        std::u16string path;
        bool file, folder;
        bool link = false;
    };
    const Case cases[] = {
        {dir_.file(u"file.txt"), true, false},   {dir_.file(u"folder"), false, true},
        {dir_.file(u"link"), true, false, true}, {dir_.file(u"dangling"), false, false, true},
        {dir_.file(u"missing"), false, false},   {u"", false, false},
    };
    for (const Case& c : cases) {
        // Without links the paths "link" and "dangling" do not exist, and the expectation for
        // "link" would fail for no fault of the code under test.
        if (c.link && !links) continue;
        EXPECT_EQ(platform::FileExists(c.path), c.file) << U8(c.path);
        EXPECT_EQ(platform::DirectoryExists(c.path), c.folder) << U8(c.path);
    }
}

TEST_F(FileSystemTest, DeleteFileCheckedDeletesFilesOnly) {
    struct Case {
        const char* name;
        std::u16string path;
        bool deleted;
    };
    // The rows run in order and share one folder: the second expects false only because the first
    // has already deleted the file.
    const Case cases[] = {
        {"a file", dir_.file(u"file.txt"), true},
        {"the same file again", dir_.file(u"file.txt"), false},
        {"a folder", dir_.file(u"folder"), false},
        {"empty name", u"", false},
        {"blank name", u"  \t", false},
        {"file in a missing folder", dir_.file(u"missing/file.txt"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::DeleteFileChecked(c.path), c.deleted) << c.name;
    }
    EXPECT_FALSE(fs::exists(dir_.path() / "file.txt"));
    EXPECT_TRUE(fs::is_directory(dir_.path() / "folder"));
}

TEST_F(FileSystemTest, DeleteFaultKeepsTheFile) {
    platform::FileFaults faults;
    faults.failDelete = true;
    platform::SetFileFaultsForTesting(&faults);
    const bool deleted = platform::DeleteFileChecked(dir_.file(u"file.txt"));
    // The hook holds a pointer to the local faults object, so it is cleared before that object
    // goes out of scope and before the checks.
    platform::SetFileFaultsForTesting(nullptr);
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(fs::exists(dir_.path() / "file.txt"));
}

TEST_F(FileSystemTest, ReadWholeFileGivesEveryByte) {
    // The value at i is i * 7919 % 251, so bytes 0 and 1 are 0 and 138. The pattern repeats every
    // 251 bytes, which does not divide a power of two, so a block of such a size lost or read
    // twice would show.
    std::string big(3'000'001, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7919 % 251);
    // The explicit length 6 keeps the bytes after the NUL, which a plain literal would lose.
    for (const std::string& bytes : {std::string(), std::string("a\0b\xFF\r\n", 6), big}) {
        WriteBytes(dir_.path() / "data", bytes);
        const auto read = platform::ReadWholeFile(dir_.file(u"data"));
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(*read == bytes) << "size " << bytes.size();
    }
    EXPECT_FALSE(platform::ReadWholeFile(dir_.file(u"missing")).has_value());
    EXPECT_FALSE(platform::ReadWholeFile(dir_.file(u"folder")).has_value());
}

TEST(ProgramFileName, NamesThisProgramUnlessATestOverridesIt) {
    // The real name is kept so that the last check can prove that nullopt brings it back.
    const std::u16string real = platform::ProgramFileName();
    EXPECT_NE(real.find(u"platform_tests"), std::u16string::npos) << U8(real);
    EXPECT_TRUE(platform::FileExists(real));

    platform::SetProgramFileNameForTesting(u"/opt/tool/CentreLine");
    EXPECT_EQ(platform::ProgramFileName(), u"/opt/tool/CentreLine");
    platform::SetProgramFileNameForTesting(std::nullopt);
    EXPECT_EQ(platform::ProgramFileName(), real);
}

}  // namespace
