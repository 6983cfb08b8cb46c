// Headless backend: there is no desktop, so nothing is drawn and no message arrives. The objects
// keep their properties, and the loop ends once nothing can happen any more.
#include "../FormsBackend.h"

namespace platform::forms::backend {

void initialize(Application&) {}
void titleChanged(Application&) {}
void changed(Control&, Property) {}
void destroyed(Control&) {}
void show(Form&) {}
void hide(Form&) {}
void runLoop(Application&) {}
void quit() {}

}  // namespace platform::forms::backend
