#include "Unit1.h"

#include <vector>

#include "CentreLine.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "util/MyFunc.h"

using namespace platform::forms;

TForm1* Form1 = nullptr;

namespace {
constexpr Rgb kGreen{192, 220, 192};
}

// The window as designed: fixed size in pixels, two panels, two buttons and a label.
TForm1::TForm1() : Panel1(*this), LabelM(Panel1), Panel2(*this), Button1(Panel2), Button2(Panel2) {
    setCaption(std::u16string(kAppTitle));
    setBorderStyle(BorderStyle::Single);
    setBorderIcons(BorderIcons{.systemMenu = true, .minimize = true, .maximize = false});
    setScaled(false);
    setClientSize(232, 61);
    setColor(kGreen);
    setFont(FontSpec{u"Tahoma", 13});

    Panel1.setAlign(Align::Client);
    Panel1.setBounds({0, 0, 232, 20});
    Panel1.setColor(kGreen);
    Panel1.setTabOrder(0);

    LabelM.setAlign(Align::Bottom);
    LabelM.setBounds({1, 3, 230, 16});
    LabelM.setAlignment(Alignment::Center);
    LabelM.setCaption(u"LabelM");

    Panel2.setAlign(Align::Bottom);
    Panel2.setBounds({0, 20, 232, 41});
    Panel2.setColor(kGreen);
    Panel2.setTabOrder(1);

    Button1.setBounds({4, 4, 85, 35});
    Button1.setCaption(u"ＯＫ (&Y)");
    Button1.setDefault(true);
    Button1.setTabOrder(0);
    Button1.onClick = [this] { Button1Click(); };

    Button2.setBounds({100, 4, 130, 35});
    Button2.setCaption(u"キャンセル (&N)");
    Button2.setCancel(true);
    Button2.setTabOrder(1);
    Button2.onClick = [this] { Button2Click(); };

    onShow = [this] { FormShow(); };
    onClose = [this](CloseAction& action) { FormClose(action); };
}

TForm1::~TForm1() = default;

// Reads the hand-over file and closes at once: with two line segments or more the close builds
// the reply, with fewer it leaves the host's file as it is. A program that cannot tell its own
// folder (no file name, or one without a folder) reads and writes nothing, as when its folder is
// gone: the working folder is not its folder.
void TForm1::FormShow() {
    const std::u16string self = platform::ProgramFileName();
    AppPath = platform::FolderOf(self);
    DatFile = AppPath.empty() ? std::u16string() : platform::ChangeExtension(self, u".dat");
    OpenDatFile();
    setWindowState(WindowState::Minimized);
    LabelM.setCaption(u"");
    OKflag = false;
    JG = std::make_unique<JwwGaibu::TJGdata>();
    if (!AppPath.empty()) JG->OpenTempFile(AppPath + u"JWC_TEMP.TXT");
    JG->S_Init();
    if (JG->EntLineN < 2) {
        close();
        return;
    }
    OKflag = true;
    close();
}

void TForm1::FormClose(CloseAction&) {
    if (OKflag && JG) DrawCentreLine(*JG, AppPath);
    JG.reset();
    SaveDatFile();
}

void TForm1::Button1Click() {
    OKflag = true;
    close();
}

void TForm1::Button2Click() {
    OKflag = false;
    close();
}

void TForm1::OpenDatFile() {
    setLeft(50);
    setTop(50);
    if (!MyFunc::FileThere(DatFile)) return;
    const auto lines = platform::LoadTextLines(DatFile);
    if (!lines) return;
    if (lines->size() >= 1) setLeft(MyFunc::TextToInt((*lines)[0]));
    if (lines->size() >= 2) setTop(MyFunc::TextToInt((*lines)[1]));
}

void TForm1::SaveDatFile() {
    const std::vector<std::u16string> lines{MyFunc::IntToText(left()), MyFunc::IntToText(top())};
    if (!platform::SaveTextLines(DatFile, lines, platform::SaveEncoding::Utf8Bom)) {
        if (MyFunc::FileThere(DatFile)) MyFunc::RemoveFile(DatFile);
    }
}
