/* Camera driver library of the raw-sensor document camera: plain C interface.
 *
 * A caller opens a camera with XQ_Initialize and names it by the returned device handle in
 * every other call. Every function that takes a device handle returns XQ_ERR_HANDLE when no
 * open camera has that handle. Callbacks run on the library's streaming thread (frame, AE,
 * AWB, trigger) and must not block; from there the calls that start or stop a stream
 * (XQ_Initialize, XQ_Uninitialize, XQ_StartView, XQ_StopView, XQ_SetParamColor,
 * XQ_SetParamFlip, XQ_SetCapInfo) return XQ_ERR_HANDLE and change nothing. */
#ifndef XQCAMAPI_H
#define XQCAMAPI_H

#include <stddef.h>
#include <stdint.h>

#include "zel/wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define XQ_API __attribute__((visibility("default")))

/* Status codes. */
#define XQ_OK 0
#define XQ_ERR_HANDLE 1      /* unknown handle, null handle or window, failed grab of a still call */
#define XQ_ERR_NO_CAMERA 3   /* no camera interface with the requested index could be opened */
#define XQ_ERR_NO_LIST 4     /* the interface list could not be obtained */
#define XQ_ERR_NO_BUFFER 6   /* frameBuffer of the CapInfo is null */
#define XQ_ERR_NO_FRAME 13   /* the device delivered no frame within 30 reads 5 ms apart */
#define XQ_ERR_NO_SLOT 19    /* four cameras registered, or no memory while initialising */
#define XQ_ERR_FRAME_SIZE 87 /* frame size beyond the device type's largest frame, or larger than the caller's buffer \
                              */
#define XQ_ERR_CROP (-1)     /* view not running, rectangle hidden or empty */

/* Capture-information record. In memory the natural C layout (the buffer pointer first,
 * then 32 bytes of fields: 36 bytes on 32-bit builds, 40 on 64-bit builds); the device
 * receives it as a 36-byte little-endian record. */
typedef struct CapInfo {
    BYTE *frameBuffer;    /* receives raw frames of the still grabs: at least height x width bytes */
    int32_t height;       /* frame height in sensor rows */
    int32_t width;        /* frame width in sensor columns */
    int32_t columnOffset; /* first sensor column of the window */
    int32_t rowOffset;    /* first sensor row of the window */
    int32_t exposure;     /* exposure step 0..49 */
    uint8_t gainRed;
    uint8_t gainGreen;
    uint8_t gainBlue;
    uint8_t modeFlags;      /* bit 0: the device delivers a 2:1 sub-sampled frame */
    uint8_t deviceBytes[4]; /* passed to the device unchanged */
    int32_t deviceStatus;   /* filled by the device in its answers */
} CapInfo;

#ifdef __cplusplus
#define XQ_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define XQ_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif
/* The same offsets hold for 32-bit (pointer 4 bytes) and 64-bit (pointer 8 bytes) builds. */
XQ_STATIC_ASSERT(offsetof(CapInfo, frameBuffer) == 0, "CapInfo.frameBuffer");
XQ_STATIC_ASSERT(offsetof(CapInfo, height) == sizeof(void *), "CapInfo.height");
XQ_STATIC_ASSERT(offsetof(CapInfo, width) == sizeof(void *) + 4, "CapInfo.width");
XQ_STATIC_ASSERT(offsetof(CapInfo, columnOffset) == sizeof(void *) + 8, "CapInfo.columnOffset");
XQ_STATIC_ASSERT(offsetof(CapInfo, rowOffset) == sizeof(void *) + 12, "CapInfo.rowOffset");
XQ_STATIC_ASSERT(offsetof(CapInfo, exposure) == sizeof(void *) + 16, "CapInfo.exposure");
XQ_STATIC_ASSERT(offsetof(CapInfo, gainRed) == sizeof(void *) + 20, "CapInfo.gainRed");
XQ_STATIC_ASSERT(offsetof(CapInfo, modeFlags) == sizeof(void *) + 23, "CapInfo.modeFlags");
XQ_STATIC_ASSERT(offsetof(CapInfo, deviceBytes) == sizeof(void *) + 24, "CapInfo.deviceBytes");
XQ_STATIC_ASSERT(offsetof(CapInfo, deviceStatus) == sizeof(void *) + 28, "CapInfo.deviceStatus");
XQ_STATIC_ASSERT(sizeof(CapInfo) == (sizeof(void *) == 8 ? 40 : 36), "CapInfo size");

/* Callbacks: three pointer-width arguments, no result. */
typedef void (*FrameCallback)(BYTE *picture, uintptr_t reserved, void *context);
typedef void (*AeDoneCallback)(uintptr_t exposureStep, uintptr_t reserved, void *context);
/* packedResult: bits 0-7 red gain, 8-15 green gain, 16-23 blue gain, 24-31 sent exposure / 8. */
typedef void (*AwbDoneCallback)(uintptr_t packedResult, uintptr_t exposureStep, void *context);
typedef void (*TriggerCallback)(BYTE *picture, const char *fileName, void *context);

/* Session and registry. */
XQ_API int XQ_Initialize(const char *appName, int *deviceIndex, CapInfo *capInfo, HANDLE *outHandle);
XQ_API int XQ_Uninitialize(HANDLE device);
XQ_API HANDLE XQ_GetDeviceHandle(const char *appName, int *deviceIndex, CapInfo *capInfo);
XQ_API int XQ_GetTotalDeviceNum(HANDLE reserved, int *count);
XQ_API int XQ_GetDeviceID(HANDLE device, uint16_t *id);
XQ_API int XQ_GetDeviceType(HANDLE device, int *type);
XQ_API int XQ_GetFriendlyName(HANDLE device, char *name /* 256 bytes */);

/* Preview and stream. */
XQ_API int XQ_StartView(HANDLE device, const char *title, DWORD style, int x, int y, int width, int height, HWND window,
                        int reserved);
XQ_API int XQ_StopView(HANDLE device);
XQ_API int XQ_SetShowVideo(HANDLE device, int on);
XQ_API int XQ_SetScrollOffset(HANDLE device, int x, int y);
XQ_API int XQ_SetVideoSize(HANDLE device, int width, int height);
XQ_API int XQ_SetFrameCallBack(HANDLE device, FrameCallback callback, void *context);
XQ_API int XQ_GetFrameRate(HANDLE device, float *fps);

/* Capture parameters. */
XQ_API int XQ_SetCapInfo(HANDLE device, const CapInfo *capInfo);
XQ_API int XQ_GetCapInfo(HANDLE device, CapInfo *capInfo);
XQ_API int XQ_SetParamColor(HANDLE device, int colorMode);
XQ_API int XQ_SetParamFlip(HANDLE device, int flipMode);
XQ_API int XQ_SetContrastValue(HANDLE device, int contrast);
XQ_API int XQ_GetContrastValue(HANDLE device, int *contrast);
XQ_API int XQ_SetClearView(HANDLE device, int on);
XQ_API int XQ_GetClearViewState(HANDLE device, int *on);
XQ_API int XQ_SetAELevel(HANDLE device, int level);
XQ_API int XQ_SetDoAE(HANDLE device, int enable, int reserved, AeDoneCallback callback, void *context);
XQ_API int XQ_SetDoAWB(HANDLE device, int enable, int reserved, AwbDoneCallback callback, void *context);
XQ_API int XQ_SetShowAutoMark(HANDLE device, int on);
XQ_API int XQ_ResetLightAvgTable(HANDLE device);
XQ_API int XQ_PixelCalibration(HANDLE device);

/* Still pictures. */
XQ_API int XQ_GetRawFrame(HANDLE device, CapInfo *info);
XQ_API int XQ_GetRawFrameToBmp(HANDLE device, CapInfo *info, const char *path);
XQ_API int XQ_GetRgbFrame(HANDLE device, CapInfo *info, BYTE *dst, int reverseRows);
XQ_API int XQ_GetRgbFrameToBmp(HANDLE device, CapInfo *info, BYTE *dst, const char *path, int copy);
XQ_API int XQ_GetRgbFrameToJpeg(HANDLE device, CapInfo *info, void *reserved, const char *path, int quality);
XQ_API int XQ_GetRgbFrameJVR(HANDLE device, CapInfo *info, BYTE *dst, int colorMode, int flipMode);
XQ_API int XQ_GetRgbFrameToJpegJVR(HANDLE device, CapInfo *info, void *reserved, const char *path, int quality,
                                   int colorMode, int flipMode);
XQ_API int XQ_SetSnapRect(HANDLE device, int x1, int y1, int x2, int y2);
XQ_API int XQ_SetShowSnapRect(HANDLE device, int on);
XQ_API int XQ_GetRGBRectToJpeg(HANDLE device, CapInfo *info, void *reserved, const char *path, int quality,
                               int colorMode, int reserved2);
XQ_API int XQ_SetPageRect(HANDLE device, int x1, int y1, int x2, int y2);
XQ_API int XQ_SetShowPageRect(HANDLE device, int on);
XQ_API int XQ_GetRGBPageToJpeg(HANDLE device, CapInfo *info, void *reserved, const char *path, int quality,
                               int colorMode, int flipMode);
XQ_API int XQ_GetTrigger(HANDLE device, int enable, int jpeg, const char *prefix, int quality);
XQ_API int XQ_SetTriggerJVR(HANDLE device, int enable, int jpeg, const char *prefix, TriggerCallback callback,
                            void *context, int quality);
XQ_API int XQ_SetTriggerIdxJVR(HANDLE device, int pageIndex);

/* Video. */
XQ_API int XQ_CaptureToAvi(HANDLE device, int start, const char *path);

/* Device input/output. */
XQ_API int XQ_SetIO(HANDLE device, int value);
XQ_API int XQ_GetIO(HANDLE device, BYTE *value /* 1 byte */);
XQ_API int XQ_GetSerialNumber(HANDLE device, BYTE *serial /* 16 bytes */);
XQ_API int XQ_SetSerialNumber(HANDLE device, const BYTE *serial /* 16 bytes */, DWORD writeKey);

#ifdef __cplusplus
}
#endif

#endif
