// A small dialog for the scripted operator's tests: a button that asks a yes/no question,
// one that asks two at once, a hosted library window that reports drags, a text field, a
// list, a slider and a folder choice; with the argument "ask-first" a question comes before
// the dialog shows. What the operator did is printed on standard output when the dialog
// closes.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <cstdio>
#include <cstring>

#include "desk/common/ControlId.h"
#include "desk/common/Operator.h"
#include "platform/qt/QtUi.h"
#include "platform/qt/WindowHost.h"

namespace {

int pressedAt[2] = {-1, -1}, releasedAt[2] = {-1, -1};

LRESULT dragProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) pressedAt[0] = GET_X_LPARAM(lParam), pressedAt[1] = GET_Y_LPARAM(lParam);
    if (message == WM_LBUTTONUP) releasedAt[0] = GET_X_LPARAM(lParam), releasedAt[1] = GET_Y_LPARAM(lParam);
    return zel_def_window_proc(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    zel::qt::QtUi ui;
    zel::ui::setUiService(&ui);
    zel::desk::Operator::startFromEnvironment();
    using zel::desk::withId;
    const int first = argc > 1 && std::strcmp(argv[1], "ask-first") == 0
                          ? zel::ui::messageBox(nullptr, "开始吗？", "提示", MB_YESNO)
                          : 0;

    QDialog dialog;
    dialog.setWindowTitle("operator test");
    dialog.resize(420, 300);
    int answer = 0;
    std::string folder;
    auto *ask = withId(new QPushButton("Ask", &dialog), 10);
    ask->setGeometry(10, 10, 80, 24);
    QObject::connect(ask, &QPushButton::clicked,
                     [&] { answer = zel::ui::messageBox(nullptr, "继续吗？", "提示", MB_YESNO | MB_ICONQUESTION); });
    int twice[2] = {};
    auto *askTwice = withId(new QPushButton("Twice", &dialog), 17);
    askTwice->setGeometry(190, 10, 80, 24);
    QObject::connect(askTwice, &QPushButton::clicked, [&] {
        for (int &a : twice) a = zel::ui::messageBox(nullptr, "再来吗？", "提示", MB_YESNO | MB_ICONQUESTION);
    });
    auto *host = withId(new zel::qt::WindowHost(&dialog), 12);
    host->setGeometry(10, 50, 200, 150);
    ZELWNDCLASS c{0, dragProc, 0, RGB(0, 128, 0), "OperatorDragTarget"};
    zel_register_class(&c);
    zel_create_window_ex("OperatorDragTarget", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 150, host->window(), 1, nullptr);
    auto *edit = withId(new QLineEdit(&dialog), 13);
    edit->setGeometry(220, 50, 150, 24);
    auto *list = withId(new QComboBox(&dialog), 14);
    list->addItems({"A4", "A5", "B5"});
    list->setGeometry(220, 80, 150, 24);
    auto *slider = withId(new QSlider(Qt::Horizontal, &dialog), 15);
    slider->setRange(0, 50);
    slider->setGeometry(220, 110, 150, 24);
    auto *choose = withId(new QPushButton("Folder", &dialog), 16);
    choose->setGeometry(100, 10, 80, 24);
    QObject::connect(choose, &QPushButton::clicked, [&] {
        folder = zel::ui::uiService().browseFolder(nullptr, "保存路径", "").value_or("(cancelled)");
    });

    dialog.exec();
    std::printf("answer=%d drag=%d,%d-%d,%d text=%s select=%d slider=%d folder=%s first=%d twice=%d,%d\n", answer,
                pressedAt[0], pressedAt[1], releasedAt[0], releasedAt[1], edit->text().toStdString().c_str(),
                list->currentIndex(), slider->value(), folder.c_str(), first, twice[0], twice[1]);
    return 0;
}
