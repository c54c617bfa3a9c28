/* An outside C program on the window layer: creates windows, sends and posts messages
 * (also from a second thread), pumps them, draws and reads back the composed picture. */
#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include "zel/window.h"

static int failures;
#define CHECK(cond)                                                            \
    do {                                                                       \
        if (!(cond)) {                                                         \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
            ++failures;                                                        \
        }                                                                      \
    } while (0)

/* Sums the wParam of each WM_USER + 2, so the posts of 5 and 4 give 9 once pumped. */
static int posted;
static int painted;
static pthread_t ownerThread;
/* Starts true and is cleared if any WM_USER + 1 runs on a thread other than ownerThread. */
static int sentOnOwner = 1;

/* WM_USER + 1 returns wParam times lParam (2 and 3 give 6, 6 and 7 give 42), WM_USER + 2 adds to
   posted, WM_PAINT draws a line and counts the paint, and all else goes to the default procedure. */
static LRESULT probeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PAINTSTRUCT ps;
    switch (message) {
    case WM_USER + 1:
        if (!pthread_equal(pthread_self(), ownerThread)) sentOnOwner = 0;
        return (LRESULT)wParam * lParam;
    case WM_USER + 2: posted += (int)wParam; return 0;
    case WM_PAINT:
        zel_begin_paint(window, &ps);
        /* Row 15 is the last of the 16-pixel child; with the child at (8, 8) it lands on row 23 of
           the top window, read back in main. */
        zel_move_to(ps.hdc, 0, 15, NULL);
        zel_line_to(ps.hdc, 16, 15); /* black bottom line */
        zel_end_paint(window, &ps);
        ++painted;
        return 0;
    default: return zel_def_window_proc(window, message, wParam, lParam);
    }
}

/* Guards senderDone and senderResult, written on the sender thread and read by main. */
static pthread_mutex_t senderLock = PTHREAD_MUTEX_INITIALIZER;
static int senderDone;
static intptr_t senderResult;

/* zel_send_message from this second thread only returns after the owner thread pumps and runs
   probeProc, which checks the thread it runs on. */
static void *sender(void *window) {
    intptr_t result = zel_send_message((HWND)window, WM_USER + 1, 6, 7);
    pthread_mutex_lock(&senderLock);
    senderResult = result;
    senderDone = 1;
    pthread_mutex_unlock(&senderLock);
    return NULL;
}

static int senderFinished(void) {
    int done;
    pthread_mutex_lock(&senderLock);
    done = senderDone;
    pthread_mutex_unlock(&senderLock);
    return done;
}

int main(void) {
    ZELWNDCLASS probe;
    HWND top, child;
    HDC dc;
    RECT r;
    pthread_t thread;
    static uint32_t pixels[64 * 48];
    /* 2 x 2 bottom-up 24-bit picture: bottom row red, green; top row blue, white. */
    static const uint8_t bits[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    BITMAPINFOHEADER header;
    int rect[4];
    int pumped = 0;

    ownerThread = pthread_self();
    memset(&probe, 0, sizeof probe);
    probe.style = CS_DBLCLKS;
    probe.proc = probeProc;
    /* This class cursor is read back after a mouse move over the child. */
    probe.cursor = 2000;
    probe.background = RGB(0, 0, 255);
    probe.className = "CProbe";
    CHECK(zel_register_class(&probe) == 1);

    top = zel_create_window(64, 48);
    CHECK(top != NULL);
    child = zel_create_window_ex("CProbe", "", WS_CHILD | WS_VISIBLE, 8, 8, 16, 16, top, 0, NULL);
    CHECK(child != NULL);
    CHECK(zel_find_child(top, "CProbe") == child);
    /* rect[0] is the child's left edge 8, and rect[3] is 8 + 16 = 24. */
    CHECK(zel_window_rect(child, rect) && rect[0] == 8 && rect[3] == 24);

    CHECK(zel_send_message(child, WM_USER + 1, 2, 3) == 6);
    CHECK(zel_post_message(child, WM_USER + 2, 5, 0));
    CHECK(zel_post_message(child, WM_USER + 2, 4, 0));
    /* Posted messages wait in the queue until they are pumped. */
    CHECK(posted == 0);
    CHECK(zel_pump_messages(0) >= 2); /* the two posted messages and the first paints */
    CHECK(posted == 9);
    CHECK(painted == 1);

    /* A send from another thread runs here while this thread pumps. */
    pthread_create(&thread, NULL, sender, child);
    /* Pumping lets the owner thread run the cross-thread send; the limit of 1000 rounds keeps a
       lost send from hanging the test. */
    while (!senderFinished() && pumped < 1000) {
        zel_pump_messages(10);
        ++pumped;
    }
    pthread_join(thread, NULL);
    CHECK(senderResult == 42);
    CHECK(sentOnOwner);

    dc = zel_get_dc(top);
    r.left = 40;
    r.top = 0;
    r.right = 64;
    r.bottom = 8;
    CHECK(zel_fill_rect(dc, &r, RGB(255, 255, 0)));
    memset(&header, 0, sizeof header);
    header.biSize = 40;
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 24;
    /* The 2 by 2 picture fills the 20 by 20 square at (40, 20), each source pixel a 10 by 10
       block, so (41, 21) is top-left blue and (41, 38) and (58, 38) are the bottom row. */
    CHECK(zel_stretch_dib(dc, 40, 20, 20, 20, 0, 0, 2, 2, bits, &header, NULL) == 20);
    CHECK(zel_release_dc(top, dc));

    CHECK(zel_window_pixels(top, pixels, 64, 48));
    /* Pixels read back as 0xAARRGGBB, so pure blue is 0xFF0000FF and red 0xFFFF0000. */
    CHECK(pixels[0] == 0xFFFFFFFFu);            /* the top-level window's white */
    CHECK(pixels[9 * 64 + 9] == 0xFF0000FFu);   /* the child's blue background */
    CHECK(pixels[23 * 64 + 9] == 0xFF000000u);  /* its black painted line */
    CHECK(pixels[2 * 64 + 50] == 0xFFFFFF00u);  /* yellow rectangle */
    CHECK(pixels[21 * 64 + 41] == 0xFF0000FFu); /* picture: top-left blue */
    CHECK(pixels[38 * 64 + 41] == 0xFFFF0000u); /* bottom-left red */
    CHECK(pixels[38 * 64 + 58] == 0xFF00FF00u); /* bottom-right green */

    /* (10, 10) lies inside the child, which spans 8 to 24 on both axes, so the child's class
       cursor applies. */
    zel_mouse_event(top, WM_MOUSEMOVE, 10, 10, 0);
    CHECK(zel_window_cursor(child) == 2000);

    zel_destroy_window(top);
    /* Destroying the top window must also destroy its child. */
    CHECK(!zel_is_window(child));
    if (failures == 0) printf("window C interface: all checks passed\n");
    return failures ? 1 : 0;
}
