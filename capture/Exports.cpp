// The exported functions. The session, capture window, selection box, grabs and timed
// capture are not part of this build yet: until Initialize can start a session, every
// export that needs one does nothing and returns its failure value, exactly as it does
// before a successful Initialize.
#include "Capture.h"

#include "capture/Base64Decoder.h"
#include "capture/ProductId.h"

extern "C" {

BOOL Initialize(HWND, int *, CaptureContext *, HWND *) { return FALSE; }
int Uninitialize(void) { return 0; }
void StartView(void) {}
void StopView(void) {}
BOOL SetVideoFormat(int, CaptureContext *) { return FALSE; }

void VideoSource(void) {}
void StartVideo(const char *, int) {}
int StopVideo(void) { return 0; }
int SetVideoRate(float) { return 0; }
double GetVideoRate(void) { return 0.0; }
void ZoomVideo(int) {}
void RotationVideo(int) {}
void RotateNature(void) {}
BOOL SetScrollOffset(int, int, int) { return FALSE; }
BOOL SetOriginalPix(int, int) { return FALSE; }
BOOL MoveCaptureWindow(int, int) { return FALSE; }

BOOL SetSlelectedArea(int, int, int, int) { return FALSE; }
void LockSelectBox(void) {}
void UnLockSelectBox(void) {}
BOOL CancelSelected(void) { return FALSE; }

BOOL GetRawFrame(CaptureContext *) { return FALSE; }
BOOL GetRawFrameToBmp(CaptureContext *, const char *) { return FALSE; }
BOOL GetRawFrameBySelect(CaptureContext *) { return FALSE; }
BOOL GetRawFrameBySelectToBmp(CaptureContext *, const char *) { return FALSE; }
BOOL GetRgbFrameBySelectToJpeg(CaptureContext *, const char *) { return FALSE; }
BOOL GetRgbFrameToJpeg(const char *) { return FALSE; }

int StartAutoCollect(int, const char *) { return 0; }
void StopAutoCollect(void) {}
int StartOutKeyCatch(const char *) { return 0; }
void StopAutoOutKeyCatch(void) {}

const char *GetProductID_0X(void) { return zel::capture::productIdText(); }

int Base64Decode(const char *text, int textLength, char *out, int *outLength) {
    return zel::capture::base64Decode(text, textLength, out, outLength);
}

}  // extern "C"
