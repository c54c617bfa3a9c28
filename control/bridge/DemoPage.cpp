/*
 * Serves a fixed table of demo files as minimal HTTP/1.x responses and recognises WebSocket
 * upgrade requests. demoResponse parses only the request line, strips any query from the path,
 * matches it against the table and reads the named file from webDir. Every answer, errors
 * included, goes through response, which adds the same no-store, nosniff, content-security and
 * close headers.
 */
#include "control/bridge/DemoPage.h"

#include <QFile>
#include <QList>

namespace zel::bridge {

namespace {

struct DemoFile {
    const char *path, *file, *type;
};
// The request path is compared whole against these entries, and only the file names listed here
// are ever joined to webDir.
constexpr DemoFile kFiles[] = {
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/index.html", "index.html", "text/html; charset=utf-8"},
    {"/demo.js", "demo.js", "text/javascript; charset=utf-8"},
    {"/demo.css", "demo.css", "text/css; charset=utf-8"},
    {"/zel-camera.js", "zel-camera.js", "text/javascript; charset=utf-8"},
};

// Content-Length gives the body's size even for HEAD, where withBody is false and the body itself
// is left off.
QByteArray response(const char *status, const char *type, const QByteArray &body, bool withBody) {
    QByteArray out = QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
                     "\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nCache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
                     "Content-Security-Policy: default-src 'self'; img-src 'self' data:; connect-src 'self'\r\n"
                     "Connection: close\r\n\r\n";
    if (withBody) out += body;
    return out;
}

}  // namespace

bool isWebSocketUpgrade(const QByteArray &head) {
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) continue;
        if (line.left(colon).trimmed().toLower() == "upgrade" && line.mid(colon + 1).trimmed().toLower() == "websocket")
            return true;
    }
    return false;
}

QByteArray demoResponse(const QByteArray &head, const QString &webDir) {
    // The line is cut at its first '\r'; "GET /demo.js?v=2 HTTP/1.1" splits into three words,
    // while a doubled space or a missing version gives another count and a 400.
    const QList<QByteArray> request = head.left(head.indexOf('\r')).split(' ');
    if (request.size() != 3 || !request[2].startsWith("HTTP/1."))
        return response("400 Bad Request", "text/plain; charset=utf-8", "bad request\n", true);
    const QByteArray &method = request[0];
    const bool get = method == "GET";
    if (!get && method != "HEAD")
        return response("405 Method Not Allowed", "text/plain; charset=utf-8", "only GET and HEAD\n", true);
    QByteArray path = request[1];
    // Dropping the query lets /demo.js?v=2 match /demo.js.
    if (const qsizetype query = path.indexOf('?'); query >= 0) path.truncate(query);
    for (const DemoFile &file : kFiles) {
        if (path != file.path) continue;
        QFile source(webDir + QLatin1Char('/') + QLatin1String(file.file));
        // A listed file that cannot be opened is an installation problem, hence 500 rather than
        // 404.
        if (!source.open(QIODevice::ReadOnly))
            return response("500 Internal Server Error", "text/plain; charset=utf-8",
                            "the demo page is not installed beside the bridge\n", get);
        return response("200 OK", file.type, source.readAll(), get);
    }
    return response("404 Not Found", "text/plain; charset=utf-8", "not found\n", get);
}

}  // namespace zel::bridge
