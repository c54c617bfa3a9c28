/* The public header compiles as C, its layout assertions hold for this build, and the
 * exports have the types callers look them up with. */
#include "Capture.h"

typedef BOOL (*InitializeFn)(HWND, int *, CaptureContext *, HWND *);
typedef BOOL (*SetSlelectedAreaFn)(int, int, int, int);
typedef double (*GetVideoRateFn)(void);
typedef const char *(*GetProductIdFn)(void);
typedef int (*Base64DecodeFn)(const char *, int, char *, int *);

extern const InitializeFn captureHeaderInitialize;
extern const SetSlelectedAreaFn captureHeaderSetSlelectedArea;
extern const GetVideoRateFn captureHeaderGetVideoRate;
extern const GetProductIdFn captureHeaderGetProductId;
extern const Base64DecodeFn captureHeaderBase64Decode;

const InitializeFn captureHeaderInitialize = Initialize;
const SetSlelectedAreaFn captureHeaderSetSlelectedArea = SetSlelectedArea;
const GetVideoRateFn captureHeaderGetVideoRate = GetVideoRate;
const GetProductIdFn captureHeaderGetProductId = GetProductID_0X;
const Base64DecodeFn captureHeaderBase64Decode = Base64Decode;
