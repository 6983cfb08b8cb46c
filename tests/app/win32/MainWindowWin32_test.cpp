// The main window as real Win32 windows, looked at through the Win32 API: the frame, sizes,
// captions, colours and font, the controls' places, the default and cancel buttons, and what
// pressing them (with the mouse or the keys) does.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "app/Unit1.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "platform/win32/Handles.h"

namespace {

using namespace platform::forms;
using platform::forms::win32::WindowOf;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

const COLORREF kGreen = RGB(192, 220, 192);

std::u16string TextOf(HWND hwnd) {
    wchar_t buffer[256];
    const int n = GetWindowTextW(hwnd, buffer, 256);
    return std::u16string(buffer, buffer + n);
}

// The window's rectangle in its parent's client area.
Rect PlaceOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64];
    return std::wstring(name, name + GetClassNameW(hwnd, name, 64));
}

// The colour that the window's background is erased with, drawn into a bitmap.
COLORREF BackgroundOf(HWND hwnd) {
    const HDC screen = GetDC(hwnd);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const COLORREF c = GetPixel(dc, 4, 4);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(hwnd, screen);
    return c;
}

// The background and text colours that a label's parent gives it to draw with.
struct LabelColours {
    COLORREF brush, back, text;
};
LabelColours LabelColoursOf(HWND label) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(label), WM_CTLCOLORSTATIC,
                                                             reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(label)));
    LOGBRUSH lb{};
    GetObjectW(brush, sizeof lb, &lb);
    const LabelColours colours{lb.lbColor, GetBkColor(dc), GetTextColor(dc)};
    DeleteDC(dc);
    return colours;
}

LOGFONTW FontOf(HWND hwnd) {
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    return lf;
}

// The top-left corner of the window's restored placement, in screen coordinates.
POINT RestoredPlaceOf(HWND hwnd) {
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);  // the placement counts from its corner
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(hwnd, &wp);
    return POINT{wp.rcNormalPosition.left + work.left, wp.rcNormalPosition.top + work.top};
}

// What the message loop does with the messages that are waiting: the dialog keys for the form,
// everything else dispatched. A quit left by an earlier test is dropped.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (root && IsDialogMessageW(root, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The program's main form, as if it lived in a scratch folder, with its windows on the screen
// but without the flow of its show handler, which would close it at once.
class MainWindowOnScreen : public testing::Test {
  protected:
    void SetUp() override {
        platform::SetProgramFileNameForTesting(dir.file(u"CentreLine.exe"));
        platform::SetAnsiCodePage(platform::kUtf8CodePage);
        app.reset();
        app.initialize();
        app.setMainFormOnTaskBar(true);
        app.setTitle(std::u16string(kAppTitle));
        form = &app.createForm<TForm1>();
        form->onShow = nullptr;
        form->show();
        Pump();
    }
    void TearDown() override {
        app.reset();
        Pump();
        platform::SetProgramFileNameForTesting(std::nullopt);
        platform::SetAnsiCodePage(std::nullopt);
    }
    HWND window(const Control& c) const { return WindowOf(c); }

    TempDir dir;
    Application& app = Application::instance();
    TForm1* form = nullptr;
};

TEST_F(MainWindowOnScreen, FrameIsFixedWithSystemMenuAndMinimiseOnly) {
    const HWND w = window(*form);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(TextOf(w), u"Varn－２線の中心線");
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 232);
    EXPECT_EQ(client.bottom, 61);

    const auto style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_CHILD);
    const auto ex = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_EXSTYLE));
    EXPECT_TRUE(ex & WS_EX_APPWINDOW);  // the taskbar button is the main form's
    EXPECT_EQ(GetWindow(w, GW_OWNER), nullptr);

    EXPECT_EQ(BackgroundOf(w), kGreen);
}

// The test program carries the program's icon as its icon 1, as CentreLine.exe does.
TEST_F(MainWindowOnScreen, ShowsTheProgramsIcon) {
    const HWND w = window(*form);
    ASSERT_NE(w, nullptr);
    const struct {
        const char* name;
        int index, width, height;
    } cases[] = {{"large", GCLP_HICON, SM_CXICON, SM_CYICON},
                 {"small", GCLP_HICONSM, SM_CXSMICON, SM_CYSMICON}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto own = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                       GetSystemMetrics(c.width), GetSystemMetrics(c.height), LR_SHARED));
        ASSERT_NE(own, nullptr);
        const auto shown = reinterpret_cast<HICON>(GetClassLongPtrW(w, c.index));
        EXPECT_EQ(shown, own);
        EXPECT_NE(shown, LoadIconW(nullptr, IDI_APPLICATION));
    }
}

TEST_F(MainWindowOnScreen, ControlsSitWhereTheDesignPutsThem) {
    struct Case {
        const char* name;
        const Control& control;
        const Control& parent;
        const wchar_t* windowClass;
        Rect place;
        std::u16string caption;
    };
    const Case cases[] = {
        {"Panel1", form->Panel1, *form, L"JwwGaibu.Panel", {0, 0, 232, 20}, u""},
        {"LabelM", form->LabelM, form->Panel1, L"Static", {1, 3, 230, 16}, u"LabelM"},
        {"Panel2", form->Panel2, *form, L"JwwGaibu.Panel", {0, 20, 232, 41}, u""},
        {"Button1", form->Button1, form->Panel2, L"Button", {4, 4, 85, 35}, u"ＯＫ (&Y)"},
        {"Button2", form->Button2, form->Panel2, L"Button", {100, 4, 130, 35}, u"キャンセル (&N)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND w = window(c.control);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(IsWindowVisible(w));
        EXPECT_EQ(GetParent(w), window(c.parent));
        EXPECT_EQ(_wcsicmp(ClassOf(w).c_str(), c.windowClass), 0);
        EXPECT_EQ(PlaceOf(w), c.place);
        EXPECT_EQ(TextOf(w), c.caption);
        const LOGFONTW font = FontOf(w);
        EXPECT_STREQ(font.lfFaceName, L"Tahoma");
        EXPECT_EQ(font.lfHeight, -13);  // character height 13
    }
    EXPECT_EQ(BackgroundOf(window(form->Panel1)), kGreen);
    EXPECT_EQ(BackgroundOf(window(form->Panel2)), kGreen);
    const LabelColours label = LabelColoursOf(window(form->LabelM));
    EXPECT_EQ(label.brush, kGreen);
    EXPECT_EQ(label.back, kGreen);
    EXPECT_EQ(label.text, GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(GetWindowLongPtrW(window(form->LabelM), GWL_STYLE) & SS_TYPEMASK, SS_CENTER);
}

TEST_F(MainWindowOnScreen, TabOrderAndDefaultAndCancelButtons) {
    const HWND w = window(*form);
    const HWND ok = window(form->Button1), cancel = window(form->Button2);
    EXPECT_EQ(GetWindow(w, GW_CHILD), window(form->Panel1));  // panels in tab order
    EXPECT_EQ(GetWindow(window(form->Panel1), GW_HWNDNEXT), window(form->Panel2));
    EXPECT_EQ(GetNextDlgTabItem(w, nullptr, FALSE), ok);
    EXPECT_EQ(GetNextDlgTabItem(w, ok, FALSE), cancel);
    EXPECT_EQ(GetNextDlgTabItem(w, cancel, FALSE), ok);
    for (const HWND button : {ok, cancel})
        EXPECT_TRUE(GetWindowLongPtrW(button, GWL_STYLE) & WS_TABSTOP);

    EXPECT_EQ(GetWindowLongPtrW(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindowLongPtrW(cancel, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    SetFocus(nullptr);
    EXPECT_EQ(SendMessageW(w, DM_GETDEFID, 0, 0), MAKELRESULT(GetDlgCtrlID(ok), DC_HASDEFID));
    SetFocus(cancel);  // Enter presses a focused push button
    EXPECT_EQ(SendMessageW(w, DM_GETDEFID, 0, 0), MAKELRESULT(GetDlgCtrlID(cancel), DC_HASDEFID));
}

// Left and top are the restored placement: they hold while the window is minimised, and what
// the user does with the window comes back into them.
TEST_F(MainWindowOnScreen, PositionIsTheRestoredPlacement) {
    const HWND w = window(*form);
    form->setLeft(120);
    form->setTop(-30);
    form->setWindowState(WindowState::Minimized);
    Pump();
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(RestoredPlaceOf(w).x, 120);
    EXPECT_EQ(RestoredPlaceOf(w).y, -30);

    ShowWindow(w, SW_RESTORE);  // the user restores the window, moves it and minimises it again
    EXPECT_EQ(form->windowState(), WindowState::Normal);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, -30);
    SetWindowPos(w, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(w, SW_MINIMIZE);
    Pump();
    EXPECT_EQ(form->windowState(), WindowState::Minimized);
    EXPECT_EQ(form->left(), 300);
    EXPECT_EQ(form->top(), 200);
    EXPECT_EQ(RestoredPlaceOf(w).x, 300);
    EXPECT_EQ(RestoredPlaceOf(w).y, 200);
    EXPECT_EQ(form->clientWidth(), 232);
    EXPECT_EQ(form->clientHeight(), 61);
}

// The program's own flow on the real windows: the show handler restores the saved place,
// minimises the window and closes it, so the message loop that follows returns at once.
TEST(MainWindowFlowOnScreen, MinimisesAtTheSavedPlaceAndCloses) {
    TempDir dir;
    const std::string position =
        "\xEF\xBB\xBF"
        "120\r\n-30\r\n";
    WriteBytes(dir.path() / "CentreLine.dat", position);
    platform::SetProgramFileNameForTesting(dir.file(u"CentreLine.exe"));
    Application& app = Application::instance();
    app.reset();
    app.initialize();
    app.setMainFormOnTaskBar(true);
    TForm1& f = app.createForm<TForm1>();
    app.run();
    const HWND w = WindowOf(f);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(app.terminated());
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(RestoredPlaceOf(w).x, 120);
    EXPECT_EQ(RestoredPlaceOf(w).y, -30);
    EXPECT_EQ(ReadBytes(dir.path() / "CentreLine.dat"), position);
    app.reset();
    Pump();
    platform::SetProgramFileNameForTesting(std::nullopt);
}

// Every way of pressing a button, and closing from the system menu, runs the form's handlers: OK
// writes the reply, the others leave the host's file as it was; each closes the main window and
// so ends the application.
TEST_F(MainWindowOnScreen, ButtonsKeysAndSystemMenuRunTheHandlers) {
    const std::string handOver = "hp3 1 5\r\nhp4 9 -3\r\n0 0 10 0\r\n0 2 10 2\r\n";
    const std::string reply = "lg0\r\nly0\r\nlc1\r\nlt1\r\n1 1 9 1\r\nh#角度：0°\r\n";
    // Sends a key as the message loop receives it, to the control that has the focus.
    const auto key = [](UINT msg, WPARAM code, LPARAM flags = 0) {
        return [=](TForm1& f) {
            const HWND focus = GetFocus() ? GetFocus() : WindowOf(f.Button1);
            PostMessageW(focus, msg, code, flags | 1);
        };
    };
    constexpr LPARAM kAltDown = LPARAM{1} << 29;
    struct Case {
        const char* name;
        std::function<void(TForm1&)> press;
        bool replied;
    };
    const Case cases[] = {
        {"OK clicked", [](TForm1& f) { SendMessageW(WindowOf(f.Button1), BM_CLICK, 0, 0); }, true},
        {"Cancel clicked", [](TForm1& f) { SendMessageW(WindowOf(f.Button2), BM_CLICK, 0, 0); },
         false},
        {"Enter", key(WM_KEYDOWN, VK_RETURN), true},
        {"Escape", key(WM_KEYDOWN, VK_ESCAPE), false},
        {"Alt+Y", key(WM_SYSCHAR, 'y', kAltDown), true},
        {"Alt+N", key(WM_SYSCHAR, 'n', kAltDown), false},
        {"Close in the system menu",
         [](TForm1& f) { PostMessageW(WindowOf(f), WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!form) {
            form = &app.createForm<TForm1>();
            form->onShow = nullptr;
            form->show();
            Pump();
        }
        WriteBytes(dir.path() / "JWC_TEMP.TXT", handOver);
        form->AppPath = dir.file(u"");
        form->DatFile = dir.file(u"CentreLine.dat");
        form->JG = std::make_unique<JwwGaibu::TJGdata>();
        form->JG->OpenTempFile(form->AppPath + u"JWC_TEMP.TXT");
        form->JG->S_Init();
        int closes = 0;
        const auto designed = form->onClose;
        form->onClose = [&closes, designed](CloseAction& a) {
            ++closes;
            designed(a);
        };

        c.press(*form);
        Pump();
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(form->OKflag, c.replied);
        EXPECT_EQ(ReadBytes(dir.path() / "JWC_TEMP.TXT"), c.replied ? reply : handOver);
        EXPECT_FALSE(IsWindowVisible(WindowOf(*form)));
        EXPECT_TRUE(app.terminated());

        app.reset();
        Pump();
        app.setMainFormOnTaskBar(true);
        form = nullptr;
    }
}

}  // namespace
