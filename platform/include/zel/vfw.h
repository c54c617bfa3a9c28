/* The capture-window layer: a capture window connected to a video driver (driver index
 * 0..9: the simulated UVC cameras first, then the V4L2 capture devices), with the
 * messages of the Win32 video-capture window. Drivers deliver YUY2 frames.
 *
 * Messages go to the window's procedure on its owning thread; code inside the process
 * calls the window object directly (platform/video/CaptureWindow.h), which any thread may
 * do while the owner is blocked in a recording or a dialog. */
#ifndef ZEL_VFW_H
#define ZEL_VFW_H

#include <stdint.h>

#include "zel/window.h"

#ifdef __cplusplus
extern "C" {
#endif
/* The functions below are the library's exports. */
#pragma GCC visibility push(default)

#define WM_CAP_START WM_USER
#define WM_CAP_SET_CALLBACK_ERRORA (WM_CAP_START + 2)
#define WM_CAP_SET_CALLBACK_FRAME (WM_CAP_START + 5)
#define WM_CAP_GET_USER_DATA (WM_CAP_START + 8)
#define WM_CAP_SET_USER_DATA (WM_CAP_START + 9)
#define WM_CAP_DRIVER_CONNECT (WM_CAP_START + 10)
#define WM_CAP_DRIVER_DISCONNECT (WM_CAP_START + 11)
#define WM_CAP_DRIVER_GET_CAPS (WM_CAP_START + 14)
#define WM_CAP_FILE_SET_CAPTURE_FILEA (WM_CAP_START + 20)
#define WM_CAP_DLG_VIDEOSOURCE (WM_CAP_START + 42)
#define WM_CAP_GET_VIDEOFORMAT (WM_CAP_START + 44)
#define WM_CAP_SET_VIDEOFORMAT (WM_CAP_START + 45)
#define WM_CAP_DLG_VIDEOCOMPRESSION (WM_CAP_START + 46)
#define WM_CAP_SET_PREVIEW (WM_CAP_START + 50)
#define WM_CAP_SET_OVERLAY (WM_CAP_START + 51)
#define WM_CAP_SET_SCALE (WM_CAP_START + 53)
#define WM_CAP_GRAB_FRAME_NOSTOP (WM_CAP_START + 61)
#define WM_CAP_SEQUENCE (WM_CAP_START + 62)
#define WM_CAP_SET_SEQUENCE_SETUP (WM_CAP_START + 64)
#define WM_CAP_GET_SEQUENCE_SETUP (WM_CAP_START + 65)
#define WM_CAP_STOP (WM_CAP_START + 68)
#define WM_CAP_ABORT (WM_CAP_START + 69)

/* The four-character code of the drivers' frames. */
#define ZEL_FOURCC_YUY2 0x32595559u

/* One frame handed to the frame callback. */
typedef struct videohdr_tag {
    uint8_t *lpData;
    DWORD dwBufferLength;
    DWORD dwBytesUsed;
    DWORD dwTimeCaptured;
    uintptr_t dwUser;
    DWORD dwFlags;
    uintptr_t dwReserved[4];
} VIDEOHDR;

typedef LRESULT (*CAPVIDEOCALLBACK)(HWND window, VIDEOHDR *header);
typedef LRESULT (*CAPERRORCALLBACKA)(HWND window, int id, const char *text);

/* The 96-byte capture parameters of recordings. Only dwRequestMicroSecPerFrame (the frame
 * period), fLimitEnabled and wTimeLimit (seconds) act; the others are kept as set. */
typedef struct tagCaptureParms {
    DWORD dwRequestMicroSecPerFrame;
    BOOL fMakeUserHitOKToCapture;
    UINT wPercentDropForError;
    BOOL fYield;
    DWORD dwIndexSize;
    UINT wChunkGranularity;
    BOOL fUsingDOSMemory;
    UINT wNumVideoRequested;
    BOOL fCaptureAudio;
    UINT wNumAudioRequested;
    UINT vKeyAbort;
    BOOL fAbortLeftMouse;
    BOOL fAbortRightMouse;
    BOOL fLimitEnabled;
    UINT wTimeLimit;
    BOOL fMCIControl;
    BOOL fStepMCIDevice;
    DWORD dwMCIStartTime;
    DWORD dwMCIStopTime;
    BOOL fStepCaptureAt2x;
    UINT wStepCaptureAverageFrames;
    DWORD dwAudioBufferSize;
    BOOL fDisableWriteCache;
    UINT AVStreamMaster;
} CAPTUREPARMS;

/* The 44-byte driver capabilities. */
typedef struct tagCapDriverCaps {
    UINT wDeviceIndex;
    BOOL fHasOverlay;
    BOOL fHasDlgVideoSource;
    BOOL fHasDlgVideoFormat;
    BOOL fHasDlgVideoDisplay;
    BOOL fCaptureInitialized;
    BOOL fDriverSuppliesPalettes;
    uintptr_t hVideoIn, hVideoOut, hVideoExtIn, hVideoExtOut;
} CAPDRIVERCAPS;

/* A capture window of the calling thread ("ZelCaptureWindow" class). */
HWND zel_cap_create_window(const char *windowName, UINT style, int x, int y, int width, int height, HWND parent,
                           int id);
/* Name and version of driver index 0..9; 0 when there is no such driver. */
int zel_cap_driver_description(int index, char *name, int nameSize, char *version, int versionSize);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
