// The status window: its text set by the owner's message, and its refusal to close.
#include <gtest/gtest.h>

#include <QLabel>

#include "WidgetTestSupport.h"
#include "desk/common/CProgressDialog.h"
#include "desk/common/ControlId.h"
#include "desk/common/MessageEvent.h"
#include "platform/text/CodePage.h"
#include "platform/ui/HeadlessUi.h"

namespace {

using namespace zel::desk;

// The owned status window is not modal and is centred on its owner to within 2 pixels, summed over
// both axes.
TEST(ProgressDialog, TheOwnersMessageSetsTheText) {
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    CProgressDialog status(&owner, 1001, "状态");
    status.show();
    EXPECT_FALSE(status.isModal());
    EXPECT_LE((status.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
    // The message parameter is a pointer to code-page text, not UTF-8; sendEvent delivers
    // synchronously, so this local string outlives its use, and the label must show the converted
    // text.
    const std::string text = zel::text::utf8ToAcp("正在连接设备...");
    MessageEvent set(0x0400 + 10, reinterpret_cast<uintptr_t>(text.c_str()));
    QApplication::sendEvent(&status, &set);
    auto *label = qobject_cast<QLabel *>(findWidget(&status, 1001));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString("正在连接设备..."));
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
}

TEST(ProgressDialog, RefusesToCloseWithTheGuardMessage) {
    // The headless UI records message boxes instead of showing them; clearing it first means the
    // record holds only this test's boxes.
    zel::ui::headlessUi().clear();
    CProgressDialog status(nullptr, 1001);
    status.show();
    // Both close() and reject() are refused and each raises one guard box, hence two records
    // below, each an OK box with the same text and caption.
    EXPECT_FALSE(status.close());
    status.reject();  // Escape, or the cancel command
    EXPECT_TRUE(status.isVisible());
    const auto record = zel::ui::headlessUi().record();
    ASSERT_EQ(record.size(), 2u);
    for (const auto &r : record) {
        EXPECT_EQ(zel::text::acpToUtf8(r.text), "系统正在进行初始化，请不要关闭此窗口！");
        EXPECT_EQ(zel::text::acpToUtf8(r.caption), "提示");
        EXPECT_EQ(r.flags & MB_TYPEMASK, MB_OK);
    }
}

}  // namespace
