// ZelDesk: the desktop capture program of the UVC document camera.
#include "desk/CDeskApp.h"

int main(int argc, char **argv) {
    zel::desk::CDeskApp app(argc, argv);
    return app.run();
}
