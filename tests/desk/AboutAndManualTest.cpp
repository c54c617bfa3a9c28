// The about box and the user manual shipped beside the program.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include "desk/CAboutDialog.h"
#include "desk/UserManual.h"
#include "desk/common/ControlId.h"
#include "platform/ui/HeadlessUi.h"

namespace {

using namespace zel::desk;

// Takes the URLs the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL the desktop was asked to open, in order; the manual test expects exactly one after
    // a good open and still one after the failed open.
    QList<QUrl> urls;
public slots:
    // Named by its string "open" in setUrlHandler, so a file URL handed to the desktop lands in
    // this slot instead of an outside viewer.
    void open(const QUrl &url) { urls << url; }
};

TEST(AboutDialog, ShowsTheVersionAndOkCloses) {
    CAboutDialog about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于"));
    EXPECT_EQ(CAboutDialog::versionText(), QStringLiteral("版本") + QStringLiteral(PROJECT_VERSION_TEXT));
    bool versionShown = false;
    for (const QLabel *label : about.findChildren<QLabel *>())
        versionShown |= label->text() == CAboutDialog::versionText();
    EXPECT_TRUE(versionShown);
    // exec runs its own event loop, so a zero-delay timer posted before it fires inside that loop,
    // clicks OK and lets exec return Accepted.
    QTimer::singleShot(0, &about,
                       [&] { qobject_cast<QPushButton *>(findWidget(&about, CAboutDialog::kOkId))->click(); });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
}

TEST(UserManual, ShippedBesideTheProgramAndOpenedByTheDesktop) {
    const QString path = userManualPath();
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char *topic : {"采集图像", "纸张设置", "自动采集", "保存路径", "Capturing a page", "Paper presets",
                              "Timed capture", "Save folder"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    // Cleared here so the empty check after openUserManual sees only messages that call raised.
    zel::ui::headlessUi().clear();
    openUserManual(nullptr);
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(path));
    EXPECT_TRUE(zel::ui::headlessUi().record().empty());

    // A missing file returns false and records one message naming the manual, while the catcher's
    // count stays at one, so no URL went out for it.
    EXPECT_FALSE(openUserManualFile(path + ".missing"));
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(zel::ui::headlessUi().record().size(), 1u);
    EXPECT_NE(zel::ui::headlessUi().record()[0].text.find("ZelDesk-manual.html"), std::string::npos);
    EXPECT_EQ(catcher.urls.size(), 1);
    zel::ui::headlessUi().clear();
}

}  // namespace

#include "AboutAndManualTest.moc"
