/* Checks the camera driver library from outside, through its exported functions only, as a
 * plain C caller would use it, on the simulated cameras of the device table named by
 * ZEL_DEVICES (tests/camlib/data/xqcam_check.ini):
 *   1 type 5 "Checked camera", 2 type 4, 3 monochrome (type 0), 4 lower-case identifier
 *   (type 0), 5 type 3 that never delivers a frame.
 * Prints one line per failed check; exits non-zero on any failure. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "XQCamAPI.h"
#include "zel/window.h"

static int failures = 0;

#define CHECK(cond)                                                                  \
    do {                                                                             \
        if (!(cond)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                              \
        }                                                                            \
    } while (0)

enum { kWidth = 640, kHeight = 480 };
static BYTE frames[5][kWidth * kHeight];

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void sleepMs(int ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static CapInfo record(int slot) {
    CapInfo info;
    memset(&info, 0, sizeof info);
    info.frameBuffer = frames[slot];
    info.width = kWidth;
    info.height = kHeight;
    info.exposure = 10;
    info.gainRed = info.gainGreen = info.gainBlue = 64;
    return info;
}

static HANDLE openCamera(int index, int *code) {
    CapInfo info = record(index >= 1 && index <= 5 ? index - 1 : 0);
    HANDLE handle = NULL;
    int idx = index;
    *code = XQ_Initialize("xqcam_c_check", &idx, &info, &handle);
    if (*code == XQ_OK) CHECK(idx == index);
    return handle;
}

static void checkRegistryAndDetection(void) {
    int total = -1, code, type = -1;
    uint16_t id = 0;
    CHECK(XQ_GetTotalDeviceNum(NULL, &total) == XQ_OK && total == 0);

    /* No camera at the index: 3, a null handle, a slot freed by the null handle. */
    HANDLE none = openCamera(9, &code);
    CHECK(code == XQ_ERR_NO_CAMERA);
    CHECK(none == NULL);
    CHECK(XQ_GetTotalDeviceNum(NULL, &total) == XQ_OK && total == 5);
    CHECK(XQ_Uninitialize(NULL) == XQ_OK);
    CHECK(XQ_Uninitialize(NULL) == XQ_ERR_HANDLE);

    HANDLE h[4];
    const int expectedType[4] = {5, 4, 0, 0};
    for (int i = 0; i < 4; ++i) {
        h[i] = openCamera(i + 1, &code);
        CHECK(code == XQ_OK && h[i] != NULL);
        CHECK(XQ_GetDeviceType(h[i], &type) == XQ_OK && type == expectedType[i]);
        CHECK(XQ_GetDeviceID(h[i], &id) == XQ_OK && id == i + 1);
    }
    char name[256];
    CHECK(XQ_GetFriendlyName(h[0], name) == XQ_OK && strcmp(name, "Checked camera") == 0);

    /* A fifth camera is refused and the four stay. */
    HANDLE fifth = openCamera(5, &code);
    CHECK(code == XQ_ERR_NO_SLOT && fifth == NULL);
    for (int i = 0; i < 4; ++i) CHECK(XQ_GetDeviceID(h[i], &id) == XQ_OK && id == i + 1);

    /* Removing the first moves the last opened into its slot. */
    CHECK(XQ_Uninitialize(h[0]) == XQ_OK);
    CHECK(XQ_GetDeviceID(h[3], &id) == XQ_OK && id == 1);
    CHECK(XQ_GetDeviceID(h[0], &id) == XQ_ERR_HANDLE);
    CHECK(XQ_StopView(h[0]) == XQ_ERR_HANDLE);
    CHECK(XQ_SetIO((HANDLE)0x7777, 1) == XQ_ERR_HANDLE);

    /* The monochrome camera keeps the red gain in all three. */
    CapInfo info = record(2);
    info.gainRed = 40;
    info.gainGreen = 50;
    info.gainBlue = 60;
    info.exposure = 3;
    CHECK(XQ_SetCapInfo(h[2], &info) == XQ_OK);
    CapInfo back;
    CHECK(XQ_GetCapInfo(h[2], &back) == XQ_OK);
    CHECK(back.gainRed == 40 && back.gainGreen == 40 && back.gainBlue == 40);
    CHECK(back.exposure == 3);
    /* A colour camera keeps them as given. */
    CHECK(XQ_SetCapInfo(h[1], &info) == XQ_OK);
    CHECK(XQ_GetCapInfo(h[1], &back) == XQ_OK && back.gainGreen == 50 && back.gainBlue == 60);

    for (int i = 1; i < 4; ++i) CHECK(XQ_Uninitialize(h[i]) == XQ_OK);
}

static void checkGrabsAndStream(void) {
    int code;
    HANDLE cam = openCamera(1, &code);
    CHECK(code == XQ_OK);

    /* Still grab with the view stopped. */
    CapInfo info = record(0);
    memset(frames[0], 0, sizeof frames[0]);
    CHECK(XQ_GetRawFrame(cam, &info) == XQ_OK);
    long sum = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) sum += frames[0][i];
    CHECK(sum > 0);
    CapInfo noBuffer = info;
    noBuffer.frameBuffer = NULL;
    CHECK(XQ_GetRawFrame(cam, &noBuffer) == XQ_ERR_NO_BUFFER);

    /* A record beyond the type's largest frame (2048 x 1536) is refused and changes nothing. */
    CapInfo big = record(0);
    big.width = 4096;
    big.exposure = 20;
    CHECK(XQ_SetCapInfo(cam, &big) == XQ_ERR_FRAME_SIZE);
    CapInfo back;
    CHECK(XQ_GetCapInfo(cam, &back) == XQ_OK && back.width == kWidth && back.exposure == 10);

    /* Frame rate: 0 right after the start, measured after more than a second of frames. */
    HWND window = zel_create_window(640, 480);
    CHECK(window != NULL);
    CHECK(XQ_StartView(cam, "", 0, 0, 0, 320, 240, NULL, 0) == XQ_ERR_HANDLE);
    float fps = -1.0f;
    const double viewStart = nowMs();
    CHECK(XQ_StartView(cam, "", 0, 0, 0, 320, 240, window, 0) == XQ_OK);
    CHECK(XQ_GetFrameRate(cam, &fps) == XQ_OK && fps == 0.0f);
    /* Frames flow, but no rate before a whole second of them has passed. */
    sleepMs(300);
    XQ_GetFrameRate(cam, &fps);
    if (nowMs() - viewStart < 900.0) CHECK(fps == 0.0f);
    CHECK(XQ_StartView(cam, "", 0, 0, 0, 320, 240, window, 0) == XQ_OK);
    for (int waited = 0; waited < 5000 && fps <= 0.0f; waited += 100) {
        sleepMs(100);
        XQ_GetFrameRate(cam, &fps);
    }
    CHECK(fps > 0.0f && fps <= 200.0f); /* each turn of the loop waits at least 5 ms */
    /* Grabs while the view runs, and a change of size that restarts the stream. */
    CHECK(XQ_GetRawFrame(cam, &info) == XQ_OK);
    CapInfo smaller = record(0);
    smaller.width = 320;
    smaller.height = 240;
    CHECK(XQ_SetCapInfo(cam, &smaller) == XQ_OK);
    CHECK(XQ_GetRawFrame(cam, &smaller) == XQ_OK);
    CHECK(XQ_StopView(cam) == XQ_OK);
    zel_destroy_window(window);

    /* Input port: bit 0 is the button, 1 while it is up. Serial number with the write key. */
    BYTE port = 0;
    CHECK(XQ_GetIO(cam, &port) == XQ_OK && (port & 1) == 1);
    BYTE serial[16], readBack[16];
    for (int i = 0; i < 16; ++i) serial[i] = (BYTE)('A' + i);
    CHECK(XQ_SetSerialNumber(cam, serial, XQ_SERIAL_WRITE_KEY) == XQ_OK);
    CHECK(XQ_GetSerialNumber(cam, readBack) == XQ_OK && memcmp(serial, readBack, 16) == 0);
    BYTE other[16];
    memset(other, 'z', sizeof other);
    CHECK(XQ_SetSerialNumber(cam, other, XQ_SERIAL_WRITE_KEY ^ 1u) == XQ_OK);
    CHECK(XQ_GetSerialNumber(cam, readBack) == XQ_OK && memcmp(serial, readBack, 16) == 0);
    CHECK(XQ_Uninitialize(cam) == XQ_OK);

    /* A camera that never delivers: 13 after 30 empty reads, about 150 ms. */
    HANDLE stalled = openCamera(5, &code);
    CHECK(code == XQ_OK);
    info = record(4);
    const double start = nowMs();
    CHECK(XQ_GetRawFrame(stalled, &info) == XQ_ERR_NO_FRAME);
    const double took = nowMs() - start;
    CHECK(took >= 100.0 && took < 3000.0);
    printf("no frame after %.0f ms; frame rate %.1f frames/s\n", took, fps);
    CHECK(XQ_Uninitialize(stalled) == XQ_OK);
}

int main(void) {
    if (!getenv("ZEL_DEVICES")) {
        fprintf(stderr, "set ZEL_DEVICES to tests/camlib/data/xqcam_check.ini\n");
        return EXIT_FAILURE;
    }
    checkRegistryAndDetection();
    checkGrabsAndStream();
    if (failures) fprintf(stderr, "%d check(s) failed\n", failures);
    return failures ? EXIT_FAILURE : EXIT_SUCCESS;
}
