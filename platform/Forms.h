/// @file
/// A small window toolkit: an application object, forms, panels, labels and push buttons.
//
/// Controls keep their properties here; the backend shows them. On Windows they are real windows.
/// The POSIX backend is headless: the objects keep their properties and the events run in the same
/// order as on the desktop (show, then close running synchronously inside the call that closes).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// A small window toolkit in place of the desktop toolkit: application, forms and controls.
namespace platform::forms {

/// A colour of 8-bit components.
struct Rgb {
    std::uint8_t r = 0;  ///< red
    std::uint8_t g = 0;  ///< green
    std::uint8_t b = 0;  ///< blue
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// A rectangle in pixels.
struct Rect {
    int left = 0;    ///< left edge
    int top = 0;     ///< top edge
    int width = 0;   ///< width
    int height = 0;  ///< height
    friend bool operator==(const Rect&, const Rect&) = default;
};

/// Where a control sits in its parent: placed by its bounds, or along an edge, or filling it.
enum class Align {
    None,    ///< at its bounds
    Top,     ///< along the parent's top edge, full width
    Bottom,  ///< along the parent's bottom edge, full width
    Client   ///< filling what the other controls leave
};
/// Horizontal alignment of a label's text.
enum class Alignment {
    Left,    ///< left-aligned
    Center,  ///< centred
    Right    ///< right-aligned
};
/// The state of a window.
enum class WindowState {
    Normal,     ///< at its placement
    Minimized,  ///< minimised
    Maximized   ///< maximised
};
/// The frame of a window.
enum class BorderStyle {
    Sizeable,  ///< a frame the user can drag to resize
    Single     ///< a fixed-size frame
};
/// What closing a form does, as its close handler leaves it.
enum class CloseAction {
    None,     ///< the form stays open
    Hide,     ///< the form is hidden
    Free,     ///< the form is freed
    Minimize  ///< the form is minimised
};

/// A font: face name and height.
struct FontSpec {
    std::u16string name = u"Tahoma";  ///< face name
    int height = 13;                  ///< character height in pixels
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

/// The buttons of a window's title bar.
struct BorderIcons {
    bool systemMenu = true;  ///< the system menu (and the close button)
    bool minimize = true;    ///< the minimise button
    bool maximize = true;    ///< the maximise button
    friend bool operator==(const BorderIcons&, const BorderIcons&) = default;
};

/// What changed, so that a backend can bring a live window up to date.
enum class Property { Bounds, Caption, Color, Font, Style, State, TabOrder };

class Form;

/// Backend data of a control (its window on Windows); each backend derives its own.
struct NativeControl {
    virtual ~NativeControl() = default;
};

/// What every control has: kind, parent and children, bounds, alignment, tab order, caption and
/// colour. A setter tells the backend of the change.
class Control {
  public:
    /// The kind of a control.
    enum class Kind {
        Form,   ///< a Form
        Panel,  ///< a Panel
        Label,  ///< a Label
        Button  ///< a Button
    };

    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    Kind kind() const { return kind_; }          ///< the kind of control
    Control* parent() const { return parent_; }  ///< the parent; null for a form
    /// The form the control is on (itself for a form).
    Form* form();
    /// The controls on this one, in the order created.
    const std::vector<Control*>& children() const { return children_; }

    /// Position and size inside the parent's client area (for a form: see Form).
    const Rect& bounds() const { return bounds_; }
    void setBounds(Rect r);                     ///< Moves and resizes the control.
    Align align() const { return align_; }      ///< how it sits in its parent
    void setAlign(Align a) { align_ = a; }      ///< Sets how it sits in its parent.
    int tabOrder() const { return tabOrder_; }  ///< its place in the keyboard order
    void setTabOrder(int order);                ///< Sets its place in the keyboard order.
    /// The caption (title of a form, text of a label or button).
    const std::u16string& caption() const { return caption_; }
    void setCaption(std::u16string text);  ///< Sets the caption.
    Rgb color() const { return color_; }   ///< the background colour
    void setColor(Rgb c);                  ///< Sets the background colour.

    /// The backend's data of the control; null before the backend made it.
    NativeControl* native() const { return native_.get(); }
    /// Where the backend keeps its data of the control.
    std::unique_ptr<NativeControl>& nativeSlot() { return native_; }

  protected:
    /// Makes a control of `kind` on `parent` (null for a form), which lists it as a child.
    Control(Kind kind, Control* parent);
    /// Tells the backend that the property `p` changed.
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

/// A panel: a plain area that holds other controls.
class Panel : public Control {
  public:
    /// A panel on `parent`.
    explicit Panel(Control& parent);
};

/// A label: a line of text.
class Label : public Control {
  public:
    /// A label on `parent`.
    explicit Label(Control& parent);
    /// The alignment of its text.
    Alignment alignment() const { return alignment_; }
    /// Sets the alignment of its text.
    void setAlignment(Alignment a);

  private:
    Alignment alignment_ = Alignment::Left;
};

/// A push button.
class Button : public Control {
  public:
    /// A button on `parent`.
    explicit Button(Control& parent);
    /// True for the default button, which Enter presses.
    bool isDefault() const { return default_; }
    /// Makes it the default button, or not.
    void setDefault(bool on);
    /// True for the cancel button, which Escape presses.
    bool isCancel() const { return cancel_; }
    /// Makes it the cancel button, or not.
    void setCancel(bool on) { cancel_ = on; }
    /// Runs when the button is pressed.
    std::function<void()> onClick;
    /// Presses the button as the user would.
    void click();

  private:
    bool default_ = false;
    bool cancel_ = false;
};

/// A top-level window.
class Form : public Control {
  public:
    Form();            ///< A hidden form.
    ~Form() override;  ///< Destroys its window.

    /// Screen position of the window's restored (normal) placement, also while minimised.
    int left() const { return bounds().left; }
    int top() const { return bounds().top; }              ///< see left()
    void setLeft(int x);                                  ///< Sets the left of the placement.
    void setTop(int y);                                   ///< Sets the top of the placement.
    int clientWidth() const { return bounds().width; }    ///< width of the client area
    int clientHeight() const { return bounds().height; }  ///< height of the client area
    void setClientSize(int width, int height);            ///< Sets the size of the client area.

    WindowState windowState() const { return state_; }        ///< normal, minimised or maximised
    void setWindowState(WindowState s);                       ///< Minimises, maximises or restores.
    BorderStyle borderStyle() const { return borderStyle_; }  ///< the frame
    void setBorderStyle(BorderStyle s);                       ///< Sets the frame.
    const BorderIcons& borderIcons() const { return borderIcons_; }  ///< title-bar buttons
    void setBorderIcons(BorderIcons icons);         ///< Sets the title-bar buttons.
    const FontSpec& font() const { return font_; }  ///< the font of the form and its controls
    void setFont(FontSpec f);                       ///< Sets the font.
    /// When set, the layout is in pixels and is not scaled with the screen's dots per inch.
    bool scaled() const { return scaled_; }
    void setScaled(bool on) { scaled_ = on; }  ///< Sets whether the layout is scaled.

    bool visible() const { return visible_; }  ///< true while shown
    /// Shows the window; the first time runs onShow.
    void show();
    /// Closes the window: runs onClose at once, inside this call; then hides the window and, for
    /// the application's main form, ends the application.
    void close();

    std::function<void()> onShow;  ///< Runs when the form is shown the first time.
    /// Runs when the form closes; it may change the action, which starts as Hide.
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

/// The application: its forms, its title and its message loop.
class Application {
  public:
    /// The one application object.
    static Application& instance();

    /// Prepares the application (the backend's window classes); call it first.
    void initialize();
    /// True when the main form owns the taskbar button.
    bool mainFormOnTaskBar() const { return mainFormOnTaskBar_; }
    /// Lets the main form own the taskbar button, or not.
    void setMainFormOnTaskBar(bool on) { mainFormOnTaskBar_ = on; }
    /// The application's title.
    const std::u16string& title() const { return title_; }
    /// Sets the application's title.
    void setTitle(std::u16string t);

    /// Creates a form owned by the application; the first one created is the main form.
    template <class F>
    F& createForm() {
        auto form = std::make_unique<F>();
        F& ref = *form;
        adopt(std::move(form));
        return ref;
    }
    /// The main form; null before the first form is created.
    Form* mainForm() const { return mainForm_; }

    /// Shows the main form and processes messages until the application is told to terminate.
    void run();
    /// Ends the message loop of run().
    void terminate();
    /// True once terminate() was called.
    bool terminated() const { return terminated_; }
    /// Frees every form and returns to the state before initialize (for tests).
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
