// A small window toolkit: an application object, forms, panels, labels and push buttons.
//
// Controls keep their properties here; the backend shows them. On Windows they are real windows.
// The POSIX backend is headless: the objects keep their properties and the events run in the same
// order as on the desktop (show, then close running synchronously inside the call that closes).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::forms {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class Align { None, Top, Bottom, Client };
enum class Alignment { Left, Center, Right };
enum class WindowState { Normal, Minimized, Maximized };
enum class BorderStyle { Sizeable, Single };
enum class CloseAction { None, Hide, Free, Minimize };

struct FontSpec {
    std::u16string name = u"Tahoma";
    int height = 13;  // character height in pixels
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct BorderIcons {
    bool systemMenu = true;
    bool minimize = true;
    bool maximize = true;
    friend bool operator==(const BorderIcons&, const BorderIcons&) = default;
};

// What changed, so that a backend can bring a live window up to date.
enum class Property { Bounds, Caption, Color, Font, Style, State, TabOrder };

class Form;

// Backend data of a control (its window on Windows); each backend derives its own.
struct NativeControl {
    virtual ~NativeControl() = default;
};

class Control {
  public:
    enum class Kind { Form, Panel, Label, Button };

    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    Kind kind() const { return kind_; }
    Control* parent() const { return parent_; }
    Form* form();
    const std::vector<Control*>& children() const { return children_; }

    // Position and size inside the parent's client area (for a form: see Form).
    const Rect& bounds() const { return bounds_; }
    void setBounds(Rect r);
    Align align() const { return align_; }
    void setAlign(Align a) { align_ = a; }
    int tabOrder() const { return tabOrder_; }
    void setTabOrder(int order);
    const std::u16string& caption() const { return caption_; }
    void setCaption(std::u16string text);
    Rgb color() const { return color_; }
    void setColor(Rgb c);

    NativeControl* native() const { return native_.get(); }
    std::unique_ptr<NativeControl>& nativeSlot() { return native_; }

  protected:
    Control(Kind kind, Control* parent);
    void changed(Property p);

  private:
    Kind kind_;
    Control* parent_;
    std::vector<Control*> children_;
    Rect bounds_;
    Align align_ = Align::None;
    int tabOrder_ = 0;
    std::u16string caption_;
    Rgb color_{240, 240, 240};
    std::unique_ptr<NativeControl> native_;
};

class Panel : public Control {
  public:
    explicit Panel(Control& parent);
};

class Label : public Control {
  public:
    explicit Label(Control& parent);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment a);

  private:
    Alignment alignment_ = Alignment::Left;
};

class Button : public Control {
  public:
    explicit Button(Control& parent);
    bool isDefault() const { return default_; }
    void setDefault(bool on);
    bool isCancel() const { return cancel_; }
    void setCancel(bool on) { cancel_ = on; }
    std::function<void()> onClick;
    // Presses the button as the user would.
    void click();

  private:
    bool default_ = false;
    bool cancel_ = false;
};

class Form : public Control {
  public:
    Form();
    ~Form() override;

    // Screen position of the window's restored (normal) placement, also while minimised.
    int left() const { return bounds().left; }
    int top() const { return bounds().top; }
    void setLeft(int x);
    void setTop(int y);
    int clientWidth() const { return bounds().width; }
    int clientHeight() const { return bounds().height; }
    void setClientSize(int width, int height);

    WindowState windowState() const { return state_; }
    void setWindowState(WindowState s);
    BorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(BorderStyle s);
    const BorderIcons& borderIcons() const { return borderIcons_; }
    void setBorderIcons(BorderIcons icons);
    const FontSpec& font() const { return font_; }
    void setFont(FontSpec f);
    // When set, the layout is in pixels and is not scaled with the screen's dots per inch.
    bool scaled() const { return scaled_; }
    void setScaled(bool on) { scaled_ = on; }

    bool visible() const { return visible_; }
    // Shows the window; the first time runs onShow.
    void show();
    // Closes the window: runs onClose at once, inside this call; then hides the window and, for
    // the application's main form, ends the application.
    void close();

    std::function<void()> onShow;
    std::function<void(CloseAction&)> onClose;

  private:
    WindowState state_ = WindowState::Normal;
    BorderStyle borderStyle_ = BorderStyle::Sizeable;
    BorderIcons borderIcons_;
    FontSpec font_;
    bool scaled_ = true;
    bool visible_ = false;
    bool shownOnce_ = false;
    bool closing_ = false;
};

class Application {
  public:
    static Application& instance();

    void initialize();
    bool mainFormOnTaskBar() const { return mainFormOnTaskBar_; }
    void setMainFormOnTaskBar(bool on) { mainFormOnTaskBar_ = on; }
    const std::u16string& title() const { return title_; }
    void setTitle(std::u16string t);

    // Creates a form owned by the application; the first one created is the main form.
    template <class F>
    F& createForm() {
        auto form = std::make_unique<F>();
        F& ref = *form;
        adopt(std::move(form));
        return ref;
    }
    Form* mainForm() const { return mainForm_; }

    // Shows the main form and processes messages until the application is told to terminate.
    void run();
    void terminate();
    bool terminated() const { return terminated_; }
    // Frees every form and returns to the state before initialize (for tests).
    void reset();

  private:
    Application() = default;
    void adopt(std::unique_ptr<Form> form);

    bool mainFormOnTaskBar_ = false;
    std::u16string title_;
    std::vector<std::unique_ptr<Form>> forms_;
    Form* mainForm_ = nullptr;
    bool terminated_ = false;
};

}  // namespace platform::forms
