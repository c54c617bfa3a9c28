// The scripted operator: its steps as parsed, and whole files played on a test dialog in
// a separate program, to the end or to a clear failure with exit status 3.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "desk/common/OperatorScript.h"
#include "zel/msgbox.h"

namespace {

using namespace zel::desk;
using Kind = OperatorStep::Kind;

TEST(OperatorScript, EveryStepParses) {
    const auto steps = parseOperatorScript(
        "# a comment\n"
        "click 236\n"
        "select 225 2\n"
        "text 301 D:\\Photos\\my pages\n"
        "drag 205 10,20 300,240\n"
        "\n"
        "double-click 205 5,6\n"
        "key 302 End\n"
        "answer no\n"
        "folder /tmp/out dir\n"
        "file /tmp/out dir/book.pdf\n"
        "button\n"
        "wait 500\n"
        "wait-for 208 enabled\n"
        "shot out/main.png\n"
        "close\n");
    ASSERT_EQ(steps.size(), 14u);
    for (const auto &s : steps) EXPECT_NE(s.kind, Kind::Invalid) << s.source << ": " << s.error;
    EXPECT_EQ(steps[0].kind, Kind::Click);
    EXPECT_EQ(steps[0].id, 236);
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[1].number, 2);
    // A text step keeps the rest of the line after the id as it stands, backslashes and spaces
    // included; folder and file paths below keep their spaces the same way.
    EXPECT_EQ(steps[2].text, "D:\\Photos\\my pages");
    EXPECT_EQ((std::vector<int>{steps[3].x1, steps[3].y1, steps[3].x2, steps[3].y2}),
              (std::vector<int>{10, 20, 300, 240}));
    EXPECT_EQ(steps[4].line, 7);
    EXPECT_EQ(steps[4].x1, 5);
    EXPECT_EQ(steps[5].text, "End");
    // "answer no" is stored as the message box result IDNO, the value the raised box returns.
    EXPECT_EQ(steps[6].number, IDNO);
    EXPECT_EQ(steps[7].text, "/tmp/out dir");
    EXPECT_EQ(steps[8].kind, Kind::File);
    EXPECT_EQ(steps[8].text, "/tmp/out dir/book.pdf");
    EXPECT_EQ(steps[9].kind, Kind::Button);
    EXPECT_EQ(steps[10].number, 500);
    EXPECT_EQ(steps[11].condition, OperatorStep::Condition::Enabled);
    EXPECT_EQ(steps[12].text, "out/main.png");
    EXPECT_EQ(steps[13].kind, Kind::Close);
}

TEST(OperatorScript, BadLinesBecomeInvalidStepsWithAReason) {
    for (const char *line :
         {"frobnicate 3", "click", "click abc", "select 3", "drag 205 1,2", "drag 205 1,2 3", "double-click 205",
          "answer maybe", "wait soon", "wait-for 5 visible", "shot", "close now", "folder", "file", "key 5"}) {
        const OperatorStep s = parseOperatorStep(line, 4);
        EXPECT_EQ(s.kind, Kind::Invalid) << line;
        EXPECT_FALSE(s.error.empty()) << line;
    }
}

struct Played {
    int exitCode;
    QString out, err;
};

// Writes the script as steps.txt in the temporary folder, points ZEL_OPERATOR at it and runs the
// test dialog offscreen with that folder as working directory, so a relative shot path lands in
// the folder; it waits up to 60 s.
Played play(const QString &script, const QTemporaryDir &dir, const QStringList &arguments = {}) {
    const QString path = dir.filePath("steps.txt");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZEL_OPERATOR", path);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.start(OPERATOR_TEST_DIALOG, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    // The exit code is used only after a normal exit; a crash becomes -1, which no test expects.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Answers in a row meet boxes raised one after another with no step played between them,
// in order; answers at the top of the file meet boxes raised before the first window.
TEST(Operator, AnswersInARowMeetBoxesRaisedTogether) {
    QTemporaryDir dir;
    // With "ask-first" a box comes up before the dialog and the leading "answer no" meets it,
    // printed as first=7; click 17 raises two boxes back to back, met in order by "answer yes"
    // then "answer no", printed as twice=6,7.
    const Played run = play("answer no\nclick 17\nanswer yes\nanswer no\nclose\n", dir, {"ask-first"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("first=7 twice=6,7")) << run.out.toStdString() << run.err.toStdString();
}

TEST(Operator, PlaysAFileToTheEnd) {
    QTemporaryDir dir;
    const Played run = play(
        "click 10\n"
        "answer no\n"
        "drag 12 20,30 120,90\n"
        "text 13 hello world\n"
        "select 14 2\n"
        "key 15 End\n"
        "click 16\n"
        "folder /tmp/pages\n"
        "wait 50\n"
        "wait-for 10 enabled\n"
        "shot dialog.png\n"
        "close\n",
        dir);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The slider's range is 0 to 50, so "key 15 End" leaves it at 50; select 2 is the third list
    // item; the folder step supplies the path the browse dialog opened by click 16 returns.
    EXPECT_TRUE(run.out.contains("answer=7 drag=20,30-120,90 text=hello world select=2 slider=50 folder=/tmp/pages"))
        << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("operator: answered \"提示: 继续吗？\" with no")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("operator: drag 12 20,30 120,90"));
    // The dialog is resized to 420 x 300, and (100, 120) lies inside the hosted window at (10, 50,
    // 200, 150), whose class paints RGB(0, 128, 0).
    const QImage shot(dir.filePath("dialog.png"));
    EXPECT_EQ(shot.size(), QSize(420, 300));
    // The hosted window's green shows in the shot.
    EXPECT_EQ(shot.pixel(100, 120), qRgb(0, 128, 0));
}

TEST(Operator, ABadStepStopsTheProgramWithStatus3) {
    QTemporaryDir dir;
    struct Case {
        const char *script, *message;
    };
    // The message is checked with contains, so "drag needs" matches only the start of the reason;
    // each message carries the line number and the line as written.
    for (const Case &c : {Case{"click 10\nfrobnicate 3\nclose\n", "line 2: frobnicate 3: unknown step"},
                          Case{"click 999\nclose\n", "line 1: click 999: no control with id 999"},
                          Case{"drag 12 1,2\n", "line 1: drag 12 1,2: drag needs"}}) {
        const Played run = play(c.script, dir);
        EXPECT_EQ(run.exitCode, 3) << c.script;
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        // The dialog never reaches its closing printf, so nothing is written to standard output.
        EXPECT_TRUE(run.out.isEmpty());
    }
}

}  // namespace
