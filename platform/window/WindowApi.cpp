// The plain C interface of the window layer.
#include <algorithm>
#include <cstring>

#include "platform/window/DeviceContext.h"
#include "platform/window/HandleTable.h"
#include "platform/window/Region.h"
#include "platform/window/WindowManager.h"
#include "zel/window.h"

using zel::win::DeviceContext;
using zel::win::Region;
using zel::win::WindowManager;

// 40 and 4 bytes are the sizes of the Windows bitmap header and palette entry, so the bitmap
// structures callers pass match that format field for field.
static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(RGBQUAD) == 4, "Windows bitmap layouts");

namespace {

WindowManager &windows() { return WindowManager::instance(); }

// Each region handle refers to one of these. The lock guards the region, since handles may be used
// from any thread.
struct RegionObject {
    std::mutex mutex;
    Region region;
};

zel::win::HandleTable<RegionObject> &regions() {
    static zel::win::HandleTable<RegionObject> table;
    return table;
}

// A handle is the table key cast to a pointer type. Handles are never reused, so a deleted one
// finds nothing.
std::shared_ptr<RegionObject> findRegion(HRGN region) { return regions().find(reinterpret_cast<uintptr_t>(region)); }

// Returns a copy, so the region lock is released before any window lock or other region lock is
// taken.
Region copyOf(RegionObject &object) {
    std::lock_guard lock(object.mutex);
    return object.region;
}

// Returns 1 so callers can return its result directly as success.
int fillRect(int rect[4], const RECT &r) {
    rect[0] = r.left;
    rect[1] = r.top;
    rect[2] = r.right;
    rect[3] = r.bottom;
    return 1;
}

}  // namespace

extern "C" {

HWND zel_create_window(int width, int height) {
    // Creates a visible popup at (0,0) with no parent, id or creation parameter.
    return zel_create_window_ex("ZelWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, 0, nullptr);
}

int zel_register_class(const ZELWNDCLASS *c) {
    if (!c || !c->className) return 0;
    // A zero cursor means the arrow. Only the low 24 bits of the background, the colour bytes, are
    // kept.
    return windows().registerClass(zel::win::WindowClass{c->className, c->style, c->proc,
                                                         c->cursor ? c->cursor : IDC_ARROW, c->background & 0xFFFFFF});
}

int zel_class_registered(const char *className) { return className && windows().classRegistered(className); }

int zel_unregister_class(const char *className) { return className && windows().unregisterClass(className); }

HWND zel_create_window_ex(const char *className, const char *windowName, UINT style, int x, int y, int width,
                          int height, HWND parent, int id, void *createParam) {
    if (!className) return nullptr;
    // Width and height become the right and bottom edges; a null window name becomes empty.
    return windows().create(className, windowName ? windowName : "", style, RECT{x, y, x + width, y + height}, parent,
                            id, createParam);
}

void zel_destroy_window(HWND window) { windows().destroy(window); }
int zel_is_window(HWND window) { return windows().find(window) != nullptr; }

HWND zel_get_parent(HWND window) {
    const auto w = windows().find(window);
    return w ? w->parent : nullptr;
}

HWND zel_find_child(HWND parent, const char *className) {
    if (!className) return nullptr;
    for (const auto &child : windows().children(parent))
        if (strcasecmp(child->windowClass->name.c_str(), className) == 0) return child->handle;
    return nullptr;
}

int zel_get_class_name(HWND window, char *name, int size) {
    const auto w = windows().find(window);
    if (!w || !name || size <= 0) return 0;
    // Truncates to size - 1 bytes and always terminates. With size 4 and class name Button, it
    // writes But and returns 3.
    const int n = std::min<int>(size - 1, static_cast<int>(w->windowClass->name.size()));
    std::memcpy(name, w->windowClass->name.data(), n);
    name[n] = '\0';
    return n;
}

int zel_get_window_id(HWND window) {
    const auto w = windows().find(window);
    return w ? w->id : 0;
}

int zel_is_visible(HWND window) {
    const auto w = windows().find(window);
    return w && w->visible();
}

void zel_show_window(HWND window, int visible) { windows().show(window, visible != 0); }

int zel_move_window(HWND window, int x, int y, int width, int height, int repaint) {
    return windows().place(window, RECT{x, y, x + width, y + height}, repaint != 0);
}

int zel_window_rect(HWND window, int rect[4]) {
    const auto w = windows().find(window);
    // The rectangle is in the parent's client coordinates.
    return w && rect ? fillRect(rect, w->rect()) : 0;
}

int zel_client_rect(HWND window, int rect[4]) {
    const auto w = windows().find(window);
    if (!w || !rect) return 0;
    const RECT r = w->rect();
    // The client area starts at (0,0) with the window's size: a window at (10,20,110,70) gives
    // (0,0,100,50).
    return fillRect(rect, RECT{0, 0, r.right - r.left, r.bottom - r.top});
}

HWND zel_foreground_window(void) { return windows().foreground(); }
void zel_set_foreground_window(HWND window) { windows().setForeground(window); }

void zel_set_window_data(HWND window, intptr_t data) {
    if (const auto w = windows().find(window)) w->userData = data;
}

intptr_t zel_get_window_data(HWND window) {
    const auto w = windows().find(window);
    // An unknown window also gives 0, as does a window where nothing was stored.
    return w ? w->userData.load() : 0;
}

COLORREF zel_get_sys_color(int index) {
    // Only two indexes have their own colours; every other index gives white.
    switch (index) {
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    default: return RGB(255, 255, 255);
    }
}

LRESULT zel_def_window_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return windows().defaultProc(window, message, wParam, lParam);
}

intptr_t zel_send_message(HWND window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    return windows().send(window, message, wParam, lParam);
}

int zel_post_message(HWND window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    return windows().post(window, message, wParam, lParam);
}

// A null msg returns 0 without waiting.
int zel_get_message(MSG *msg, int timeoutMs) { return msg && windows().getMessage(*msg, timeoutMs); }
LRESULT zel_dispatch_message(const MSG *msg) { return msg ? windows().dispatch(*msg) : 0; }
int zel_pump_messages(int timeoutMs) { return windows().pump(timeoutMs); }
void zel_update_window(HWND window) { windows().update(window); }

int zel_invalidate_rect(HWND window, const RECT *rect, int erase) {
    const auto w = windows().find(window);
    if (!w) return 0;
    // A null rect means the whole window. An empty rect adds nothing but still returns 1 for a
    // live window.
    const Region region = rect ? Region(*rect) : Region();
    return w->invalidate(rect ? &region : nullptr, erase != 0);
}

int zel_invalidate_rgn(HWND window, HRGN region, int erase) {
    const auto w = windows().find(window);
    if (!w) return 0;
    // A null region handle invalidates the whole window, while an unknown handle fails.
    if (!region) return w->invalidate(nullptr, erase != 0);
    const auto object = findRegion(region);
    if (!object) return 0;
    // The region is copied under its own lock, so that lock is not held while the window lock is
    // taken.
    const Region copy = copyOf(*object);
    return w->invalidate(&copy, erase != 0);
}

int zel_validate_rect(HWND window, const RECT *rect) {
    const auto w = windows().find(window);
    if (!w) return 0;
    w->validate(rect);
    return 1;
}

int zel_get_update_rect(HWND window, RECT *rect) {
    const auto w = windows().find(window);
    if (!w) return 0;
    // The box is written even when there is nothing to paint, as (0,0,0,0); the return value tells
    // whether painting is due.
    if (rect) *rect = w->updateBox();
    return w->needsPaint();
}

HDC zel_begin_paint(HWND window, PAINTSTRUCT *paint) {
    if (!paint) return nullptr;
    return windows().beginPaint(window, *paint);
}

// The window argument is not used; closing the paint's context is all that ends painting.
int zel_end_paint(HWND, const PAINTSTRUCT *paint) { return paint && DeviceContext::close(paint->hdc); }

HRGN zel_create_rect_rgn(int left, int top, int right, int bottom) {
    auto object = std::make_shared<RegionObject>();
    // Takes left, top, right and bottom as given; an empty or inverted rectangle makes an empty
    // region.
    object->region = Region(RECT{left, top, right, bottom});
    return reinterpret_cast<HRGN>(regions().add(std::move(object)));
}

int zel_combine_rgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
    const auto dest = findRegion(destination), a = findRegion(source1);
    // RGN_COPY uses source1 for both operands, so source2 is not looked up.
    const auto b = mode == RGN_COPY ? a : findRegion(source2);
    // Modes outside the range from RGN_AND to RGN_COPY fail, as does any unknown handle.
    if (!dest || !a || !b || mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
    // Both sources are copied, each under its own lock, before the destination is locked. The
    // destination may therefore be one of the sources, and no two region locks are held at once.
    const Region result = Region::combine(copyOf(*a), copyOf(*b), mode);
    std::lock_guard lock(dest->mutex);
    dest->region = result;
    // Returns NULLREGION, SIMPLEREGION or COMPLEXREGION for the new region.
    return result.kind();
}

int zel_get_rgn_box(HRGN region, RECT *box) {
    const auto object = findRegion(region);
    if (!object || !box) return RGN_ERROR;
    const Region copy = copyOf(*object);
    *box = copy.box();
    return copy.kind();
}

int zel_pt_in_region(HRGN region, int x, int y) {
    const auto object = findRegion(region);
    return object && copyOf(*object).contains(x, y);
}

// Returns 1 only the first time; after removal the handle finds nothing.
int zel_delete_rgn(HRGN region) { return regions().remove(reinterpret_cast<uintptr_t>(region)) != nullptr; }

HDC zel_get_dc(HWND window) {
    const auto w = windows().find(window);
    // This context has no clip beyond the window itself, unlike the one opened for painting.
    return w ? DeviceContext::open(w) : nullptr;
}

// The window argument is not used; only the context handle is closed.
int zel_release_dc(HWND, HDC dc) { return DeviceContext::close(dc); }

int zel_set_bk_mode(HDC dc, int mode) {
    const auto c = DeviceContext::find(dc);
    return c ? c->setBkMode(mode) : 0;
}

COLORREF zel_set_bk_color(HDC dc, COLORREF colour) {
    const auto c = DeviceContext::find(dc);
    // 0xFFFFFFFF marks failure, since it lies outside any RGB colour.
    return c ? c->setBkColor(colour) : 0xFFFFFFFF;
}

int zel_select_pen(HDC dc, int style, int width, COLORREF colour) {
    const auto c = DeviceContext::find(dc);
    return c && c->selectPen(style, width, colour);
}

int zel_move_to(HDC dc, int x, int y, POINT *previous) {
    const auto c = DeviceContext::find(dc);
    if (!c) return 0;
    const POINT p = c->moveTo(x, y);
    if (previous) *previous = p;
    return 1;
}

int zel_line_to(HDC dc, int x, int y) {
    const auto c = DeviceContext::find(dc);
    return c && c->lineTo(x, y);
}

int zel_fill_rect(HDC dc, const RECT *rect, COLORREF colour) {
    const auto c = DeviceContext::find(dc);
    return c && rect && c->fillRect(*rect, colour);
}

int zel_frame_rect(HDC dc, const RECT *rect, COLORREF colour) {
    const auto c = DeviceContext::find(dc);
    return c && rect && c->frameRect(*rect, colour);
}

int zel_set_pixel(HDC dc, int x, int y, COLORREF colour) {
    const auto c = DeviceContext::find(dc);
    return c && c->setPixel(x, y, colour);
}

COLORREF zel_get_pixel(HDC dc, int x, int y) {
    const auto c = DeviceContext::find(dc);
    // A pixel the context cannot read, or an unknown context, gives 0xFFFFFFFF.
    const auto p = c ? c->pixel(x, y) : std::nullopt;
    return p ? *p : 0xFFFFFFFF;
}

int zel_stretch_dib(HDC dc, int xDest, int yDest, int widthDest, int heightDest, int xSrc, int ySrc, int widthSrc,
                    int heightSrc, const void *bits, const BITMAPINFOHEADER *header, const RGBQUAD *palette) {
    const auto c = DeviceContext::find(dc);
    if (!c || !header) return 0;
    const int rows = c->stretchDib(RECT{xDest, yDest, xDest + widthDest, yDest + heightDest},
                                   RECT{xSrc, ySrc, xSrc + widthSrc, ySrc + heightSrc}, bits, *header, palette);
    // stretchDib returns -1 for a picture it cannot draw, which becomes 0, the same as for an
    // unknown context.
    return std::max(rows, 0);
}

int zel_set_cursor(HWND window, int cursorId) { return windows().setCursor(window, cursorId); }

int zel_window_cursor(HWND window) {
    const auto w = windows().find(window);
    return w ? w->cursor() : 0;
}

int zel_current_cursor(void) { return windows().currentCursor(); }

int zel_get_cursor_pos(POINT *point) {
    if (!point) return 0;
    *point = windows().cursorPos();
    return 1;
}

int zel_screen_to_client(HWND window, POINT *point) {
    const auto origin = windows().screenOrigin(window);
    if (!origin || !point) return 0;
    // Example: with an origin of (100,50), the screen point (130,70) becomes (30,20).
    point->x -= origin->x;
    point->y -= origin->y;
    return 1;
}

int zel_client_to_screen(HWND window, POINT *point) {
    const auto origin = windows().screenOrigin(window);
    if (!origin || !point) return 0;
    point->x += origin->x;
    point->y += origin->y;
    return 1;
}

HWND zel_mouse_event(HWND top, UINT message, int x, int y, WPARAM keys) {
    return windows().mouseEvent(top, message, x, y, keys);
}

HWND zel_set_capture(HWND window) { return windows().setCapture(window); }
int zel_release_capture(void) {
    // Releasing means setting no capture window, which cannot fail, so this always returns 1.
    windows().setCapture(nullptr);
    return 1;
}
HWND zel_get_capture(void) { return windows().capture(); }

int zel_window_pixels(HWND window, uint32_t *argb, int width, int height) {
    return windows().compose(window, argb, width, height);
}

unsigned zel_window_version(HWND window) { return windows().version(window); }

}  // extern "C"
