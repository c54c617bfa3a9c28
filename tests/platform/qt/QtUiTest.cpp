// The Qt dialog service: a real message box with the caption, text and buttons asked for,
// answered by its button; scripted answers still come first and show nothing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform/qt/QtUi.h"
#include "platform/text/CodePage.h"

namespace {

using zel::text::utf8ToAcp;

TEST(QtUi, ShowsARealMessageBoxAndAnswersWithItsButton) {
    zel::qt::QtUi ui;
    QString title, text;
    int buttons = 0;
    // A zero-delay timer runs once the event loop turns, which happens inside messageBox's modal
    // loop, so the lambda finds the box as the active modal widget and answers it with No.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        buttons = int(box->buttons().size());
        box->button(QMessageBox::No)->click();
    });
    // Text and caption go in in the ACP encoding; the box must show them as the same Unicode text,
    // checked below.
    const int answer = ui.messageBox(nullptr, utf8ToAcp("继续吗？"), utf8ToAcp("提示"), MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(title, QString("提示"));
    EXPECT_EQ(text, QString("继续吗？"));
    EXPECT_EQ(buttons, 2);
    const auto record = ui.record();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].answer, IDNO);
    EXPECT_EQ(record[0].text, utf8ToAcp("继续吗？"));
}

TEST(QtUi, ScriptedAnswersComeFirstWithoutADialog) {
    zel::qt::QtUi ui;
    // Both scripted answers are used up by the next two calls, which still appear in the record,
    // while no dialog opens.
    ui.pushAnswer(IDCANCEL);
    ui.pushFolderAnswer(std::string("/tmp/pages"));
    EXPECT_EQ(ui.messageBox(nullptr, "text", "caption", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(ui.browseFolder(nullptr, "title", "").value_or(""), "/tmp/pages");
    EXPECT_EQ(ui.record().size(), 2u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
