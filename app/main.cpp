// Program entry of the centre-line tool.
#include "Unit1.h"

int main() {
    auto& app = platform::forms::Application::instance();
    app.initialize();
    app.setMainFormOnTaskBar(true);
    app.setTitle(std::u16string(kAppTitle));
    Form1 = &app.createForm<TForm1>();
    app.run();
    return 0;
}
