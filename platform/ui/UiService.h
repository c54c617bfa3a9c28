#pragma once
// Message boxes and the few modal system dialogs, through one process-wide service. The
// default is the headless service (HeadlessUi); the Qt applications install their own.
// Texts are in the system code page.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zel/msgbox.h"
#include "zel/wintypes.h"
#include "zel/export.h"

namespace zel::ui {

constexpr uint32_t makeFourCC(char a, char b, char c, char d) {
    return static_cast<uint8_t>(a) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

class ZEL_PLATFORM_API UiService {
public:
    virtual ~UiService() = default;
    // Shows text with the caption, buttons and icon of flags (MB_*); returns the button
    // pressed (IDOK, IDYES, ...).
    virtual int messageBox(HWND owner, std::string_view text, std::string_view caption, unsigned flags) = 0;
    // The compressor for a video recording: a four-character code, 0 for uncompressed
    // frames; nullopt when the operator cancelled.
    virtual std::optional<uint32_t> chooseCodec(HWND owner) = 0;
    // A folder chosen by the operator (a host or Windows-form path); nullopt when cancelled.
    virtual std::optional<std::string> browseFolder(HWND owner, std::string_view title,
                                                    std::string_view initialFolder) = 0;
    // The capture device's own settings dialog; false when the operator cancelled.
    virtual bool videoSourceDialog(HWND owner, std::string_view device) = 0;
    // The name of a file to write, chosen by the operator (a host or Windows-form path),
    // offered initialPath first; filter as "PDF (*.pdf)". nullopt when cancelled. A service
    // without file dialogs cancels.
    virtual std::optional<std::string> saveFileName(HWND owner, std::string_view title, std::string_view initialPath,
                                                    std::string_view filter);
};

// The service in use.
ZEL_PLATFORM_API UiService &uiService();
// Installs a service (nullptr restores the headless one). The caller keeps ownership.
ZEL_PLATFORM_API void setUiService(UiService *service);

inline int messageBox(HWND owner, std::string_view text, std::string_view caption, unsigned flags) {
    return uiService().messageBox(owner, text, caption, flags);
}

}  // namespace zel::ui
