// The main window: its design, and the flow of show and close with the buttons.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>

#include "TestSupport.h"
#include "app/Unit1.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"

namespace {

using namespace platform::forms;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;
using namespace std::string_literals;

// The form saves its position file with this UTF-8 mark in front, whatever encoding it read
// before, so the expected files below start with it.
const std::string kBom = "\xEF\xBB\xBF";
constexpr Rgb kGreen{192, 220, 192};

TEST(MainWindow, IsBuiltAsDesigned) {
    TForm1 f;
    EXPECT_EQ(f.caption(), u"Varn－２線の中心線");
    EXPECT_EQ(f.clientWidth(), 232);
    EXPECT_EQ(f.clientHeight(), 61);
    EXPECT_EQ(f.borderStyle(), BorderStyle::Single);
    EXPECT_EQ(f.borderIcons(), (BorderIcons{true, true, false}));
    EXPECT_FALSE(f.scaled());
    EXPECT_EQ(f.color(), kGreen);
    EXPECT_EQ(f.font(), (FontSpec{u"Tahoma", 13}));

    EXPECT_EQ(f.Panel1.parent(), &f);
    EXPECT_EQ(f.Panel1.bounds(), (Rect{0, 0, 232, 20}));
    EXPECT_EQ(f.Panel1.color(), kGreen);
    EXPECT_EQ(f.Panel1.tabOrder(), 0);
    EXPECT_EQ(f.LabelM.parent(), &f.Panel1);
    // The label keeps a one-pixel edge in the 232 by 20 panel: 1 + 230 + 1 across, and 3 + 16 + 1
    // down.
    EXPECT_EQ(f.LabelM.bounds(), (Rect{1, 3, 230, 16}));
    EXPECT_EQ(f.LabelM.align(), Align::Bottom);
    EXPECT_EQ(f.LabelM.alignment(), Alignment::Center);
    EXPECT_EQ(f.LabelM.caption(), u"LabelM");
    EXPECT_EQ(f.Panel2.align(), Align::Bottom);
    // Starts where Panel1 ends, and 20 + 41 fills the client height of 61.
    EXPECT_EQ(f.Panel2.bounds(), (Rect{0, 20, 232, 41}));
    EXPECT_EQ(f.Panel2.tabOrder(), 1);

    EXPECT_EQ(f.Button1.parent(), &f.Panel2);
    EXPECT_EQ(f.Button1.bounds(), (Rect{4, 4, 85, 35}));
    EXPECT_EQ(f.Button1.caption(), u"ＯＫ (&Y)");
    EXPECT_TRUE(f.Button1.isDefault());
    EXPECT_FALSE(f.Button1.isCancel());
    EXPECT_EQ(f.Button1.tabOrder(), 0);
    EXPECT_EQ(f.Button2.bounds(), (Rect{100, 4, 130, 35}));
    EXPECT_EQ(f.Button2.caption(), u"キャンセル (&N)");
    EXPECT_TRUE(f.Button2.isCancel());
    EXPECT_FALSE(f.Button2.isDefault());
    EXPECT_EQ(f.Button2.tabOrder(), 1);
}

// The program as if it lived in a scratch folder, on a system whose ANSI code page is UTF-8.
class MainWindowFlow : public testing::Test {
  protected:
    void SetUp() override {
        // The form derives its folder and the name of its position file from this name, so it has
        // to be set before a form is shown.
        platform::SetProgramFileNameForTesting(dir.file(u"CentreLine"));
        // Pinned so that the Japanese text and the degree sign of the reply have the same bytes as
        // kReply on every machine.
        platform::SetAnsiCodePage(platform::kUtf8CodePage);
    }
    // Both overrides outlast the fixture object, so they are cleared here or later tests would run
    // with them.
    void TearDown() override {
        platform::SetProgramFileNameForTesting(std::nullopt);
        platform::SetAnsiCodePage(std::nullopt);
    }
    std::filesystem::path at(const char* name) const { return dir.path() / name; }

    TempDir dir;
};

TEST_F(MainWindowFlow, ShowWithoutHandOverFileClosesAndSavesThePosition) {
    TForm1 f;
    int closes = 0;
    // The designed handler is wrapped, not replaced: the close is counted and still does its real
    // work, such as saving the position.
    auto designed = f.onClose;
    f.onClose = [&](CloseAction& a) {
        ++closes;
        designed(a);
    };
    // The show handler closes the form before show() returns, so the results can be checked
    // without a message loop.
    f.show();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(f.windowState(), WindowState::Minimized);
    EXPECT_TRUE(f.LabelM.caption().empty());
    EXPECT_FALSE(f.visible());
    EXPECT_FALSE(f.OKflag);
    EXPECT_EQ(f.JG, nullptr);
    EXPECT_EQ(f.AppPath, dir.file(u""));
    EXPECT_EQ(f.DatFile, dir.file(u"CentreLine.dat"));
    // With no position file to read, the designed place 50, 50 is what gets saved.
    EXPECT_EQ(ReadBytes(at("CentreLine.dat")), kBom + "50\r\n50\r\n");
    EXPECT_FALSE(std::filesystem::exists(at("JWC_TEMP.TXT")));
}

TEST_F(MainWindowFlow, PositionIsRestoredAndSaved) {
    struct Case {
        // An empty string cannot stand for a missing file, because an empty file is a case of its
        // own.
        std::string file;  // nullopt-like: "-" for no file
        int left, top;
    };
    // A missing line keeps the designed 50, as the top does for "200", while a line that is no
    // number gives 0, as for "abc". The last case is UTF-16 little-endian: its literal is split so
    // that a digit does not run into the escape before it, and the s suffix keeps the embedded
    // zero bytes.
    const Case cases[] = {{"-", 50, 50},
                          {kBom + "120\r\n-30\r\n", 120, -30},
                          {"200", 200, 50},
                          {"", 50, 50},
                          {"abc\r\n7", 0, 7},
                          {"\xFF\xFE"
                           "1\0"
                           "2\0\r\0\n\0"
                           "3\0"s,
                           12, 3}};
    for (const Case& c : cases) {
        // The previous case saved a file under this name, which must not reach the next one.
        std::filesystem::remove(at("CentreLine.dat"));
        if (c.file != "-") WriteBytes(at("CentreLine.dat"), c.file);
        TForm1 f;
        f.DatFile = dir.file(u"CentreLine.dat");
        f.OpenDatFile();
        EXPECT_EQ(f.left(), c.left);
        EXPECT_EQ(f.top(), c.top);
        f.SaveDatFile();
        // Both lines are written in full even if the input was shorter: "200" comes back as 200
        // and 50.
        EXPECT_EQ(ReadBytes(at("CentreLine.dat")),
                  kBom + std::to_string(c.left) + "\r\n" + std::to_string(c.top) + "\r\n");
    }
}

// The centre line of y = 0 and y = 2 is y = 1. The indicated points (1, 5) and (9, -3) project
// onto it at (1, 1) and (9, 1), hence "1 1 9 1" in the reply.
const std::string kTwoSegments = "hp3 1 5\r\nhp4 9 -3\r\n0 0 10 0\r\n0 2 10 2\r\n";
const std::string kReply = "lg0\r\nly0\r\nlc1\r\nlt1\r\n1 1 9 1\r\nh#角度：0°\r\n";

TEST_F(MainWindowFlow, TwoSegmentsGiveTheReply) {
    WriteBytes(at("JWC_TEMP.TXT"), kTwoSegments);
    TForm1 f;
    f.show();
    // No button is pressed: showing the form with a usable hand-over file is enough to set the
    // flag and write the reply.
    EXPECT_TRUE(f.OKflag);
    EXPECT_EQ(f.JG, nullptr);
    EXPECT_EQ(ReadBytes(at("JWC_TEMP.TXT")), kReply);
}

TEST_F(MainWindowFlow, OkBuildsTheReplyAndCancelDoesNot) {
    for (bool ok : {true, false}) {
        // Written anew for each round, since the OK round replaces it with the reply.
        WriteBytes(at("JWC_TEMP.TXT"), kTwoSegments);
        TForm1 f;
        // show() is not called, as it would close the form before a button could be clicked, so
        // the paths and the data are set up by hand.
        f.AppPath = dir.file(u"");
        f.DatFile = dir.file(u"CentreLine.dat");
        f.JG = std::make_unique<JwwGaibu::TJGdata>();
        f.JG->OpenTempFile(f.AppPath + u"JWC_TEMP.TXT");
        f.JG->S_Init();
        (ok ? f.Button1 : f.Button2).click();
        EXPECT_EQ(f.OKflag, ok);
        EXPECT_EQ(f.JG, nullptr);
        EXPECT_EQ(ReadBytes(at("JWC_TEMP.TXT")), ok ? kReply : kTwoSegments);
        EXPECT_TRUE(std::filesystem::exists(at("CentreLine.dat")));
    }
}

// A program that cannot tell its own folder (no file name, say readlink of /proc/self/exe failed,
// or a name without a folder) reads and writes nothing, as when its folder is gone: the working
// folder, with a hand-over file, a position file and a stale temporary file in it, stays as it was.
TEST_F(MainWindowFlow, WithoutItsOwnFolderNothingIsReadOrWritten) {
    const std::filesystem::path before = std::filesystem::current_path();
    // The two .dat files carry the names that a bare program name and an empty one would lead to
    // in the working folder. Their positions differ from 50, 50, so reading either would show in
    // left and top.
    const std::map<std::string, std::string> files = {
        {"JWC_TEMP.TXT", kTwoSegments},
        {"CentreLine.dat", kBom + "120\r\n-30\r\n"},
        {".dat", kBom + "130\r\n-40\r\n"},
        {"~jwwgaibu-abcdefgh.tmp", "left by a killed run"}};
    for (const char16_t* name : {u"", u"CentreLine"}) {
        SCOPED_TRACE(testing_support::U8(name));
        for (const auto& [file, bytes] : files)
            WriteBytes(at(file.c_str()), bytes);
        // An hour of age makes the temporary file look abandoned, so a clean-up in this folder
        // would have reason to remove it.
        const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        std::filesystem::last_write_time(at("~jwwgaibu-abcdefgh.tmp"), old);
        std::filesystem::current_path(dir.path());
        platform::SetProgramFileNameForTesting(std::u16string(name));
        TForm1 f;
        f.show();
        // The working folder belongs to the whole process, so it is put back before the checks.
        std::filesystem::current_path(before);
        EXPECT_FALSE(f.OKflag);
        EXPECT_EQ(f.JG, nullptr);
        EXPECT_EQ(f.left(), 50);
        EXPECT_EQ(f.top(), 50);
        std::map<std::string, std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            left[entry.path().filename().string()] = ReadBytes(entry.path());
        // Comparing whole maps catches a file that was added or removed as well as one whose bytes
        // changed.
        EXPECT_EQ(left, files);
    }
}

TEST_F(MainWindowFlow, ClosingTheMainFormEndsTheApplication) {
    auto& app = Application::instance();
    // The application object is shared by the whole process, so the test clears it before use and
    // again at the end.
    app.reset();
    app.initialize();
    app.setTitle(std::u16string(kAppTitle));
    TForm1& f = app.createForm<TForm1>();
    EXPECT_EQ(app.mainForm(), &f);
    // Returns only because the main form, finding no hand-over file in the scratch folder, closes
    // itself when shown and so ends the loop.
    app.run();
    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(app.title(), u"Varn－２線の中心線");
    app.reset();
}

}  // namespace
