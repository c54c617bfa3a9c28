// The save-path dialog driven by its ids: browsing stores the folder at once, "确定" closes,
// "取消" restores what the dialog opened with, a cancelled browser changes nothing.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "desk/CSavePathDialog.h"
#include "desk/SaveFolder.h"
#include "desk/common/ControlId.h"
#include "platform/ui/HeadlessUi.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace {

using namespace zel::desk;

// Members are built in declaration order, so the scratch folder exists before the working folder
// moves into it. The dialog is built last, yet still before the body sets ZEL_DRIVE_D. The
// headless UI record is cleared on both ends, so each test counts only its own browsers and
// message boxes.
class SavePathDialogTest : public ::testing::Test {
protected:
    SavePathDialogTest() : cwd(scratch.mkdir("work")) {
        env.set("ZEL_DRIVE_D", scratch.mkdir("d"));
        zel::ui::headlessUi().clear();
    }
    ~SavePathDialogTest() override { zel::ui::headlessUi().clear(); }

    // ASSERT_NE in a void helper returns only from the helper: a missing button fails the test,
    // but the caller goes on to its next step.
    void click(int id) {
        auto *button = qobject_cast<QPushButton *>(findWidget(&dialog, id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // Unchecked cast: this relies on kEditId always naming a QLineEdit in the dialog.
    QString edit() { return qobject_cast<QLineEdit *>(findWidget(&dialog, CSavePathDialog::kEditId))->text(); }
    // Keeps only message-box texts, so the folder-browser entries in the same record do not count.
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto &r : zel::ui::headlessUi().record())
            if (r.kind == zel::ui::UiRecord::Kind::MessageBox) texts.push_back(r.text);
        return texts;
    }

    zel::test::ScratchDir scratch;
    zel::test::ScopedEnv env;
    zel::test::ScopedCwd cwd;
    CSavePathDialog dialog;
};

// The stored form doubles each backslash and ends with a separator, while the edit box shows
// single backslashes. After browsing, "D:\scan" shows as is in the edit box, but becomes
// "D:\\scan\\" in saveFolder(), in the stored value and in the one signal.
TEST_F(SavePathDialogTest, BrowsingStoresTheFolderAndOkKeepsIt) {
    writeSaveFolder(storedForm("D:\\old"));
    QSignalSpy changed(&dialog, &CSavePathDialog::saveFolderChanged);
    dialog.showDialog();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("保存路径"));
    EXPECT_EQ(edit(), QStringLiteral("D:\\old\\"));

    // Scripts the next folder-browser answer, so the record then holds exactly that one browser,
    // with the dialog's browse caption.
    zel::ui::headlessUi().pushFolderAnswer("D:\\scan");
    click(CSavePathDialog::kBrowseId);
    const auto record = zel::ui::headlessUi().record();
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].caption, CSavePathDialog::kBrowseTitle);
    EXPECT_EQ(edit(), QStringLiteral("D:\\scan"));
    EXPECT_EQ(dialog.saveFolder(), "D:\\\\scan\\\\");
    EXPECT_EQ(readSaveFolderValue(), "D:\\\\scan\\\\");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last().at(0).toString(), QStringLiteral("D:\\\\scan\\\\"));

    // What is typed into the edit box is never read.
    qobject_cast<QLineEdit *>(findWidget(&dialog, CSavePathDialog::kEditId))->setText("D:\\typed");
    // OK writes nothing and emits nothing: the stored value and the signal count are the same as
    // after browsing.
    click(CSavePathDialog::kOkId);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(readSaveFolderValue(), "D:\\\\scan\\\\");
    EXPECT_EQ(changed.count(), 1);
}

// Cancel writes back the folder read when the dialog opened, undoing what browsing stored.
TEST_F(SavePathDialogTest, CancelRestoresTheFolderAtOpen) {
    writeSaveFolder(storedForm("D:\\old"));
    dialog.showDialog();
    zel::ui::headlessUi().pushFolderAnswer("D:\\scan");
    click(CSavePathDialog::kBrowseId);
    ASSERT_EQ(readSaveFolderValue(), "D:\\\\scan\\\\");
    click(CSavePathDialog::kCancelId);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(readSaveFolderValue(), "D:\\\\old\\\\");
    EXPECT_EQ(dialog.saveFolder(), "D:\\\\old\\\\");

    // Esc cancels as well; "Photos" becomes "Photos\".
    writeSaveFolder("Photos");
    // The value read at open is written back as it was, without the separator saveFolder() adds.
    dialog.showDialog();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.saveFolder(), "Photos\\");
    EXPECT_EQ(readSaveFolderValue(), "Photos");
}

// Each cancelled browser shows kBrowseFailed once and leaves the stored value, saveFolder() and
// the edit box as they were at open.
TEST_F(SavePathDialogTest, CancelledBrowserChangesNothingHoweverOften) {
    writeSaveFolder(storedForm("D:\\old"));
    dialog.showDialog();
    for (int i = 0; i < 3; ++i) {
        zel::ui::headlessUi().pushFolderAnswer(std::nullopt);
        click(CSavePathDialog::kBrowseId);
        EXPECT_EQ(readSaveFolderValue(), "D:\\\\old\\\\");
        EXPECT_EQ(dialog.saveFolder(), "D:\\\\old\\\\");
        EXPECT_EQ(edit(), QStringLiteral("D:\\old\\"));
    }
    EXPECT_EQ(messages(), std::vector<std::string>(3, CSavePathDialog::kBrowseFailed));
    // No folder scripted: the browser is cancelled too.
    click(CSavePathDialog::kBrowseId);
    // The unscripted browser counts as a fourth cancel, so it shows a fourth message.
    EXPECT_EQ(messages().size(), 4u);
}

// A host folder under the ZEL_DRIVE_D directory is shown and stored as a D: path. A folder outside
// it keeps its host path, with "/" appended.
TEST_F(SavePathDialogTest, HostFoldersAreStoredUsably) {
    writeSaveFolder("Photos");
    dialog.showDialog();
    zel::ui::headlessUi().pushFolderAnswer(scratch / "d/scan");
    click(CSavePathDialog::kBrowseId);
    EXPECT_EQ(edit(), QStringLiteral("D:\\scan"));  // inside drive D
    EXPECT_EQ(readSaveFolderValue(), "D:\\\\scan\\\\");

    zel::ui::headlessUi().pushFolderAnswer(scratch / "elsewhere");
    click(CSavePathDialog::kBrowseId);
    EXPECT_EQ(dialog.saveFolder(), scratch / "elsewhere/");  // the folder and the name join as they are
    EXPECT_EQ(readSaveFolderValue(), scratch / "elsewhere/");
}

// A second showDialog() while the dialog is open does not read the folder again: folderAtOpen()
// and the edit box keep "Photos".
TEST_F(SavePathDialogTest, OpeningAgainBringsTheOpenDialogForward) {
    writeSaveFolder("Photos");
    dialog.showDialog();
    writeSaveFolder("changed meanwhile");
    dialog.showDialog();
    EXPECT_EQ(dialog.folderAtOpen(), "Photos");
    EXPECT_EQ(edit(), QStringLiteral("Photos"));
}

}  // namespace
