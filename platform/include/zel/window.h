/* The window layer: headless windows with window procedures, messages with their Win32
 * numbers, device contexts that draw into per-window frame buffers, regions and cursors.
 *
 * Threads: a window belongs to the thread that created it. Its procedure runs only on that
 * thread: messages sent from another thread wait until the owner takes them (while it
 * pumps, or while it waits in a send of its own); posted messages wait in the owner's
 * queue until it pumps. Moving, sizing, invalidating and drawing never wait for the owner,
 * from any thread. When a thread ends, its windows are destroyed without messages:
 * senders still waiting on it get 0, and later sends and posts to them return 0. */
#ifndef ZEL_WINDOW_H
#define ZEL_WINDOW_H

#include <stdint.h>

#include "zel/wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif
/* The functions below are the library's exports. */
#pragma GCC visibility push(default)

typedef struct HDC__ *HDC;
typedef struct HRGN__ *HRGN;
typedef uint32_t COLORREF; /* 0x00BBGGRR */
typedef LRESULT (*WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)((c) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#define LOWORD(l) ((WORD)((uintptr_t)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((uintptr_t)(l) >> 16) & 0xFFFF))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)(((WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKEWPARAM(lo, hi) ((WPARAM)(DWORD)(((WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

/* Messages */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_ERASEBKGND 0x0014
#define WM_SETCURSOR 0x0020
#define WM_COMMAND 0x0111
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_USER 0x0400

/* Mouse key flags (wParam of mouse messages) and the client-area hit code */
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define HTCLIENT 1

/* Window and class styles */
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008

/* Cursor ids: the system's standard cursors; any other positive id is a resource cursor
 * of the program (2000, 2003, ...). */
#define IDC_ARROW 32512
#define IDC_IBEAM 32513
#define IDC_WAIT 32514
#define IDC_CROSS 32515
#define IDC_SIZENWSE 32642
#define IDC_SIZENESW 32643
#define IDC_SIZEWE 32644
#define IDC_SIZENS 32645
#define IDC_SIZEALL 32646
#define IDC_NO 32648
#define IDC_HAND 32649

/* Background modes, pen styles and region combinations */
#define TRANSPARENT 1
#define OPAQUE 2
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

/* System colour indices */
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_BTNFACE 15

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
} MSG;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase; /* the background still needs erasing (WM_ERASEBKGND returned 0) */
    RECT rcPaint;
} PAINTSTRUCT;

/* Picture description, laid out as the 40-byte Windows bitmap header. A positive height
 * means bottom-up rows, a negative one top-down; rows are padded to 4 bytes. */
typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    int32_t biWidth;
    int32_t biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct tagRGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
} RGBQUAD;

typedef struct tagZELWNDCLASS {
    UINT style;          /* CS_* */
    WNDPROC proc;        /* null: zel_def_window_proc */
    int cursor;          /* shown over the client area by default; 0: IDC_ARROW */
    COLORREF background; /* erases the background */
    const char *className;
} ZELWNDCLASS;

/* ---- windows ---- */

/* Headless top-level window of the built-in class "ZelWindow" (white background). */
HWND zel_create_window(int width, int height);
/* Registers a window class; 0 when the name is taken (the first registration stays) or null. */
int zel_register_class(const ZELWNDCLASS *windowClass);
int zel_class_registered(const char *className);
/* Forgets a class (a library registers its classes again after it is loaded anew, since its
 * window procedures move); 0 when it was not registered. */
int zel_unregister_class(const char *className);
/* Creates a window of a registered class ("ZelWindow" and the dialog class "#32770" are
 * built in; class names ignore case); a child when parent is not null, at (x, y) in the
 * parent's client area. The calling thread owns it. Sends WM_CREATE (lParam: createParam
 * itself; returning -1 refuses the window), then WM_SIZE. Null for an unknown class or parent. */
HWND zel_create_window_ex(const char *className, const char *windowName, UINT style, int x, int y, int width,
                          int height, HWND parent, int id, void *createParam);
/* Destroys the window and its children (WM_DESTROY to each, parents first; sent, so a
 * window of another thread waits for that thread, unless its class has no procedure of
 * its own). */
void zel_destroy_window(HWND window);
int zel_is_window(HWND window);
HWND zel_get_parent(HWND window);
HWND zel_find_child(HWND parent, const char *className);   /* first child of that class */
int zel_get_class_name(HWND window, char *name, int size); /* length copied, 0 for none */
int zel_get_window_id(HWND window);
int zel_is_visible(HWND window);
void zel_show_window(HWND window, int visible);
/* Places the window (parent's client coordinates). repaint invalidates it with erasure. */
int zel_move_window(HWND window, int x, int y, int width, int height, int repaint);
int zel_window_rect(HWND window, int rect[4]); /* left, top, right, bottom in the parent's client coordinates */
int zel_client_rect(HWND window, int rect[4]); /* 0, 0, width, height */
HWND zel_foreground_window(void);              /* the visible top-level window created or activated last */
void zel_set_foreground_window(HWND window);
void zel_set_window_data(HWND window, intptr_t data); /* a value for the window's owner code */
intptr_t zel_get_window_data(HWND window);

COLORREF zel_get_sys_color(int index); /* COLOR_BTNFACE: RGB(240, 240, 240) */

/* ---- messages ---- */
LRESULT zel_def_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
intptr_t zel_send_message(HWND window, unsigned message, uintptr_t wParam, intptr_t lParam);
int zel_post_message(HWND window, unsigned message, uintptr_t wParam, intptr_t lParam); /* 0: no window */
/* Takes the next message of this thread: handles messages sent from other threads, then
 * hands out a posted one, else a WM_PAINT for a window of this thread that needs painting.
 * Waits up to timeoutMs (negative: no limit). 1 when msg was filled, 0 on time-out. */
int zel_get_message(MSG *msg, int timeoutMs);
LRESULT zel_dispatch_message(const MSG *msg);
/* Dispatches this thread's posted messages, then paints (each window at most once);
 * waits up to timeoutMs for the first when none is there. Returns how many. */
int zel_pump_messages(int timeoutMs);
/* Sends WM_PAINT at once when the window needs painting (on its owning thread). */
void zel_update_window(HWND window);

/* ---- painting and invalidation ---- */
int zel_invalidate_rect(HWND window, const RECT *rect, int erase); /* rect null: whole window */
int zel_invalidate_rgn(HWND window, HRGN region, int erase);       /* region null: whole window */
int zel_validate_rect(HWND window, const RECT *rect);
int zel_get_update_rect(HWND window, RECT *rect); /* 1 when something awaits painting */
HDC zel_begin_paint(HWND window, PAINTSTRUCT *paint);
int zel_end_paint(HWND window, const PAINTSTRUCT *paint);

/* ---- regions ---- */
HRGN zel_create_rect_rgn(int left, int top, int right, int bottom);
int zel_combine_rgn(HRGN destination, HRGN source1, HRGN source2, int mode); /* region type, or RGN_ERROR */
int zel_get_rgn_box(HRGN region, RECT *box);
int zel_pt_in_region(HRGN region, int x, int y);
int zel_delete_rgn(HRGN region);

/* ---- device contexts ---- */
HDC zel_get_dc(HWND window); /* drawing clipped to the window; usable from any thread */
int zel_release_dc(HWND window, HDC dc);
int zel_set_bk_mode(HDC dc, int mode);              /* previous mode; OPAQUE at first */
COLORREF zel_set_bk_color(HDC dc, COLORREF colour); /* previous colour; white at first */
/* Selects a pen (PS_SOLID, PS_DASH or PS_DOT) of a width and colour; black, solid, one
 * pixel at first. Dash gaps take the background colour in OPAQUE mode. */
int zel_select_pen(HDC dc, int style, int width, COLORREF colour);
int zel_move_to(HDC dc, int x, int y, POINT *previous);
int zel_line_to(HDC dc, int x, int y); /* the end point itself is not drawn */
int zel_fill_rect(HDC dc, const RECT *rect, COLORREF colour);
int zel_frame_rect(HDC dc, const RECT *rect, COLORREF colour); /* one-pixel border */
int zel_set_pixel(HDC dc, int x, int y, COLORREF colour);
COLORREF zel_get_pixel(HDC dc, int x, int y); /* 0xFFFFFFFF outside the window */
/* Stretches the source rectangle (x, y from the top-left of the picture) of an 8-bit or
 * 24-bit picture into the destination rectangle, clipped to the window. palette: 256
 * colours for 8-bit pictures, null for a grey ramp. Returns the rows drawn. */
int zel_stretch_dib(HDC dc, int xDest, int yDest, int widthDest, int heightDest, int xSrc, int ySrc, int widthSrc,
                    int heightSrc, const void *bits, const BITMAPINFOHEADER *header, const RGBQUAD *palette);

/* ---- cursors ---- */
int zel_set_cursor(HWND window, int cursorId); /* the cursor shown over the window; returns the previous one */
int zel_window_cursor(HWND window);            /* 0 while none was set */
int zel_current_cursor(void);                  /* the cursor set last, over any window */

/* Screen coordinates: a top-level window's position is its screen position. */
int zel_get_cursor_pos(POINT *point); /* where the last mouse event was */
int zel_screen_to_client(HWND window, POINT *point);
int zel_client_to_screen(HWND window, POINT *point);

/* ---- input from the host (tests, the Qt widget) ---- */
/* A mouse event at (x, y) in the client area of top-level window `top`: the deepest visible
 * child there (or the capturing window) gets WM_SETCURSOR (sent, for moves and presses
 * without capture), then the mouse message (posted, coordinates in its client area).
 * Double clicks reach windows whose class lacks CS_DBLCLKS as button presses. Returns the
 * window that got it. */
HWND zel_mouse_event(HWND top, UINT message, int x, int y, WPARAM keys);
HWND zel_set_capture(HWND window);
int zel_release_capture(void);
HWND zel_get_capture(void);

/* ---- frame buffers ---- */
/* The composed picture of the window and its children, rows top-down, 0xAARRGGBB; pixels
 * of the buffer outside the window are 0. Returns 0 for an unknown window. */
int zel_window_pixels(HWND window, uint32_t *argb, int width, int height);
/* A number that changes whenever the composed picture may have changed (drawing, moves,
 * sizes, showing and hiding in the window or its descendants): a host repaints on change. */
unsigned zel_window_version(HWND window);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
