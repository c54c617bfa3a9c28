// Cost of one simulated raw frame: the 2048 x 1536 mosaic of the default camera, through the
// fast path and the plain reference, and a whole read through the device layer.
#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

#include "platform/devices/CapInfoWire.h"
#include "platform/devices/DeviceIo.h"
#include "platform/devices/RawCameraRequests.h"
#include "platform/sim/FrameSynth.h"
#include "platform/sim/SimulatedDevices.h"

using namespace zel;

namespace {

struct Setup {
    dev::DeviceEntry entry = dev::DeviceEntry::defaults(dev::DeviceEntry::Model::Raw, "bench");
    sim::SensorType type = sim::sensorTypeFor(entry.instance);
    sim::SceneSetup scene;
    sim::SensorPlane plane;
    sim::NoiseTable noise;
    Setup()
        : scene([&] {
              std::ostringstream errors;
              return sim::sceneFor(entry, errors);
          }()),
          plane(type, scene, sim::SensorGeometry::of(type, 2048, 1536, 0, 0, false),
                sim::SensorPlane::stuckSites(type, entry.defects, 1)),
          noise(entry.noise, 1, type.maxWidth) {}
};

template <void (*Render)(const sim::SensorPlane &, const sim::SensorType &, const sim::FrameScale &,
                         const sim::NoiseTable &, uint32_t, uint8_t *)>
void renderFrame(benchmark::State &state) {
    static Setup setup;
    std::vector<uint8_t> frame(2048 * 1536);
    const sim::FrameScale scale = sim::FrameScale::of(1666, 40, 32, 44);
    uint32_t n = 0;
    for (auto _ : state) {
        Render(setup.plane, setup.type, scale, setup.noise, ++n, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}

// What a new window costs once: the sensor plane of the largest frame.
void buildPlane(benchmark::State &state) {
    static Setup setup;
    for (auto _ : state) {
        sim::SensorPlane plane(setup.type, setup.scene, sim::SensorGeometry::of(setup.type, 2048, 1536, 0, 0, false),
                               {});
        benchmark::DoNotOptimize(plane.row(0));
    }
}

// A read of a whole frame from an open, streamed camera without pacing (slow:0 is not a
// table value, so the interval is set through the test interface to the shortest step).
void readThroughDeviceLayer(benchmark::State &state) {
    dev::DeviceManager::instance().clear();
    dev::DeviceEntry entry = dev::DeviceEntry::defaults(dev::DeviceEntry::Model::Raw, "bench");
    sim::attachDevice(entry);
    const std::string path = sim::devicePathOf(entry);
    HANDLE h = dev::openDevice(path);
    uint32_t n = 0;
    dev::deviceIoControl(h, dev::rawcam::startStreaming, nullptr, 0, nullptr, 0, &n);
    sim::setDeviceFault(path, dev::DeviceEntry::FaultKind::Slow, 0);
    std::vector<uint8_t> frame(2048 * 1536);
    for (auto _ : state) {
        uint32_t got = 0;
        while (!got) dev::readFile(h, frame.data(), uint32_t(frame.size()), &got);
        benchmark::DoNotOptimize(frame.data());
    }
    dev::closeHandle(h);
    dev::DeviceManager::instance().clear();
}

}  // namespace

#if ZEL_SIMD_X86
BENCHMARK(renderFrame<sim::FrameSynth::renderSse2>)->Name("SimRawFrame2048x1536/fast")->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(renderFrame<sim::FrameSynth::renderReference>)
    ->Name("SimRawFrame2048x1536/scalar")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(buildPlane)->Name("SimRawPlane2048x1536")->Unit(benchmark::kMillisecond);
BENCHMARK(readThroughDeviceLayer)->Name("SimRawRead2048x1536/device")->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
