/*
 * Keeps the state of controls, forms and the application, and reports changes to the backend. A
 * setter here stores the new value first and then names the changed property, so the backend can
 * read it from the object. A parent lists its children by raw pointer and does not own them, while
 * the application owns its forms. Running shows the main form and enters the backend's loop;
 * closing that form terminates it.
 */
#include "Forms.h"

#include <algorithm>

#include "FormsBackend.h"

namespace platform::forms {

// ---- Control -----------------------------------------------------------------------------------

Control::Control(Kind kind, Control* parent) : kind_(kind), parent_(parent) {
    if (parent_) parent_->children_.push_back(this);
}

Control::~Control() {
    // The derived part is already destroyed here, so the backend may use only what Control itself
    // holds. The parent's list is edited next, so a control must be destroyed before its parent.
    backend::destroyed(*this);
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

Form* Control::form() {
    Control* c = this;
    while (c->parent_)
        c = c->parent_;
    return c->kind_ == Kind::Form ? static_cast<Form*>(c) : nullptr;
}

void Control::changed(Property p) {
    backend::changed(*this, p);
}

void Control::setBounds(Rect r) {
    bounds_ = r;
    changed(Property::Bounds);
}

void Control::setTabOrder(int order) {
    tabOrder_ = order;
    changed(Property::TabOrder);
}

void Control::setCaption(std::u16string text) {
    caption_ = std::move(text);
    changed(Property::Caption);
}

void Control::setColor(Rgb c) {
    color_ = c;
    changed(Property::Color);
}

Panel::Panel(Control& parent) : Control(Kind::Panel, &parent) {}

Label::Label(Control& parent) : Control(Kind::Label, &parent) {}

void Label::setAlignment(Alignment a) {
    alignment_ = a;
    changed(Property::Style);
}

Button::Button(Control& parent) : Control(Kind::Button, &parent) {}

void Button::setDefault(bool on) {
    default_ = on;
    changed(Property::Style);
}

void Button::click() {
    if (onClick) onClick();
}

// ---- Form --------------------------------------------------------------------------------------

Form::Form() : Control(Kind::Form, nullptr) {}

Form::~Form() = default;

void Form::setLeft(int x) {
    Rect r = bounds();
    r.left = x;
    setBounds(r);
}

void Form::setTop(int y) {
    Rect r = bounds();
    r.top = y;
    setBounds(r);
}

void Form::setClientSize(int width, int height) {
    // Setting the whole rectangle at once gives the backend one change instead of separate width
    // and height steps.
    Rect r = bounds();
    r.width = width;
    r.height = height;
    setBounds(r);
}

void Form::setWindowState(WindowState s) {
    state_ = s;
    changed(Property::State);
}

void Form::setBorderStyle(BorderStyle s) {
    borderStyle_ = s;
    changed(Property::Style);
}

void Form::setBorderIcons(BorderIcons icons) {
    borderIcons_ = icons;
    changed(Property::Style);
}

void Form::setFont(FontSpec f) {
    font_ = std::move(f);
    changed(Property::Font);
}

void Form::show() {
    visible_ = true;
    backend::show(*this);
    if (!shownOnce_) {
        // Set before the handler runs, so a show() from inside it does not start it again; nor
        // does showing the form after a close.
        shownOnce_ = true;
        if (onShow) onShow();
    }
}

void Form::close() {
    if (closing_) return;  // a close from inside the close handler is the same close
    closing_ = true;
    CloseAction action = CloseAction::Hide;
    if (onClose) onClose(action);
    closing_ = false;
    if (action == CloseAction::None) return;
    visible_ = false;
    backend::hide(*this);
    Application& app = Application::instance();
    if (app.mainForm() == this) app.terminate();
}

// ---- Application -------------------------------------------------------------------------------

Application& Application::instance() {
    static Application app;
    return app;
}

void Application::initialize() {
    backend::initialize(*this);
}

void Application::setTitle(std::u16string t) {
    title_ = std::move(t);
    backend::titleChanged(*this);
}

void Application::adopt(std::unique_ptr<Form> form) {
    // Taken before the move below empties form. The pointer stays valid as forms_ grows, since the
    // vector moves the owners and not the forms.
    if (!mainForm_) mainForm_ = form.get();
    forms_.push_back(std::move(form));
}

void Application::run() {
    // If terminate() was already called, for instance while forms were created, no window is
    // shown, but the backend's loop is still entered.
    if (mainForm_ && !terminated_) mainForm_->show();
    backend::runLoop(*this);
}

void Application::terminate() {
    // Repeated calls reach the backend's quit() once, until reset() clears the flag.
    if (terminated_) return;
    terminated_ = true;
    backend::quit();
}

void Application::reset() {
    forms_.clear();
    mainForm_ = nullptr;
    terminated_ = false;
    mainFormOnTaskBar_ = false;
    title_.clear();
}

}  // namespace platform::forms
