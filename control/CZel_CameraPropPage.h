#pragma once
// The control's property page (class id CLSID_Zel_CameraPropPage, ProgID
// "ZELCAMERA.ZelCameraPropPage.1"). The control has no properties, so the page shows only
// a placeholder text. The COM object answers IUnknown alone: there are no property frames
// to host a page here, and the page itself is a Qt widget a host can show.
#include <QWidget>

#include "platform/com/Implements.h"

namespace zel::control {

class CZel_CameraPropPage final : public com::Implements<IUnknown> {
public:
    CZel_CameraPropPage();

    // Dialog 200, 250 x 62 dialog units, caption "General".
    static QWidget *createPage(QWidget *parent = nullptr);
    static constexpr int dialogId = 200;

private:
    IUnknown *interfaceFor(REFIID iid) override;
};

}  // namespace zel::control
