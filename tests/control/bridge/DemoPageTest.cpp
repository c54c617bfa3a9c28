/*
 * Tests the demo page server. isWebSocketUpgrade tells a WebSocket handshake from a page request
 * by its Upgrade header. demoResponse answers a raw request with a whole HTTP response built from
 * a given folder, serving only the files it knows.
 */
#include "control/bridge/DemoPage.h"

#include <gtest/gtest.h>

#include "tests/support/ScratchDir.h"

using namespace zel::bridge;

TEST(DemoPage, TellsWebSocketUpgradesFromPageRequests) {
    // The header name and value match in any case with spaces trimmed. The same words inside the
    // request line do not count.
    EXPECT_TRUE(isWebSocketUpgrade("GET / HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nupgrade:  WebSocket \r\n\r\n"));
    EXPECT_FALSE(isWebSocketUpgrade("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_FALSE(isWebSocketUpgrade("GET /upgrade:websocket HTTP/1.1\r\nHost: x\r\n\r\n"));
}

TEST(DemoPage, ServesOnlyItsOwnFiles) {
    zel::test::ScratchDir web;
    web.write("index.html", "<p>demo</p>");
    web.write("zel-camera.js", "export class ZelCamera {}");
    web.write("secret.txt", "not served");
    const QString dir = QString::fromStdString(web.path());
    const auto get = [&](const char *line) { return demoResponse(QByteArray(line) + "\r\nHost: x\r\n\r\n", dir); };

    const QByteArray index = get("GET / HTTP/1.1");
    EXPECT_TRUE(index.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(index.contains("Content-Type: text/html; charset=utf-8\r\n"));
    EXPECT_TRUE(index.contains("Content-Length: 11\r\n"));
    EXPECT_TRUE(index.endsWith("\r\n\r\n<p>demo</p>"));
    EXPECT_TRUE(get("GET /zel-camera.js?v=2 HTTP/1.1").contains("text/javascript"));
    // HEAD gets the headers and an empty body.
    EXPECT_TRUE(get("HEAD /index.html HTTP/1.1").endsWith("\r\n\r\n"));

    // A file in the folder that is not one of the page's own gets 404, as does a path climbing out
    // with "..".
    EXPECT_TRUE(get("GET /secret.txt HTTP/1.1").startsWith("HTTP/1.1 404"));
    EXPECT_TRUE(get("GET /../secret.txt HTTP/1.1").startsWith("HTTP/1.1 404"));
    // demo.js is one of the page's own files but is missing from this folder, which gives 500
    // rather than 404.
    EXPECT_TRUE(get("GET /demo.js HTTP/1.1").startsWith("HTTP/1.1 500"));  // not installed here
    EXPECT_TRUE(get("POST / HTTP/1.1").startsWith("HTTP/1.1 405"));
    // A request line without an HTTP version is refused with 400; methods other than GET and HEAD
    // get 405.
    EXPECT_TRUE(get("GET /").startsWith("HTTP/1.1 400"));
}
