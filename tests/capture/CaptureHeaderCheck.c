/* The public header compiles as C; its layout assertions hold for this build. */
#include "Capture.h"

/* Every export has the type the header gives it. */
typedef BOOL (*InitializeFn)(HWND, int *, CaptureContext *, HWND *);
typedef int (*Base64DecodeFn)(const char *, int, char *, int *);
extern const InitializeFn captureHeaderInitialize;
extern const Base64DecodeFn captureHeaderBase64Decode;
