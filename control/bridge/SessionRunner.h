#pragma once
// The capture session on the UI thread: creates the control by its ProgID through the COM
// layer, refuses it unless it declares itself safe for untrusted callers, advises the
// event sink and runs DoModal(a, b) on the desktop. Events go to the page through the
// server; when DoModal returns the server is told, and pages held back from deletion go
// back to their names.
#include <QObject>

#include "control/bridge/AckGate.h"

namespace zel::bridge {

class BridgeServer;

class SessionRunner : public QObject {
    Q_OBJECT
public:
    SessionRunner(BridgeServer *server, AckGate &gate) : server_(server), gate_(gate) {}

    void run(int a, int b);

private:
    BridgeServer *server_;
    AckGate &gate_;
};

}  // namespace zel::bridge
