#pragma once
// Runs the window layer's message pump inside the Qt event loop of the GUI thread: whenever
// a message is posted or sent to a window of that thread, or one of its windows needs
// painting, one pump is queued on the Qt event loop (several wake-ups before it runs
// share it). Window procedures therefore run on the GUI thread, between Qt events.
#include <QObject>
#include <memory>

namespace zel::qt {

class MessagePump : public QObject {
    Q_OBJECT
public:
    // Installs the pump of the calling thread (the GUI thread) once; later calls return it.
    // It lives until the application object goes.
    static MessagePump &install();

    // Dispatches what waits now; returns how many messages it handled.
    int pumpNow();

private:
    MessagePump();
    ~MessagePump() override;

    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace zel::qt
