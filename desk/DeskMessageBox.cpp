/*
 * Shows an ownerless message box, converting the UTF-8 text and the program caption to the system
 * code page.
 */
#include "desk/DeskMessageBox.h"

#include "platform/text/CodePage.h"
#include "platform/ui/UiService.h"

namespace zel::desk {

int deskMessageBox(std::string_view text, unsigned flags) {
    return ui::messageBox(nullptr, text::utf8ToAcp(text), text::utf8ToAcp(kDeskCaption), flags);
}

}  // namespace zel::desk
