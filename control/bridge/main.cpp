// zel-camera-host: the local bridge between web pages and the capture control. Listens on
// 127.0.0.1 only; see docs/bridge.md.
#include <dlfcn.h>

#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Zel_Camera.h"
#include "control/bridge/BridgeServer.h"
#include "control/bridge/BridgeSettings.h"
#include "control/bridge/SessionRunner.h"

namespace {

// Printed on stdout for --help, and on stderr after an unknown argument before the program exits
// with status 2.
const char kUsage[] =
    "usage: zel-camera-host [--settings FILE]\n"
    "Lets web pages of the allowed origins run the capture control through a local WebSocket\n"
    "on 127.0.0.1. FILE (INI, section [bridge]: port=, origins=) defaults to\n"
    "${XDG_CONFIG_HOME:-~/.config}/zel/zel-camera-host.ini; without it the port is 17345 and\n"
    "only the bridge's own demo page (http://127.0.0.1:17345/) may connect.\n";

// Returns the running executable's folder from /proc/self/exe, or "." when the link cannot be
// read; the control module and the web folder are looked up beside it.
std::string programFolder() {
    char path[4096];
    // readlink adds no terminator, so one byte is kept free for the 0 written below.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = 0;
    std::string folder(path);
    return folder.substr(0, folder.rfind('/'));
}

// An installation registers the control it ships with: when the ProgID is not known yet,
// the module beside this program registers itself (into the user's registry file).
bool ensureControlRegistered(const std::string &folder) {
    CLSID clsid;
    // A ProgID that already resolves to a class id counts as registered, and no module is loaded.
    if (SUCCEEDED(CLSIDFromProgID(u"" ZEL_CAMERA_PROGID, &clsid))) return true;
    const std::string path = folder + "/libZel_Camera.so";
    void *module = dlopen(path.c_str(), RTLD_NOW);
    if (!module) {
        std::fprintf(stderr, "zel-camera-host: the capture control is not registered and %s cannot be loaded: %s\n",
                     path.c_str(), dlerror());
        return false;
    }
    // A module without DllRegisterServer is treated as a failed registration with E_FAIL.
    auto registerServer = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
    const HRESULT hr = registerServer ? registerServer() : E_FAIL;
    if (FAILED(hr)) {
        std::fprintf(stderr, "zel-camera-host: registering %s failed (0x%08X)\n", path.c_str(), unsigned(hr));
        return false;
    }
    std::fprintf(stderr, "zel-camera-host: registered the capture control %s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    std::string settingsPath = zel::bridge::BridgeSettings::defaultPath();
    bool explicitSettings = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A --settings given as the last argument has no value and falls through to the
        // unknown-argument exit.
        if (!std::strcmp(argv[i], "--settings") && i + 1 < argc) {
            settingsPath = argv[++i];
            explicitSettings = true;
            continue;
        }
        std::fprintf(stderr, "zel-camera-host: unknown argument \"%s\"\n%s", argv[i], kUsage);
        return 2;
    }
    std::string error;
    // Whether the path came from the command line is passed on to load; a failed load exits with
    // status 2, like a bad argument.
    const auto settings = zel::bridge::BridgeSettings::load(settingsPath, explicitSettings, &error);
    if (!settings) {
        std::fprintf(stderr, "zel-camera-host: %s\n", error.c_str());
        return 2;
    }

    // The capture dialog needs a screen; without a display it runs offscreen.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);  // the bridge outlives every dialog

    const std::string folder = programFolder();
    // COM is initialized first because the ProgID lookup in ensureControlRegistered goes through
    // it; either failure exits with status 1.
    if (FAILED(CoInitialize(nullptr)) || !ensureControlRegistered(folder)) return 1;

    zel::bridge::AckGate gate;
    QThread network;
    network.setObjectName(QStringLiteral("bridge network"));
    // The server is made without a parent so that it can move to the network thread; it is deleted
    // there when that thread finishes.
    auto *server = new zel::bridge::BridgeServer(*settings, QString::fromStdString(folder + "/web"), gate);
    server->moveToThread(&network);
    QObject::connect(&network, &QThread::finished, server, &QObject::deleteLater);
    network.start();

    QString listenError;
    bool listening = false;
    // Blocks until listen has run on the network thread, so listening and listenError can be
    // captured by reference and read right after.
    QMetaObject::invokeMethod(
        server, [&] { listening = server->listen(&listenError); }, Qt::BlockingQueuedConnection);
    if (!listening) {
        std::fprintf(stderr, "zel-camera-host: %s\n", qPrintable(listenError));
        // The thread is stopped and joined before returning, so the QThread is not destroyed while
        // it runs.
        network.quit();
        network.wait();
        return 1;
    }

    // The runner stays on this UI thread; the queued connection carries each sessionRequested
    // emitted on the network thread over to run(a, b) here.
    zel::bridge::SessionRunner runner(server, gate);
    QObject::connect(server, &zel::bridge::BridgeServer::sessionRequested, &runner, &zel::bridge::SessionRunner::run,
                     Qt::QueuedConnection);

    std::string origins;
    // Each origin gets a leading space, so an empty string means no origin and prints " none".
    for (const std::string &origin : settings->origins) origins += " " + origin;
    std::fprintf(stderr,
                 "zel-camera-host: listening on ws://127.0.0.1:%u/ (demo page http://127.0.0.1:%u/); allowed "
                 "origins:%s\n",
                 unsigned(settings->port), unsigned(settings->port), origins.empty() ? " none" : origins.c_str());

    const int status = app.exec();
    // After the event loop ends, the server is closed on its own thread and waited for, then its
    // thread stops and COM is uninitialized last.
    QMetaObject::invokeMethod(
        server, [server] { server->close(); }, Qt::BlockingQueuedConnection);
    network.quit();
    network.wait();
    CoUninitialize();
    return status;
}
