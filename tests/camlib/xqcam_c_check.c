/* Checks the camera driver library from outside, through its exported functions only, as a
 * plain C caller would use it. Prints one line per failed check; exits non-zero on failure. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "XQCamAPI.h"

static int failures = 0;

#define CHECK(cond)                                                    \
    do {                                                               \
        if (!(cond)) {                                                 \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                \
        }                                                              \
    } while (0)

static void checkWithoutCameras(void) {
    int total = -1;
    CHECK(XQ_GetTotalDeviceNum(NULL, &total) == XQ_OK);
    CHECK(total == 0);

    CapInfo info;
    memset(&info, 0, sizeof info);
    info.width = 640;
    info.height = 480;
    int index = 1;
    HANDLE handle = (HANDLE)1;
    const int code = XQ_Initialize("check", &index, &info, &handle);
    CHECK(code == XQ_ERR_NO_CAMERA);
    CHECK(handle == NULL);
    CHECK(XQ_Uninitialize(NULL) == XQ_OK);
    CHECK(XQ_Uninitialize(NULL) == XQ_ERR_HANDLE);
    CHECK(XQ_GetDeviceHandle("check", &index, &info) == NULL);
    CHECK(XQ_StopView((HANDLE)0x1234) == XQ_ERR_HANDLE);
}

int main(void) {
    checkWithoutCameras();
    if (failures) fprintf(stderr, "%d check(s) failed\n", failures);
    return failures ? EXIT_FAILURE : EXIT_SUCCESS;
}
