// Real Win32 windows for the window toolkit. A form is a top-level window of a class of its own, a
// panel a child window of another such class, a label a STATIC control and a button a BUTTON
// control. The portable objects keep every property: the windows are created when a form is
// shown for the first time and brought up to date on every later change, and what the user
// changes in the window (its position, minimising or restoring it) goes back into the form.
//
// The process is not DPI-aware (the program's manifest declares it so, and a program without a
// manifest is not either), so the system presents every screen to it at 96 dots per inch and
// stretches the window on denser screens: a layout in pixels stays as designed, and a form's
// scaled() needs nothing here.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../FormsBackend.h"
#include "Handles.h"
#include "Wide.h"

namespace platform::forms {

namespace {

using platform::native::Wide;

constexpr wchar_t kFormClass[] = L"JwwGaibu.Form";
constexpr wchar_t kPanelClass[] = L"JwwGaibu.Panel";
// Control identifiers start above IDOK, IDCANCEL and their kin, which the dialog keys send.
constexpr int kFirstControlId = 100;

// The window of a control and what it draws with.
struct Window : NativeControl {
    HWND hwnd = nullptr;
    int id = 0;
    HBRUSH brush = nullptr;  // the background of forms and panels
    HFONT font = nullptr;    // what WM_SETFONT gave a form or panel; the form owns it
    ~Window() override {
        if (brush) DeleteObject(brush);
    }
};

struct FormWindow : Window {
    HFONT ownFont = nullptr;  // the form's font, set on every control in it
    int nextId = kFirstControlId;
    HWND focus = nullptr;  // the control that had the focus when the form was last deactivated
    // Set while a change is carried between the properties and the window, in either direction,
    // so that the window's own notifications of it do not come back as changes.
    bool busy = false;
    ~FormWindow() override {
        if (ownFont) DeleteObject(ownFont);
    }
};

Window* windowOf(const Control& c) {
    return static_cast<Window*>(c.native());
}

FormWindow* formWindowOf(const Form& f) {
    return static_cast<FormWindow*>(f.native());
}

// Sets `busy` for one scope.
class Busy {
  public:
    explicit Busy(FormWindow& w) : w_(w), was_(w.busy) { w_.busy = true; }
    ~Busy() { w_.busy = was_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    FormWindow& w_;
    bool was_;
};

ATOM formClass = 0;  // the atom of the form class, once registered
bool quitRequested = false;

HINSTANCE instance() {
    return GetModuleHandleW(nullptr);
}

COLORREF colorRef(Rgb c) {
    return RGB(c.r, c.g, c.b);
}

HMENU idHandle(int id) {
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

// ---- Styles and geometry -----------------------------------------------------------------------

// A single border is a caption and a thin frame that cannot be dragged; without a system menu the
// title bar has no buttons at all.
DWORD formStyle(const Form& f) {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
    if (f.borderStyle() == BorderStyle::Sizeable) style |= WS_THICKFRAME;
    const BorderIcons& icons = f.borderIcons();
    if (icons.systemMenu) {
        style |= WS_SYSMENU;
        if (icons.minimize) style |= WS_MINIMIZEBOX;
        if (icons.maximize) style |= WS_MAXIMIZEBOX;
    }
    return style;
}

// The main form carries the taskbar button when the application says so. WS_EX_CONTROLPARENT
// lets the dialog keys reach the controls inside panels.
DWORD formExStyle(const Form& f) {
    DWORD ex = WS_EX_CONTROLPARENT;
    const Application& app = Application::instance();
    if (app.mainForm() == &f && app.mainFormOnTaskBar()) ex |= WS_EX_APPWINDOW;
    return ex;
}

DWORD labelStyle(const Label& l) {
    switch (l.alignment()) {
        case Alignment::Center:
            return SS_CENTER;
        case Alignment::Right:
            return SS_RIGHT;
        case Alignment::Left:
            break;
    }
    return SS_LEFT;
}

DWORD buttonStyle(const Button& b) {
    return b.isDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

// The window's outer size for the form's client size.
SIZE outerSize(const Form& f) {
    RECT r{0, 0, f.clientWidth(), f.clientHeight()};
    AdjustWindowRectEx(&r, formStyle(f), FALSE, formExStyle(f));
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The window placement counts from the top-left corner of the primary monitor's work area; the
// form's left and top are screen coordinates.
POINT workAreaOrigin() {
    RECT r;
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) return POINT{0, 0};
    return POINT{r.left, r.top};
}

HFONT createFont(const FontSpec& font) {
    // A negative height asks for the character height, without the internal leading.
    return CreateFontW(-font.height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, Wide(font.name).c_str());
}

// ---- Looking up controls -----------------------------------------------------------------------

template <class Visit>
void forEach(Control& c, const Visit& visit) {
    visit(c);
    for (Control* child : c.children())
        forEach(*child, visit);
}

template <class Pick>
Button* findButton(Form& f, const Pick& pick) {
    Button* found = nullptr;
    forEach(f, [&](Control& c) {
        if (!found && c.kind() == Control::Kind::Button && pick(static_cast<Button&>(c)))
            found = &static_cast<Button&>(c);
    });
    return found;
}

Button* buttonWithId(Form& f, int id) {
    return findButton(f, [id](const Button& b) {
        const Window* w = windowOf(b);
        return w && w->id == id;
    });
}

Button* buttonWithWindow(Form& f, HWND hwnd) {
    return findButton(f, [hwnd](const Button& b) {
        const Window* w = windowOf(b);
        return hwnd && w && w->hwnd == hwnd;
    });
}

Button* defaultButton(Form& f) {
    return findButton(f, [](const Button& b) { return b.isDefault(); });
}

Button* cancelButton(Form& f) {
    return findButton(f, [](const Button& b) { return b.isCancel(); });
}

// The button that a command names: Enter sends IDOK when the form names no default button,
// Escape sends IDCANCEL; a click sends the button's own identifier.
Button* commandedButton(Form& f, int id) {
    if (id == IDOK) return defaultButton(f);
    if (id == IDCANCEL) return cancelButton(f);
    return buttonWithId(f, id);
}

// ---- Bringing windows up to date ---------------------------------------------------------------

// The restored placement from the form's left, top and client size, also while the window is
// minimised; the window keeps its state and visibility.
void applyPlacement(Form& f, FormWindow& w) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!GetWindowPlacement(w.hwnd, &wp)) return;
    const POINT origin = workAreaOrigin();
    const SIZE size = outerSize(f);
    const LONG x = f.left() - origin.x, y = f.top() - origin.y;
    wp.flags = 0;
    wp.rcNormalPosition = RECT{x, y, x + size.cx, y + size.cy};
    if (!IsWindowVisible(w.hwnd)) {
        wp.showCmd = SW_HIDE;
    } else if (IsIconic(w.hwnd)) {
        wp.showCmd = SW_SHOWMINNOACTIVE;
    } else if (IsZoomed(w.hwnd)) {
        wp.showCmd = SW_SHOWMAXIMIZED;
    } else {
        wp.showCmd = SW_SHOWNA;
    }
    const Busy busy(w);
    SetWindowPlacement(w.hwnd, &wp);
}

// A visible window takes the form's state at once; a hidden one when it is shown.
void applyState(Form& f, FormWindow& w) {
    if (!IsWindowVisible(w.hwnd)) return;
    const Busy busy(w);
    switch (f.windowState()) {
        case WindowState::Minimized:
            if (!IsIconic(w.hwnd)) ShowWindow(w.hwnd, SW_MINIMIZE);
            break;
        case WindowState::Maximized:
            if (!IsZoomed(w.hwnd)) ShowWindow(w.hwnd, SW_MAXIMIZE);
            break;
        case WindowState::Normal:
            if (IsIconic(w.hwnd) || IsZoomed(w.hwnd)) ShowWindow(w.hwnd, SW_RESTORE);
            break;
    }
}

void applyFormStyle(Form& f, FormWindow& w) {
    const Busy busy(w);
    const LONG_PTR kept = GetWindowLongPtrW(w.hwnd, GWL_STYLE) &
                          static_cast<LONG_PTR>(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    SetWindowLongPtrW(w.hwnd, GWL_STYLE, kept | static_cast<LONG_PTR>(formStyle(f)));
    SetWindowLongPtrW(w.hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(formExStyle(f)));
    SetWindowPos(w.hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    applyPlacement(f, w);  // the frame has changed, the client size stays
}

// Siblings in tab order from the top of the z-order down, which is the order the dialog keys
// walk.
void orderByTab(Control& parent) {
    std::vector<Control*> children = parent.children();
    std::stable_sort(children.begin(), children.end(), [](const Control* a, const Control* b) {
        return a->tabOrder() < b->tabOrder();
    });
    HWND after = HWND_TOP;
    for (Control* child : children) {
        const Window* w = windowOf(*child);
        if (!w || !w->hwnd) continue;
        SetWindowPos(w->hwnd, after, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        after = w->hwnd;
    }
}

// Drops the window handles of a control and of everything in it, whose windows are gone or
// going.
void forgetWindows(Control& c) {
    forEach(c, [](Control& each) {
        if (Window* w = windowOf(each)) w->hwnd = nullptr;
    });
}

// Takes into the form what the user changed in the window: the restored placement, and the
// client size while the window is neither minimised nor maximised.
void takePlacement(Form& f, FormWindow& w) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!GetWindowPlacement(w.hwnd, &wp)) return;
    const POINT origin = workAreaOrigin();
    Rect r{wp.rcNormalPosition.left + origin.x, wp.rcNormalPosition.top + origin.y, f.clientWidth(),
           f.clientHeight()};
    if (!IsIconic(w.hwnd) && !IsZoomed(w.hwnd)) {
        RECT client;
        GetClientRect(w.hwnd, &client);
        r.width = client.right;
        r.height = client.bottom;
    }
    if (r == f.bounds()) return;
    const Busy busy(w);
    f.setBounds(r);
}

void takeState(Form& f, FormWindow& w, WPARAM sizeKind) {
    WindowState s = WindowState::Normal;
    if (sizeKind == SIZE_MINIMIZED) {
        s = WindowState::Minimized;
    } else if (sizeKind == SIZE_MAXIMIZED) {
        s = WindowState::Maximized;
    } else if (sizeKind != SIZE_RESTORED) {
        return;
    }
    if (s == f.windowState()) return;
    const Busy busy(w);
    f.setWindowState(s);
}

// ---- Window procedure --------------------------------------------------------------------------

void drawBevel(HWND hwnd, HDC dc) {
    RECT r;
    GetClientRect(hwnd, &r);
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
}

// Messages that only a form receives.
LRESULT formMessage(Form& f, FormWindow& w, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CLOSE:  // the system menu, Alt+F4, the title bar's close button
            f.close();
            return 0;
        case DM_GETDEFID: {
            // A focused push button takes Enter for itself, as in a dialog box.
            Button* b = buttonWithWindow(f, GetFocus());
            if (!b) b = defaultButton(f);
            const Window* bw = b ? windowOf(*b) : nullptr;
            return bw ? MAKELRESULT(bw->id, DC_HASDEFID) : 0;
        }
        case WM_ACTIVATE:
            // The focus goes back to the control that had it, or to the first in tab order.
            if (LOWORD(wp) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(hwnd, focus)) w.focus = focus;
            } else if (!HIWORD(wp)) {
                HWND target = w.focus && IsWindow(w.focus) && IsChild(hwnd, w.focus)
                                  ? w.focus
                                  : GetNextDlgTabItem(hwnd, nullptr, FALSE);
                if (target) {
                    SetFocus(target);
                    return 0;
                }
            }
            break;
        case WM_WINDOWPOSCHANGED:
            if (!w.busy && w.hwnd) takePlacement(f, w);
            break;
        case WM_SIZE:
            if (!w.busy && w.hwnd) takeState(f, w, wp);
            break;
        case WM_NCDESTROY:
            forgetWindows(f);
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* c = reinterpret_cast<Control*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    Window* w = c ? windowOf(*c) : nullptr;
    if (!w) return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(reinterpret_cast<HDC>(wp), &r, w->brush);
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(hwnd, &ps);
            if (c->kind() == Control::Kind::Panel) drawBevel(hwnd, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT:
            if (c->kind() == Control::Kind::Panel) drawBevel(hwnd, reinterpret_cast<HDC>(wp));
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN: {
            // A label has no background of its own: it is drawn on its parent's colour.
            const HDC dc = reinterpret_cast<HDC>(wp);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, colorRef(c->color()));
            return reinterpret_cast<LRESULT>(w->brush);
        }
        case WM_SETFONT:
            w->font = reinterpret_cast<HFONT>(wp);
            if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(w->font);
        case WM_COMMAND:
            if (HIWORD(wp) == BN_CLICKED) {
                Form* f = c->form();
                if (Button* b = f ? commandedButton(*f, LOWORD(wp)) : nullptr) b->click();
            }
            return 0;
        default:
            break;
    }
    if (c->kind() == Control::Kind::Form) {
        return formMessage(static_cast<Form&>(*c), static_cast<FormWindow&>(*w), hwnd, msg, wp, lp);
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// The program's own icon is its icon resource 1, as Explorer shows it, loaded at the system's
// size of the two metrics; a program without one gets the system's application icon.
HICON programIcon(int widthMetric, int heightMetric) {
    const auto icon = static_cast<HICON>(LoadImageW(instance(), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                    GetSystemMetrics(widthMetric),
                                                    GetSystemMetrics(heightMetric), LR_SHARED));
    return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

void registerClasses() {
    if (formClass) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The forms show the program's icon in their title bar and on the taskbar.
    wc.hIcon = programIcon(SM_CXICON, SM_CYICON);
    wc.hIconSm = programIcon(SM_CXSMICON, SM_CYSMICON);
    wc.lpszClassName = kFormClass;
    formClass = RegisterClassExW(&wc);
    wc.hIcon = nullptr;
    wc.hIconSm = nullptr;
    wc.style = CS_HREDRAW | CS_VREDRAW;  // the bevel follows the panel's edges
    wc.lpszClassName = kPanelClass;
    RegisterClassExW(&wc);
}

// ---- Creating windows --------------------------------------------------------------------------

// The window of a control inside an existing parent window, with the form's font.
void createChildWindow(Control& c, FormWindow& fw) {
    const Window* parent = c.parent() ? windowOf(*c.parent()) : nullptr;
    if (!parent || !parent->hwnd) return;
    auto w = std::make_unique<Window>();
    Window& record = *w;
    record.id = fw.nextId++;
    const wchar_t* cls = nullptr;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD ex = 0;
    void* param = nullptr;
    switch (c.kind()) {
        case Control::Kind::Panel:
            cls = kPanelClass;
            style |= WS_CLIPCHILDREN;
            ex = WS_EX_CONTROLPARENT;
            record.brush = CreateSolidBrush(colorRef(c.color()));
            param = &c;
            break;
        case Control::Kind::Label:
            cls = L"STATIC";
            style |= labelStyle(static_cast<Label&>(c));
            break;
        case Control::Kind::Button:
            cls = L"BUTTON";
            style |= WS_TABSTOP | buttonStyle(static_cast<Button&>(c));
            break;
        case Control::Kind::Form:
            return;
    }
    c.nativeSlot() = std::move(w);
    const Rect& b = c.bounds();
    record.hwnd = CreateWindowExW(ex, cls, Wide(c.caption()).c_str(), style, b.left, b.top, b.width,
                                  b.height, parent->hwnd, idHandle(record.id), instance(), param);
    if (record.hwnd) SendMessageW(record.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fw.ownFont), 0);
}

// Creates the windows that a control and its children still lack, siblings in tab order.
void realizeTree(Control& c, FormWindow& fw) {
    if (!windowOf(c) || !windowOf(c)->hwnd) createChildWindow(c, fw);
    for (Control* child : c.children())
        realizeTree(*child, fw);
    if (!c.children().empty()) orderByTab(c);
}

// The form's window, hidden, at its restored placement; then its controls.
FormWindow* realizeForm(Form& f) {
    registerClasses();
    if (FormWindow* fw = formWindowOf(f); fw && fw->hwnd) {
        for (Control* child : f.children())
            realizeTree(*child, *fw);
        return fw;
    }
    auto owned = std::make_unique<FormWindow>();
    FormWindow& fw = *owned;
    fw.brush = CreateSolidBrush(colorRef(f.color()));
    fw.ownFont = createFont(f.font());
    fw.font = fw.ownFont;
    f.nativeSlot() = std::move(owned);
    // Other forms belong to the main form, so that only the main form has a taskbar button.
    HWND owner = nullptr;
    if (Form* main = Application::instance().mainForm(); main && main != &f && windowOf(*main))
        owner = windowOf(*main)->hwnd;
    const SIZE size = outerSize(f);
    {
        const Busy busy(fw);
        fw.hwnd = CreateWindowExW(formExStyle(f), kFormClass, Wide(f.caption()).c_str(),
                                  formStyle(f), f.left(), f.top(), size.cx, size.cy, owner, nullptr,
                                  instance(), static_cast<Control*>(&f));
    }
    if (!fw.hwnd) return nullptr;
    applyPlacement(f, fw);
    for (Control* child : f.children())
        realizeTree(*child, fw);
    orderByTab(f);
    return &fw;
}

}  // namespace

// ---- The backend -------------------------------------------------------------------------------

namespace backend {

void initialize(Application&) {
    registerClasses();
}

// The main form carries the taskbar button, and the taskbar shows its caption; there is no hidden
// application window whose text the title would be, so the title has nowhere else to go.
void titleChanged(Application&) {}

void changed(Control& c, Property p) {
    Form* f = c.form();
    FormWindow* fw = f ? formWindowOf(*f) : nullptr;
    if (!fw || !fw->hwnd || fw->busy) return;
    Window* w = windowOf(c);
    if (!w || !w->hwnd) {
        realizeTree(c, *fw);  // a control added to a form that is already on the screen
        return;
    }
    switch (p) {
        case Property::Bounds:
            if (&c == f) {
                applyPlacement(*f, *fw);
            } else {
                const Rect& b = c.bounds();
                SetWindowPos(w->hwnd, nullptr, b.left, b.top, b.width, b.height,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            }
            break;
        case Property::Caption:
            SetWindowTextW(w->hwnd, Wide(c.caption()).c_str());
            break;
        case Property::Color:
            if (w->brush) {
                const HBRUSH old = w->brush;
                w->brush = CreateSolidBrush(colorRef(c.color()));
                DeleteObject(old);
            }
            RedrawWindow(w->hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            break;
        case Property::Font:
            if (&c == f) {
                const HFONT old = fw->ownFont;
                fw->ownFont = createFont(f->font());
                forEach(*f, [fw](Control& each) {
                    if (const Window* ew = windowOf(each); ew && ew->hwnd)
                        SendMessageW(ew->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fw->ownFont),
                                     TRUE);
                });
                if (old) DeleteObject(old);
            }
            break;
        case Property::Style:
            if (&c == f) {
                applyFormStyle(*f, *fw);
            } else if (c.kind() == Control::Kind::Label) {
                const LONG_PTR style =
                    GetWindowLongPtrW(w->hwnd, GWL_STYLE) & ~LONG_PTR{SS_TYPEMASK};
                SetWindowLongPtrW(
                    w->hwnd, GWL_STYLE,
                    style | static_cast<LONG_PTR>(labelStyle(static_cast<Label&>(c))));
                InvalidateRect(w->hwnd, nullptr, TRUE);
            } else if (c.kind() == Control::Kind::Button) {
                SendMessageW(w->hwnd, BM_SETSTYLE, buttonStyle(static_cast<Button&>(c)), TRUE);
            }
            break;
        case Property::State:
            if (&c == f) applyState(*f, *fw);
            break;
        case Property::TabOrder:
            if (c.parent()) orderByTab(*c.parent());
            break;
    }
}

// The windows go before the objects: nothing of the object is used by their last messages.
void destroyed(Control& c) {
    Window* w = windowOf(c);
    if (!w || !w->hwnd) return;
    const HWND hwnd = w->hwnd;
    forEach(c, [](Control& each) {
        if (const Window* ew = windowOf(each); ew && ew->hwnd)
            SetWindowLongPtrW(ew->hwnd, GWLP_USERDATA, 0);
    });
    forgetWindows(c);
    DestroyWindow(hwnd);
}

void show(Form& f) {
    FormWindow* fw = realizeForm(f);
    if (!fw) return;
    const Busy busy(*fw);
    switch (f.windowState()) {
        case WindowState::Minimized:
            ShowWindow(fw->hwnd, SW_SHOWMINIMIZED);
            break;
        case WindowState::Maximized:
            ShowWindow(fw->hwnd, SW_SHOWMAXIMIZED);
            break;
        case WindowState::Normal:
            ShowWindow(fw->hwnd, SW_SHOWNORMAL);
            break;
    }
}

void hide(Form& f) {
    FormWindow* fw = formWindowOf(f);
    if (!fw || !fw->hwnd) return;
    const Busy busy(*fw);
    ShowWindow(fw->hwnd, SW_HIDE);
}

// The dialog keys (Tab, Enter, Escape, mnemonics) are handled for the form that a message is
// for; everything else is dispatched as usual.
void runLoop(Application&) {
    MSG msg;
    if (quitRequested) {
        PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // posted before the loop began
    } else {
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
            if (root && GetClassLongPtrW(root, GCW_ATOM) == formClass &&
                IsDialogMessageW(root, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    quitRequested = false;
}

void quit() {
    quitRequested = true;
    PostQuitMessage(0);
}

}  // namespace backend

HWND win32::WindowOf(const Control& c) {
    const Window* w = windowOf(c);
    return w ? w->hwnd : nullptr;
}

}  // namespace platform::forms
