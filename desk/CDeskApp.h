#pragma once
// The application object: sets up the Qt application for the program (CJK font, the Qt
// dialog service, the window layer's message pump, the scripted operator), runs the main
// window modally and ends when it ends.
#include <QApplication>
#include <memory>

namespace zel::qt {
class QtUi;
}

namespace zel::desk {

class CDeskApp {
public:
    CDeskApp(int &argc, char **argv);
    ~CDeskApp();

    // Runs the main window; the program's exit status: 0 after a normal close, 1 when the
    // program could not start (no camera, no save folder).
    int run();

private:
    QApplication app_;
    std::unique_ptr<qt::QtUi> ui_;
};

}  // namespace zel::desk
