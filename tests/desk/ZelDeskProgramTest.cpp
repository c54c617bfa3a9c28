// The ZelDesk program itself, run offscreen on simulated cameras and driven by scripted
// operator files: a stored JPEG and BMP, timed capture, the camera's button, a recording,
// a chosen save folder, the warning when no camera is there, and a book captured page by
// page into one PDF document.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString errors;
    QStringList jpegs, bmps;
};

class ZelDeskProgramTest : public ::testing::Test {
protected:
    // Runs the program in a fresh folder with the device table and the steps.
    ProgramRun run(const QString &devices, const QString &steps) {
        write("devices.ini", devices);
        write("steps.txt", steps);
        QProcess program;
        program.setWorkingDirectory(dir_.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZEL_UDEV", "0");
        env.insert("ZEL_DEVICES", dir_.filePath("devices.ini"));
        env.insert("ZEL_OPERATOR", dir_.filePath("steps.txt"));
        program.setProcessEnvironment(env);
        program.start(ZELDESK_PROGRAM, {});
        ProgramRun r;
        if (!program.waitForFinished(60000)) {
            program.kill();
            program.waitForFinished();
            return r;
        }
        r.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        r.errors = QString::fromUtf8(program.readAllStandardError());
        const QDir photos(dir_.filePath("Photos"));
        r.jpegs = photos.entryList({"*.jpg"}, QDir::Files);
        r.bmps = photos.entryList({"*.bmp"}, QDir::Files);
        return r;
    }
    void write(const QString &name, const QString &text) {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    QTemporaryDir dir_;
    const QString uvc = "[camera]\nmodel=uvc\nnoise=0\n";
    // Grabs store nothing before the camera's first frame: time for it, also on a busy machine.
    const QString firstFrame = "wait 4000\n";
};

TEST_F(ZelDeskProgramTest, CaptureStoresAStampedJpegAndBmp) {
    // Each format twice, a second apart: on a very busy machine the first may come before
    // the camera's first frame and store nothing.
    const ProgramRun r = run(uvc, "wait-for 208 enabled\n" + firstFrame +
                                      "click 208\nwait 1100\nclick 208\nselect 216 1\nwait 1100\nclick 208\nwait 1100\n"
                                      "click 208\nclose\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    ASSERT_GE(r.jpegs.size(), 1) << r.errors.toStdString();
    ASSERT_GE(r.bmps.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d{8}\\.jpg$").match(r.jpegs[0]).hasMatch()) << r.jpegs[0].toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d{8}\\.bmp$").match(r.bmps[0]).hasMatch()) << r.bmps[0].toStdString();
}

TEST_F(ZelDeskProgramTest, TimedCaptureStoresPicturesUntilStopped) {
    const ProgramRun r = run(uvc, "wait-for 208 enabled\n" + firstFrame +
                                      "text 223 1\nclick 32777\nwait 4500\nclick 32778\nwait 1200\nclose\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_GE(r.jpegs.size(), 2);
    EXPECT_LE(r.jpegs.size(), 7);
}

TEST_F(ZelDeskProgramTest, TheCameraButtonStoresAPicture) {
    const ProgramRun r =
        run(uvc, "wait-for 208 enabled\n" + firstFrame + "button\nwait 1500\nbutton\nwait 1500\nclose\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_GE(r.jpegs.size(), 1);
    EXPECT_TRUE(r.bmps.isEmpty());
}

TEST_F(ZelDeskProgramTest, RecordingGoesIntoTheVideoFolder) {
    const ProgramRun r =
        run(uvc, "wait-for 32773 enabled\n" + firstFrame + "click 32773\nwait 1500\nclick 32774\nclose\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const QFileInfoList videos = QDir(dir_.filePath("Video")).entryInfoList({"*.avi"}, QDir::Files);
    ASSERT_EQ(videos.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d{8}\\.avi$").match(videos[0].fileName()).hasMatch());
    EXPECT_GT(videos[0].size(), 10000);
}

TEST_F(ZelDeskProgramTest, TheChosenSavePathTakesTheNextPicture) {
    const QString chosen = dir_.filePath("chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    const ProgramRun r =
        run(uvc, "wait-for 208 enabled\n" + firstFrame + "click 32792\nwait-for 1001 shown\nclick 201\nfolder " +
                     chosen + "\nclick 4\nclick 208\nclose\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_TRUE(r.jpegs.isEmpty());
    EXPECT_EQ(QDir(chosen).entryList({"*.jpg"}, QDir::Files).size(), 1);
    QFile ini(dir_.filePath("SaveImage.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(ini.readAll()).contains("ImagePath=" + chosen));
}

TEST_F(ZelDeskProgramTest, ABookTurnedUnderTheCameraBecomesOneDocumentOfStraightPages) {
    // Page edges and capture on page turn on; once the last page lies there, both off and the
    // list's pictures into one document. The last page stays, so waiting longer adds nothing;
    // the wait leaves room for a camera slowed to a third of its rate by a busy machine.
    const QString pdf = dir_.filePath("book.pdf");
    const ProgramRun r = run("[book]\nmodel=uvc\nbook=3\npage-time=900\nturn-time=200\n",
                             "wait-for 208 enabled\nclick 32794\nclick 32793\nwait 20000\nclick 32793\nclick 32795\n"
                             "file " +
                                 pdf + "\nwait 3000\nclose\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    ASSERT_EQ(r.jpegs.size(), 3) << r.errors.toStdString();
    const QDir photos(dir_.filePath("Photos"));
    for (const QString &name : r.jpegs) {
        // The page of the generated book (0.86 x 0.90 of the 1536 x 2048 view), cut out.
        const QSize size = QImageReader(photos.filePath(name)).size();
        EXPECT_NEAR(size.width(), 0.86 * 1536, 0.01 * 1536) << name.toStdString();
        EXPECT_NEAR(size.height(), 0.90 * 2048, 0.01 * 2048) << name.toStdString();
    }
    ASSERT_TRUE(QFile::exists(pdf)) << r.errors.toStdString();
    QProcess images;
    images.start("pdfimages", {"-j", pdf, dir_.filePath("out")});
    if (!images.waitForFinished(20000) || images.exitCode() != 0) GTEST_SKIP() << "poppler's pdfimages did not run";
    // The pages in capture order (the list's order: the stamps grow), each its file's bytes.
    for (int i = 0; i < 3; ++i) {
        QFile page(dir_.filePath(QString("out-00%1.jpg").arg(i))), picture(photos.filePath(r.jpegs[i]));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly) && picture.open(QIODevice::ReadOnly)) << i;
        EXPECT_EQ(page.readAll(), picture.readAll()) << i;
    }
    EXPECT_FALSE(QFile::exists(dir_.filePath("out-003.jpg")));
}

TEST_F(ZelDeskProgramTest, WithoutACameraTheWarningShowsOnceAndTheProgramEnds) {
    const ProgramRun r = run("; no camera\n", "answer ok\n");
    EXPECT_EQ(r.exitCode, 1) << r.errors.toStdString();
    EXPECT_EQ(r.errors.count(QString::fromUtf8("请先开启采集仪或检查设备连接是否正常！")), 1) << r.errors.toStdString();
    EXPECT_FALSE(QDir(dir_.filePath("Photos")).exists());
}

}  // namespace
