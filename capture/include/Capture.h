/* Capture library of the UVC document camera: plain C interface.
 *
 * Every export uses the platform's default calling convention (the caller cleans the
 * stack). Results typed BOOL carry 1 (success) or 0 (failure) in their low byte. Exports
 * that need a running session do nothing and return their failure value until Initialize
 * has succeeded. */
#ifndef CAPTURE_H
#define CAPTURE_H

#include <stddef.h>
#include <stdint.h>

#include "zel/wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define CAPTURE_API __attribute__((visibility("default")))
#else
#define CAPTURE_API
#endif

/* Bytes of the buffer a caller lends for the BMP file image of each grab: the largest
 * picture, 2048 x 1536 pixels of 3 bytes, and room for the headers. */
#define CAPTURE_BMP_BUFFER_BYTES 9439232u

/* The record a caller allocates, zeroes and owns while the library runs. Its layout is
 * fixed because two separately built programs share it: 56 bytes on 32-bit builds, 64 bytes
 * on 64-bit builds, where the pointer is 8-byte aligned. */
typedef struct CaptureContext {
    int32_t reserved0;         /* copied with the connection request, never interpreted */
    int32_t requestedWidth;    /* below 1 or above 2048 means 2048 */
    int32_t requestedHeight;   /* below 1 or above 1536 means 1536 */
    int32_t formatReserved[8]; /* copied with the connection request, never interpreted */
    uint8_t *bmpBuffer;        /* caller's buffer for the BMP file image of each grab (CAPTURE_BMP_BUFFER_BYTES) */
    int32_t bmpBytes;          /* length of the BMP file image last written into bmpBuffer */
    uint8_t connected;         /* 1 while the camera is connected and the capture thread runs */
    uint8_t closing;           /* 1 from Uninitialize on; grabs refuse to work */
    uint8_t viewStopped;       /* 1 pauses the preview */
    uint8_t snapshotPressed;   /* set to 1 when the camera's snapshot button was seen pressed */
} CaptureContext;

#ifdef __cplusplus
#define CAPTURE_STATIC_ASSERT(cond, text) static_assert(cond, text)
#else
#define CAPTURE_STATIC_ASSERT(cond, text) _Static_assert(cond, text)
#endif

CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, requestedWidth) == 4, "requestedWidth at 4");
CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, requestedHeight) == 8, "requestedHeight at 8");
CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, formatReserved) == 12, "formatReserved at 12");
#if UINTPTR_MAX > 0xFFFFFFFFu
CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, bmpBuffer) == 48, "bmpBuffer at 48 on 64-bit");
CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, bmpBytes) == 56, "bmpBytes at 56 on 64-bit");
CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, connected) == 60, "connected at 60 on 64-bit");
CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, closing) == 61, "closing at 61 on 64-bit");
CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, viewStopped) == 62, "viewStopped at 62 on 64-bit");
CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, snapshotPressed) == 63, "snapshotPressed at 63 on 64-bit");
CAPTURE_STATIC_ASSERT(sizeof(CaptureContext) == 64, "CaptureContext is 64 bytes on 64-bit");
#else
CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, bmpBuffer) == 44, "bmpBuffer at 44 on 32-bit");
CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, bmpBytes) == 48, "bmpBytes at 48 on 32-bit");
CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, connected) == 52, "connected at 52 on 32-bit");
CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, closing) == 53, "closing at 53 on 32-bit");
CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, viewStopped) == 54, "viewStopped at 54 on 32-bit");
CAPTURE_STATIC_ASSERT(offsetof(CaptureContext, snapshotPressed) == 55, "snapshotPressed at 55 on 32-bit");
CAPTURE_STATIC_ASSERT(sizeof(CaptureContext) == 56, "CaptureContext is 56 bytes on 32-bit");
#endif

/* Session */
CAPTURE_API BOOL Initialize(HWND parent, int *statusOut, CaptureContext *context, HWND *captureWindowOut);
CAPTURE_API int Uninitialize(void);
CAPTURE_API void StartView(void);
CAPTURE_API void StopView(void);
CAPTURE_API BOOL SetVideoFormat(int ignored, CaptureContext *context);

/* Capture window: source settings, recording, rates, zoom, rotation, placement */
CAPTURE_API void VideoSource(void);
CAPTURE_API void StartVideo(const char *aviPath, int showCompressionDialog);
CAPTURE_API int StopVideo(void);
CAPTURE_API int SetVideoRate(float framesPerSecond);
CAPTURE_API double GetVideoRate(void);
CAPTURE_API void ZoomVideo(int mode);          /* 2 zoom in, 3 zoom out, other values reset */
CAPTURE_API void RotationVideo(int direction); /* low byte 0: quarter turn forward, else back */
CAPTURE_API void RotateNature(void);
CAPTURE_API BOOL SetScrollOffset(int x, int y, int resetZoom);
CAPTURE_API BOOL SetOriginalPix(int x, int y);
CAPTURE_API BOOL MoveCaptureWindow(int dx, int dy);

/* Selection box */
CAPTURE_API BOOL SetSlelectedArea(int x, int y, int width, int height);
CAPTURE_API void LockSelectBox(void);
CAPTURE_API void UnLockSelectBox(void);
CAPTURE_API BOOL CancelSelected(void);

/* Grabs to files */
CAPTURE_API BOOL GetRawFrame(CaptureContext *context);
CAPTURE_API BOOL GetRawFrameToBmp(CaptureContext *context, const char *bmpPath);
CAPTURE_API BOOL GetRawFrameBySelect(CaptureContext *context);
CAPTURE_API BOOL GetRawFrameBySelectToBmp(CaptureContext *context, const char *bmpPath);
CAPTURE_API BOOL GetRgbFrameBySelectToJpeg(CaptureContext *context, const char *jpgPath);
CAPTURE_API BOOL GetRgbFrameToJpeg(const char *jpgPath);

/* Timed and button capture */
CAPTURE_API int StartAutoCollect(int intervalSeconds, const char *folder);
CAPTURE_API void StopAutoCollect(void);
CAPTURE_API int StartOutKeyCatch(const char *folder);
CAPTURE_API void StopAutoOutKeyCatch(void);

/* Identification and decoding; both work without a session. */
CAPTURE_API const char *GetProductID_0X(void);
CAPTURE_API int Base64Decode(const char *text, int textLength, char *out, int *outLength);

#ifdef __cplusplus
}
#endif

#endif
