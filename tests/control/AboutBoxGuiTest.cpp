// The control's own windows: the about box that AboutBox runs modally (closed here by its
// OK button, id 1) and the property page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "control/CAboutBox.h"
#include "control/CZel_CameraCtrl.h"
#include "control/CZel_CameraPropPage.h"
#include "desk/common/ControlId.h"

namespace {

TEST(AboutBoxGui, AboutBoxRunsModallyUntilOk) {
    IDispatch *control = nullptr;
    ASSERT_EQ(
        zel::com::createInstance<zel::control::CZel_CameraCtrl>(IID_IDispatch, reinterpret_cast<void **>(&control)),
        S_OK);
    // Once the box shows, note what it says and press its OK button.
    QString title, text, ok;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *box : QApplication::topLevelWidgets()) {
            if (!box->isVisible() || zel::desk::controlId(box) != 1) continue;
            poll.stop();
            title = box->windowTitle();
            for (QLabel *label : box->findChildren<QLabel *>())
                if (!label->text().isEmpty()) text = label->text();
            // The button carries the id 1 too (IDOK), below the box.
            auto *button = box->findChild<QPushButton *>();
            if (button && zel::desk::controlId(button) == 1) {
                ok = button->text();
                button->click();
            } else {
                box->close();
            }
        }
    });
    poll.start(20);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(control->Invoke(DISPID_ABOUTBOX, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(title, "About Zel_Camera Control");
    EXPECT_EQ(text, "Zel_Camera Control, Version 1.0");
    EXPECT_EQ(ok, "OK");
    control->Release();
}

TEST(AboutBoxGui, PropertyPageShowsItsPlaceholder) {
    std::unique_ptr<QWidget> page(zel::control::CZel_CameraPropPage::createPage());
    EXPECT_EQ(zel::desk::controlId(page.get()), 200);
    EXPECT_EQ(page->windowTitle(), "General");
    auto *text = page->findChild<QLabel *>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "TODO: Place controls to manipulate properties of Zel_Camera Control on this dialog.");
    EXPECT_GT(page->width(), page->height() * 3);  // 250 x 62 dialog units
}

}  // namespace
