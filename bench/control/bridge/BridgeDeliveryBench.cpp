// Delivering a session of 50 pages of 400 KB each to a page through the bridge: the
// control reads and encodes each file and fires Zel_SaveFile, the bridge's sink turns it
// into a JSON text message, the server thread sends it over a loopback WebSocket, and a
// client on a third thread receives it and acknowledges it before the next page goes out.
// Against the same files' bytes sent over a raw loopback WebSocket, one binary message per
// page, each acknowledged the same way (and, for reference, the same files as Base64 text
// frames). Goal: the bridge costs at most 1.5x the raw
// WebSocket (wall time of the whole session).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QMetaObject>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Zel_Camera.h"
#include "bench/control/PageFiles.h"
#include "control/Base64Encoder.h"
#include "control/CZel_CameraCtrl.h"
#include "control/FileDelivery.h"
#include "control/bridge/BridgeServer.h"
#include "control/bridge/SaveFileSink.h"
#include "platform/files/FileSystem.h"

namespace {

constexpr int kPages = 50;

zel::bench::PageFiles &pages() {
    static zel::bench::PageFiles files(kPages);
    return files;
}

uint16_t freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Something to wait for across threads.
class Signal {
public:
    void raise() {
        std::lock_guard lock(m_);
        raised_ = true;
        cv_.notify_all();
    }
    void wait() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return raised_; });
        raised_ = false;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool raised_ = false;
};

// The page: acknowledges every event (or binary message) it receives, and tells when the
// session is done. Lives on its own thread.
class Page : public QObject {
public:
    Signal started, done;

    void open(const QString &url, const QString &origin) {
        socket_ = new QWebSocket(origin, QWebSocketProtocol::VersionLatest, this);
        socket_->setMaxAllowedIncomingMessageSize(8 * 1024 * 1024);
        connect(socket_, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
            if (text.startsWith(QLatin1String("{\"type\":\"Zel_SaveFile\",\"seq\":"))) {
                const qsizetype from = 29, to = text.indexOf(QLatin1Char(','), from);
                socket_->sendTextMessage(QLatin1String("{\"type\":\"ack\",\"seq\":") + text.mid(from, to - from) +
                                         QLatin1Char('}'));
            } else if (text.contains(QLatin1String("\"started\""))) {
                started.raise();
            } else if (text.contains(QLatin1String("\"done\""))) {
                done.raise();
            } else {
                socket_->sendTextMessage(QStringLiteral("{\"type\":\"ack\"}"));  // a raw text page
            }
        });
        connect(socket_, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &bytes) {
            benchmark::DoNotOptimize(bytes.constData());
            socket_->sendTextMessage(QStringLiteral("{\"type\":\"ack\"}"));
        });
        connect(socket_, &QWebSocket::connected, this, [this] { started.raise(); });
        socket_->open(QUrl(url));
    }
    void send(const QString &text) { socket_->sendTextMessage(text); }
    void close() {
        socket_->close();
        socket_->deleteLater();
    }

private:
    QWebSocket *socket_ = nullptr;
};

struct Threads {
    QThread server, page;
    Threads() {
        server.setObjectName(QStringLiteral("server"));
        page.setObjectName(QStringLiteral("page"));
        server.start();
        page.start();
    }
    ~Threads() {
        server.quit();
        page.quit();
        server.wait();
        page.wait();
    }
};

// Closes an object of the network thread there and deletes it, waiting until it is done.
template <class T>
void closeOnItsThread(T *object) {
    QMetaObject::invokeMethod(
        object,
        [object] {
            object->close();
            object->deleteLater();
        },
        Qt::BlockingQueuedConnection);
}

void BM_Bridge(benchmark::State &state) {
    const zel::bench::PageFiles &p = pages();
    Threads threads;
    zel::bridge::BridgeSettings settings;
    settings.port = freePort();
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(settings.port);
    settings.origins = {origin.toStdString()};
    zel::bridge::AckGate gate;
    auto *server = new zel::bridge::BridgeServer(settings, QString(), gate);
    server->moveToThread(&threads.server);
    QMetaObject::invokeMethod(
        server, [server] { server->listen(nullptr); }, Qt::BlockingQueuedConnection);
    auto *page = new Page;
    page->moveToThread(&threads.page);
    QMetaObject::invokeMethod(page,
                              [&] { page->open(QStringLiteral("ws://127.0.0.1:%1/").arg(settings.port), origin); });
    page->started.wait();  // connected

    // the control object, with the bridge's sink advised
    zel::control::CZel_CameraCtrl *control = nullptr;
    zel::com::createInstance<zel::control::CZel_CameraCtrl>(IID_IDispatch, reinterpret_cast<void **>(&control));
    IDispatch *dispatch = static_cast<zel::com::Dispatcher *>(control);
    IConnectionPointContainer *container = nullptr;
    dispatch->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void **>(&container));
    IConnectionPoint *point = nullptr;
    container->FindConnectionPoint(DIID__DZel_CameraEvents, &point);
    auto &events = *dynamic_cast<zel::control::SaveFileEvents *>(static_cast<zel::com::Dispatcher *>(control));

    for (auto _ : state) {
        QMetaObject::invokeMethod(page,
                                  [page] { page->send(QStringLiteral("{\"type\":\"DoModal\",\"a\":0,\"b\":0}")); });
        page->started.wait();
        auto *sink = new zel::bridge::SaveFileSink(gate, false, [server](uint64_t seq, QString message) {
            QMetaObject::invokeMethod(
                server, [server, seq, message = std::move(message)] { server->deliverEvent(seq, message); });
        });
        DWORD cookie = 0;
        point->Advise(static_cast<IDispatch *>(sink), &cookie);
        zel::control::deliverFiles(p.files, false, events);
        point->Unadvise(cookie);
        const uint64_t delivered = sink->events();
        sink->Release();
        QMetaObject::invokeMethod(server, [server, delivered] { server->sessionEnded(std::nullopt, delivered); });
        page->done.wait();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPages * int64_t(zel::bench::kPageBytes));

    point->Release();
    container->Release();
    dispatch->Release();
    closeOnItsThread(page);
    closeOnItsThread(server);
}

// The same bytes over a plain WebSocket: each file read whole and sent as one binary
// message once the previous one was acknowledged.
class RawServer : public QObject {
public:
    Signal sent;
    const zel::bench::PageFiles *pages = nullptr;

    // The same socket setting as the bridge's (no Nagle delay), so the two differ only in
    // what they send.
    uint16_t listen() {
        server_ = new QWebSocketServer(QStringLiteral("raw"), QWebSocketServer::NonSecureMode, this);
        tcp_ = new QTcpServer(this);
        tcp_->listen(QHostAddress::LocalHost, 0);
        connect(tcp_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = tcp_->nextPendingConnection();
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            server_->handleConnection(socket);
        });
        connect(server_, &QWebSocketServer::newConnection, this, [this] {
            client_ = server_->nextPendingConnection();
            connect(client_, &QWebSocket::textMessageReceived, this, [this] { next(); });
        });
        return tcp_->serverPort();
    }
    void start(bool asText) {
        asText_ = asText;
        index_ = 0;
        next();
    }

private:
    void next() {
        if (index_ == kPages) {
            sent.raise();
            return;
        }
        QByteArray bytes(qsizetype(zel::bench::kPageBytes), Qt::Uninitialized);
        FILE *f = std::fopen(pages->hostFiles[size_t(index_++)].c_str(), "rb");
        bytes.resize(qsizetype(std::fread(bytes.data(), 1, size_t(bytes.size()), f)));
        std::fclose(f);
        if (!asText_) {
            client_->sendBinaryMessage(bytes);
            return;
        }
        const std::string text =
            zel::control::encodeBase64({reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())});
        client_->sendTextMessage(QString::fromLatin1(text.data(), qsizetype(text.size())));
    }
    QWebSocketServer *server_ = nullptr;
    QTcpServer *tcp_ = nullptr;
    QWebSocket *client_ = nullptr;
    int index_ = 0;
    bool asText_ = false;
};

// asText: the page's bytes as Base64 text frames (what any text delivery carries), else
// the file's bytes as binary frames.
void rawWebSocket(benchmark::State &state, bool asText) {
    Threads threads;
    auto *server = new RawServer;
    server->pages = &pages();
    server->moveToThread(&threads.server);
    uint16_t port = 0;
    QMetaObject::invokeMethod(
        server, [&] { port = server->listen(); }, Qt::BlockingQueuedConnection);
    auto *page = new Page;
    page->moveToThread(&threads.page);
    QMetaObject::invokeMethod(page, [&] { page->open(QStringLiteral("ws://127.0.0.1:%1/").arg(port), QString()); });
    page->started.wait();
    QThread::msleep(50);  // the server has taken the connection

    for (auto _ : state) {
        QMetaObject::invokeMethod(server, [server, asText] { server->start(asText); });
        server->sent.wait();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPages * int64_t(zel::bench::kPageBytes));
    closeOnItsThread(page);
    QMetaObject::invokeMethod(
        server, [server] { server->deleteLater(); }, Qt::BlockingQueuedConnection);
}

void BM_RawWebSocket(benchmark::State &state) { rawWebSocket(state, false); }
void BM_RawWebSocketBase64Text(benchmark::State &state) { rawWebSocket(state, true); }

}  // namespace

// Wall time, three threads on a shared machine: repeated, and the fastest and the median
// repetition reported (the slow ones measure other work on the machine).
double fastest(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }

void repeated(benchmark::internal::Benchmark *b) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.5)
        ->Repetitions(9)
        ->ComputeStatistics("min", fastest)
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_RawWebSocket)->Apply(repeated);
BENCHMARK(BM_RawWebSocketBase64Text)->Apply(repeated);
BENCHMARK(BM_Bridge)->Apply(repeated);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
