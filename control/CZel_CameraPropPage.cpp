/*
 * Builds the control's property page: a COM object that answers only IUnknown, and a static
 * factory for the Qt widget a host shows, sized from dialog units measured with the page's own
 * font.
 */
#include "control/CZel_CameraPropPage.h"

#include <QLabel>

#include "control/DialogUnits.h"
#include "control/ZelCameraServer.h"
#include "desk/common/ControlId.h"

namespace zel::control {

CZel_CameraPropPage::CZel_CameraPropPage() : Implements(&zelCameraServer()) {}

IUnknown *CZel_CameraPropPage::interfaceFor(REFIID iid) {
    // Any other interface, IDispatch included, yields null, so no property frame can drive this
    // object.
    return iid == IID_IUnknown ? static_cast<IUnknown *>(this) : nullptr;
}

QWidget *CZel_CameraPropPage::createPage(QWidget *parent) {
    auto *page = desk::withId(new QWidget(parent), dialogId);
    page->setWindowTitle(QStringLiteral("General"));
    page->setFixedSize(dialogUnitsToPixels(page->fontMetrics(), 250, 62));
    auto *text = new QLabel(
        QStringLiteral("TODO: Place controls to manipulate properties of Zel_Camera Control on this dialog."), page);
    text->setWordWrap(true);
    // The label fills the page less a 7-unit margin on every side.
    const QSize margin = dialogUnitsToPixels(page->fontMetrics(), 7, 7);
    text->setGeometry(margin.width(), margin.height(), page->width() - 2 * margin.width(),
                      page->height() - 2 * margin.height());
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return page;
}

}  // namespace zel::control
