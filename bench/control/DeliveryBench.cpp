// Delivering a session of 100 pages of 400 KB each, as the control does it on "完成": look
// each file up, read it, encode it, fire Zel_SaveFile through the control object to an
// advised sink (four new BSTRs per event). Against reading the same files and encoding
// them alone. Goal: delivery costs at most 1.5x reading and encoding.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "control/Base64Encoder.h"
#include "control/CZel_CameraCtrl.h"
#include "control/FileDelivery.h"
#include "platform/files/FileSystem.h"
#include "Zel_Camera.h"
#include "bench/control/PageFiles.h"

namespace {

constexpr int kPages = 100;

zel::bench::PageFiles &session() {
    static zel::bench::PageFiles files(kPages);
    return files;
}

// A sink that takes the event and does nothing with it, as a page handler that only
// stores a reference would.
class NullSink final : public zel::com::Implements<IDispatch> {
public:
    HRESULT GetTypeInfoCount(UINT *count) override { return *count = 0, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *params, VARIANT *, EXCEPINFO *, UINT *) override {
        benchmark::DoNotOptimize(*params->rgvarg[0].pbstrVal);
        return S_OK;
    }

private:
    IUnknown *interfaceFor(REFIID iid) override {
        return iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID__DZel_CameraEvents ? this : nullptr;
    }
};

void BM_ReadAndEncode(benchmark::State &state) {
    const zel::bench::PageFiles &s = session();
    for (auto _ : state) {
        for (const std::string &file : s.hostFiles) {
            // The least it takes: the whole file in one read, then its text.
            FILE *f = std::fopen(file.c_str(), "rb");
            std::vector<uint8_t> bytes(zel::bench::kPageBytes);
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
            std::fclose(f);
            std::string text = zel::control::encodeBase64(bytes);
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPages * int64_t(zel::bench::kPageBytes));
}

void BM_Deliver(benchmark::State &state) {
    const zel::bench::PageFiles &s = session();
    zel::control::CZel_CameraCtrl *control = nullptr;
    zel::com::createInstance<zel::control::CZel_CameraCtrl>(IID_IDispatch, reinterpret_cast<void **>(&control));
    IConnectionPointContainer *container = nullptr;
    static_cast<IDispatch *>(static_cast<zel::com::Dispatcher *>(control))
        ->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void **>(&container));
    IConnectionPoint *point = nullptr;
    container->FindConnectionPoint(DIID__DZel_CameraEvents, &point);
    auto *sink = new NullSink;
    DWORD cookie = 0;
    point->Advise(sink, &cookie);

    auto &events = *dynamic_cast<zel::control::SaveFileEvents *>(static_cast<zel::com::Dispatcher *>(control));
    for (auto _ : state) zel::control::deliverFiles(s.files, false, events);
    state.SetBytesProcessed(int64_t(state.iterations()) * kPages * int64_t(zel::bench::kPageBytes));

    point->Unadvise(cookie);
    point->Release();
    container->Release();
    sink->Release();
    static_cast<IDispatch *>(static_cast<zel::com::Dispatcher *>(control))->Release();
}

}  // namespace

BENCHMARK(BM_ReadAndEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Deliver)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
