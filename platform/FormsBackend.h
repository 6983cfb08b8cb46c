// What a backend of the window toolkit provides. Not part of the public interface.
#pragma once

#include "Forms.h"

namespace platform::forms::backend {

void initialize(Application& app);
void titleChanged(Application& app);
// A property of a control changed; a backend with live windows brings them up to date.
void changed(Control& c, Property p);
// The control is about to be destroyed.
void destroyed(Control& c);
// Makes the form visible, creating its windows on first use.
void show(Form& f);
void hide(Form& f);
// Processes messages until quit() was called; returns at once when it already was.
void runLoop(Application& app);
void quit();

}  // namespace platform::forms::backend
