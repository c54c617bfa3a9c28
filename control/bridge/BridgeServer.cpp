/*
 * Runs the bridge on a local TCP port. Each connection's request head is inspected, and the socket
 * is either handed to the WebSocket server or answered with the demo page. Connected pages are
 * kept in pages_, keyed by socket. A DoModal request makes its page the session owner, opens the
 * gate and emits sessionRequested. After that, deliverEvent, the page's acknowledgements and
 * sessionEnded move the session forward through session_ and gate_. Losing the owner abandons the
 * gate, so the UI thread's wait ends.
 */
#include "control/bridge/BridgeServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketCorsAuthenticator>
#include <QWebSocketServer>
#include <algorithm>
#include <cstdio>

#include "control/bridge/BridgeMessage.h"
#include "control/bridge/DemoPage.h"
#include "control/bridge/PageMessage.h"

namespace zel::bridge {

namespace {
// A page message a little over the limit still gets its error message; far larger frames
// are cut off by the WebSocket layer before they take memory.
constexpr qsizetype kMaxIncomingFrame = 64 * 1024;
// A client has this long to finish its request head before it is dropped.
constexpr int kRequestHeadTimeoutMs = 10000;
// The largest outgoing frame; it is lowered to QWebSocket's own maximum where that is smaller.
constexpr quint64 kOutgoingFrame = 64 * 1024 * 1024;

void log(const QString &text) { std::fprintf(stderr, "zel-camera-host: %s\n", qPrintable(text)); }
}  // namespace

BridgeServer::BridgeServer(const BridgeSettings &settings, QString webDir, AckGate &gate)
    : origins_(settings.origins), port_(settings.port), webDir_(std::move(webDir)), gate_(gate) {}

BridgeServer::~BridgeServer() = default;

bool BridgeServer::listen(QString *error) {
    // Only the TCP server listens. The WebSocket server takes just the sockets that onRequestData
    // hands to it.
    tcp_ = new QTcpServer(this);
    ws_ = new QWebSocketServer(QStringLiteral("zel-camera-host"), QWebSocketServer::NonSecureMode, this);
    connect(ws_, &QWebSocketServer::originAuthenticationRequired, this, [this](QWebSocketCorsAuthenticator *cors) {
        const bool allowed = origins_.allows(cors->origin().toStdString());
        if (!allowed) log(QStringLiteral("refused a page of origin \"%1\"").arg(cors->origin()));
        cors->setAllowed(allowed);
    });
    connect(ws_, &QWebSocketServer::newConnection, this, &BridgeServer::onWebSocket);
    connect(tcp_, &QTcpServer::newConnection, this, &BridgeServer::onTcpConnection);
    if (!tcp_->listen(QHostAddress::LocalHost, port_)) {
        if (error) *error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port_).arg(tcp_->errorString());
        return false;
    }
    return true;
}

void BridgeServer::close() {
    if (tcp_) tcp_->close();
    // keys() returns a copy, so sockets that leave pages_ during the loop do not disturb it.
    for (QWebSocket *socket : pages_.keys()) socket->abort();
}

void BridgeServer::onTcpConnection() {
    while (QTcpSocket *socket = tcp_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRequestData(socket); });
        // a socket handed to the WebSocket server is its own; the others go when they close
        connect(socket, &QTcpSocket::disconnected, socket, [socket] {
            if (!socket->property("zelUpgraded").toBool()) socket->deleteLater();
        });
        // a connection that never finishes its request does not hold a place for ever
        QTimer::singleShot(kRequestHeadTimeoutMs, socket, [socket] {
            // A routed socket is no longer handled by this timer: an upgraded one belongs to the
            // WebSocket server, and a demo reply closes on its own.
            if (socket->property("zelRouted").toBool()) return;
            socket->abort();
            socket->deleteLater();
        });
    }
}

// Waits for the whole request head, then hands a WebSocket upgrade to the WebSocket server
// (its bytes still unread) or answers the demo page's request.
void BridgeServer::onRequestData(QTcpSocket *socket) {
    if (socket->property("zelRouted").toBool()) return;
    // peek leaves the bytes unread, so the WebSocket server can still read the whole handshake.
    const QByteArray head = socket->peek(kMaxRequestHead);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        // A head that fills kMaxRequestHead without reaching its blank line is cut off instead of
        // being waited for.
        if (head.size() >= kMaxRequestHead) socket->abort();
        return;
    }
    socket->setProperty("zelRouted", true);
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    if (isWebSocketUpgrade(head.left(end + 4))) {
        socket->setProperty("zelUpgraded", true);
        // a page message larger than one WebSocket frame ends in a short frame, which Nagle's
        // algorithm would hold back until the peer's delayed acknowledgement
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        ws_->handleConnection(socket);
        return;
    }
    // The head is consumed only for the demo page, which answers from it and then closes the
    // connection.
    socket->read(end + 4);
    socket->write(demoResponse(head.left(end + 4), webDir_));
    socket->disconnectFromHost();
}

void BridgeServer::onWebSocket() {
    while (QWebSocket *socket = ws_->nextPendingConnection()) {
        if (pages_.size() >= kMaxConnections) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("too many pages connected"));
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        socket->setMaxAllowedIncomingFrameSize(kMaxIncomingFrame);
        socket->setMaxAllowedIncomingMessageSize(kMaxIncomingFrame);
        // a page goes out as one frame rather than 512 KiB pieces
        socket->setOutgoingFrameSize(std::min<quint64>(kOutgoingFrame, QWebSocket::maxOutgoingFrameSize()));
        // Each page gets a fresh id from a counter, which session_ uses to tell pages apart.
        pages_.insert(socket, nextPage_++);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &text) { onText(socket, text); });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, socket](const QByteArray &) {
            send(socket, errorMessage("binary messages are not accepted; send JSON text"));
        });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { onGone(socket); });
    }
}

void BridgeServer::onText(QWebSocket *socket, const QString &text) {
    const PageId page = pages_.value(socket);
    const QByteArray utf8 = text.toUtf8();
    const PageMessage message = parsePageMessage({utf8.constData(), size_t(utf8.size())});
    if (const auto *bad = std::get_if<MalformedMessage>(&message)) {
        send(socket, errorMessage(bad->reason));
        return;
    }
    if (const auto *request = std::get_if<DoModalRequest>(&message)) {
        // Only one session runs at a time. A refused page is told busy, and the owner is left
        // undisturbed.
        if (session_.request(page) == SessionState::Request::Busy) {
            send(socket, busyMessage("a capture session is already running; try again when it has ended"));
            return;
        }
        owner_ = socket;
        // The gate opens before the signal, so the session's first wait finds the page present and
        // the acknowledged count at 0.
        gate_.open();
        log(QStringLiteral("session started: DoModal(%1, %2)").arg(request->a).arg(request->b));
        send(socket, startedMessage());
        emit sessionRequested(request->a, request->b);
        return;
    }
    const auto &ack = std::get<Acknowledgement>(message);
    // A refused acknowledgement gets an error reply and never reaches the gate, so it cannot
    // release the UI thread.
    if (const auto refused = session_.acknowledge(page, ack.seq)) {
        send(socket, errorMessage(*refused));
        return;
    }
    gate_.acknowledge(ack.seq);
}

void BridgeServer::onGone(QWebSocket *socket) {
    const PageId page = pages_.take(socket);
    // When session_ reports that the session's page is gone, the owner is cleared and the gate is
    // abandoned, so the UI thread stops waiting. The session itself ends only in sessionEnded.
    if (session_.pageGone(page)) {
        owner_ = nullptr;
        gate_.abandon();
        log(QStringLiteral("the page of the running session went away; its pages stay on disk"));
    }
    socket->deleteLater();
}

void BridgeServer::deliverEvent(uint64_t seq, const QString &message) {
    // With no page to deliver to, the gate is abandoned, so the caller's next wait returns
    // PageGone at once instead of blocking.
    if (!session_.ownerPresent() || !owner_) {
        gate_.abandon();
        return;
    }
    session_.eventSent(seq);
    send(owner_, message);
}

void BridgeServer::sessionEnded(const std::optional<std::string> &error, uint64_t events) {
    // The final message goes only to an owner that is still present: the error reason if the
    // session failed, otherwise the number of events.
    if (owner_ && session_.ownerPresent()) send(owner_, error ? errorMessage(*error) : doneMessage(events));
    owner_ = nullptr;
    session_.end();
    gate_.abandon();
    log(error ? QStringLiteral("session ended: %1").arg(QString::fromStdString(*error))
              : QStringLiteral("session ended: %1 events").arg(events));
}

void BridgeServer::send(QWebSocket *socket, const QString &message) { socket->sendTextMessage(message); }

}  // namespace zel::bridge
