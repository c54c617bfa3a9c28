#pragma once
// The bridge's own demo page, served over plain HTTP on the bridge's port so that its
// origin (http://127.0.0.1:PORT) is the one the default allow-list names. Only the fixed
// files of the web folder are served (no path is ever joined from the request), to GET and
// HEAD; everything else gets 404 or 405. Requests that ask for a WebSocket upgrade are the
// server's business, not this one's.
#include <QByteArray>
#include <QString>

namespace zel::bridge {

inline constexpr qsizetype kMaxRequestHead = 8192;

// Whether head (the request up to and including the blank line) asks for a WebSocket
// upgrade ("Upgrade: websocket", any case).
bool isWebSocketUpgrade(const QByteArray &head);

// The whole HTTP response to head, with files read from webDir.
QByteArray demoResponse(const QByteArray &head, const QString &webDir);

}  // namespace zel::bridge
