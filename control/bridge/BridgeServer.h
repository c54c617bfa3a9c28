#pragma once
// The network side of the bridge, living on its own thread: one loopback TCP port that
// serves the demo page over HTTP and takes WebSocket connections from allowed origins
// (refused at the handshake otherwise), reads and checks the pages' messages, and sends
// them the session's messages. The capture session itself runs on the UI thread
// (SessionRunner); the two meet through queued calls and the AckGate.
#include <QHash>
#include <QObject>
#include <QString>
#include <optional>
#include <string>

#include "control/bridge/AckGate.h"
#include "control/bridge/BridgeSettings.h"
#include "control/bridge/OriginPolicy.h"
#include "control/bridge/SessionState.h"

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace zel::bridge {

class BridgeServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 16;  // pages connected at once

    BridgeServer(const BridgeSettings &settings, QString webDir, AckGate &gate);
    ~BridgeServer() override;

    // On the server's thread. False with *error when the port cannot be had.
    bool listen(QString *error);
    void close();

    // Called (queued) from the UI thread while a session runs.
    void deliverEvent(uint64_t seq, const QString &message);
    void sessionEnded(const std::optional<std::string> &error, uint64_t events);

signals:
    // A page asked for DoModal(a, b) and the session is now its own.
    void sessionRequested(int a, int b);

private:
    void onTcpConnection();
    void onRequestData(QTcpSocket *socket);
    void onWebSocket();
    void onText(QWebSocket *socket, const QString &text);
    void onGone(QWebSocket *socket);
    void send(QWebSocket *socket, const QString &message);

    OriginPolicy origins_;
    uint16_t port_;
    QString webDir_;
    AckGate &gate_;
    QTcpServer *tcp_ = nullptr;
    QWebSocketServer *ws_ = nullptr;
    QHash<QWebSocket *, PageId> pages_;
    PageId nextPage_ = 1;
    SessionState session_;
    QWebSocket *owner_ = nullptr;
};

}  // namespace zel::bridge
