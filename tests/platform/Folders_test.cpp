// Scratch folders and their contents, and programs started with a time limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "TestSupport.h"
#include "platform/Folders.h"
#include "platform/Process.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

TEST(Folders, ScratchFoldersAreNewEmptyAndDistinct) {
    TempDir dir;
    const fs::path parent = dir.path() / PathOf(u"作図 フォルダ");
    fs::create_directory(parent);
    std::set<std::u16string> made;
    for (int i = 0; i < 20; ++i) {
        const std::optional<std::u16string> f =
            platform::CreateScratchFolder(PathText(parent), u"run-");
        // Folders from earlier rounds stay in place, so each new name has to differ from up to 19
        // existing ones; insert() returns false in its second member on a repeat.
        ASSERT_TRUE(f);
        EXPECT_TRUE(made.insert(*f).second);
        const fs::path p = PathOf(*f);
        EXPECT_TRUE(fs::is_directory(p));
        EXPECT_TRUE(fs::is_empty(p));
        // The first parent_path() only drops the empty component after the final separator,
        // ".../run-1/" to ".../run-1", and the second reaches the parent. canonical() makes two
        // spellings of one directory compare equal.
        EXPECT_EQ(fs::canonical(p.parent_path().parent_path()), fs::canonical(parent))
            << U8(*f);  // the name ends with a separator
        EXPECT_EQ(U8(PathText(p.parent_path().filename())).rfind("run-", 0), 0u);
    }
    // A missing parent is not created on the way; the call yields an empty optional.
    EXPECT_FALSE(platform::CreateScratchFolder(PathText(dir.path() / "missing"), u"run-"));
}

TEST(Folders, ListCopyAndRemove) {
    TempDir dir;
    const std::u16string folder = *platform::CreateScratchFolder(PathText(dir.path()), u"x-");
    WriteBytes(PathOf(folder + u"b.txt"), "12345");
    WriteBytes(PathOf(folder + u"Ａ 文字.dat"), "");
    fs::create_directory(PathOf(folder + u"a"));
    ASSERT_TRUE(platform::CopyFileTo(folder + u"b.txt", folder + u"c.txt"));
    const auto entries = platform::ListFolder(folder);
    ASSERT_TRUE(entries);
    std::vector<std::string> seen;
    for (const platform::FolderEntry& e : *entries) {
        std::string entry = U8(e.name);
        // The conditional takes the whole right side, so the size is appended only for files: a
        // 5-byte b.txt gives "b.txt:5", while the folder a gives "a/" with no size.
        entry += e.folder ? std::string("/") : std::string(":") += std::to_string(e.size);
        seen.push_back(entry);
    }
    // Vectors compare in order, so the listing must put "a" first although it was created after
    // b.txt.
    EXPECT_EQ(seen, (std::vector<std::string>{"a/", "b.txt:5", "c.txt:5", "Ａ 文字.dat:0"}));
    EXPECT_FALSE(platform::CopyFileTo(folder + u"missing", folder + u"d.txt"));
    EXPECT_TRUE(platform::RemoveFolder(folder));
    EXPECT_FALSE(fs::exists(PathOf(folder)));
    // A folder that is gone gives no list at all, which differs from an empty list.
    EXPECT_FALSE(platform::ListFolder(folder));
}

// A link inside the folder, or in its place, is removed itself: what it points to stays.
TEST(Folders, RemovingNeverFollowsALink) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "a link in the folder's place" : "a link inside the folder");
        TempDir dir;
        const fs::path target = dir.path() / "target";
        fs::create_directories(target / "inner");
        WriteBytes(target / "inner" / "keep.txt", "kept");
        const std::u16string folder = *platform::CreateScratchFolder(PathText(dir.path()), u"x-");
        WriteBytes(PathOf(folder + u"file.txt"), "gone");
        std::error_code ec;
        if (inPlace) {
            // The link needs the folder's own name, so the real folder has to go first;
            // parent_path() strips the trailing separator from that name.
            fs::remove_all(PathOf(folder));
            fs::create_directory_symlink(target, PathOf(folder).parent_path(), ec);
        } else {
            fs::create_directory_symlink(target, PathOf(folder + u"link"), ec);
        }
        if (ec) GTEST_SKIP() << "no symbolic link here: " << ec.message();
        // The text is preset so that the check below shows a successful removal leaves it alone.
        std::u16string why = u"untouched";
        EXPECT_TRUE(platform::RemoveFolder(folder, &why));
        EXPECT_EQ(why, u"untouched");
        // symlink_status() examines the link itself, where a plain exists() would follow it to the
        // target, which is still there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(PathOf(folder).parent_path())));
        EXPECT_EQ(ReadBytes(target / "inner" / "keep.txt"), "kept");
    }
}

TEST(Folders, RemovingWhatIsNotThereLeavesNothing) {
    TempDir dir;
    // A folder that is already absent counts as removed, whereas an empty path is refused with a
    // reason.
    EXPECT_TRUE(platform::RemoveFolder(dir.file(u"missing")));
    std::u16string why;
    EXPECT_FALSE(platform::RemoveFolder(u"", &why));
    EXPECT_FALSE(why.empty());
}

TEST(Folders, FileNameOfTakesTheLastComponent) {
    EXPECT_EQ(platform::FileNameOf(u"/a/b/CentreLine"), u"CentreLine");
    EXPECT_EQ(platform::FileNameOf(u"CentreLine"), u"CentreLine");
    EXPECT_EQ(platform::FileNameOf(u"/a/b/"), u"");
}

TEST(Processes, AProgramThatCannotBeStartedSaysWhy) {
    TempDir dir;
    const platform::ProcessOutcome o =
        platform::RunProcess(dir.file(u"no-such-program"), {}, PathText(dir.path()), 5);
    EXPECT_EQ(o.end, platform::ProcessOutcome::End::NotStarted);
    // rfind() with position 0 tests for a prefix, so the wording after it is left open.
    EXPECT_EQ(U8(o.description).rfind("cannot start it: ", 0), 0u) << U8(o.description);
}

}  // namespace
