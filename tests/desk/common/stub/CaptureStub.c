/* A capture library with only some of the exports: each present one appends its name to
 * a log the tests read through CaptureStubLog. Initialize also notes whether the context
 * came zeroed but for bmpBuffer. */
#include <string.h>

#include "Capture.h"

static char callLog[512];

static void note(const char *name) {
    if (strlen(callLog) + strlen(name) + 2 < sizeof callLog) {
        strcat(callLog, name);
        strcat(callLog, " ");
    }
}

CAPTURE_API const char *CaptureStubLog(void) { return callLog; }
CAPTURE_API void CaptureStubClear(void) { callLog[0] = 0; }

CAPTURE_API BOOL Initialize(HWND parent, int *statusOut, CaptureContext *context, HWND *captureWindowOut) {
    (void)parent;
    (void)statusOut;
    (void)captureWindowOut;
    CaptureContext expected;
    memset(&expected, 0, sizeof expected);
    expected.bmpBuffer = context->bmpBuffer;
    note(context->bmpBuffer && memcmp(&expected, context, sizeof expected) == 0 ? "Initialize(zeroed)"
                                                                                : "Initialize(dirty)");
    return 0x101; /* only the low byte counts */
}

CAPTURE_API void StartView(void) { note("StartView"); }
CAPTURE_API BOOL SetOriginalPix(int x, int y) {
    note(x == 3 && y == 4 ? "SetOriginalPix(3,4)" : "SetOriginalPix");
    return 0;
}
CAPTURE_API void LockSelectBox(void) { note("LockSelectBox"); }
CAPTURE_API BOOL GetRgbFrameBySelectToJpeg(CaptureContext *context, const char *path) {
    note(context && strcmp(path, "a.jpg") == 0 ? "GetRgbFrameBySelectToJpeg(a.jpg)" : "GetRgbFrameBySelectToJpeg");
    return 0;
}
CAPTURE_API int Uninitialize(void) {
    note("Uninitialize");
    return 1;
}
