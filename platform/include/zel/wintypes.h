/* Basic Win32-style types shared by the libraries' plain C interfaces. */
#ifndef ZEL_WINTYPES_H
#define ZEL_WINTYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct HWND__ *HWND; /* window of the window layer */
typedef void *HANDLE;        /* device, event or thread handle */
typedef int BOOL;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef unsigned int UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

typedef struct tagRECT {
    int32_t left, top, right, bottom;
} RECT;
typedef struct tagPOINT {
    int32_t x, y;
} POINT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#ifdef __cplusplus
}
#endif

#endif
