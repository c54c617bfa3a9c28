/*
 * Keeps the installed UI service in an atomic pointer and falls back to the headless one.
 */
#include "platform/ui/UiService.h"

#include <atomic>

#include "platform/ui/HeadlessUi.h"

namespace zel::ui {

namespace {
std::atomic<UiService *> installed{nullptr};
}

UiService &uiService() {
    UiService *service = installed.load();
    return service ? *service : headlessUi();
}

void setUiService(UiService *service) { installed.store(service); }

// Without an override, every save-file request cancels.
std::optional<std::string> UiService::saveFileName(HWND, std::string_view, std::string_view, std::string_view) {
    return std::nullopt;
}

}  // namespace zel::ui
