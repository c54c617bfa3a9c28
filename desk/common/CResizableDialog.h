#pragma once
// A dialog that moves and stretches its controls by a layout table when it is resized,
// never becomes smaller than it was first shown, and shows a size grip at its lower right
// corner. Controls are placed by hand (no Qt layout) and carry their ids (ControlId.h).
#include <QDialog>
#include <QSize>
#include <vector>

#include "desk/common/LayoutRules.h"

class QSizeGrip;

namespace zel::desk {

class CResizableDialog : public QDialog {
    Q_OBJECT
public:
    // The types of a size message.
    enum SizeType { SizeRestored = 0, SizeMinimized = 1, SizeMaximized = 2 };

    explicit CResizableDialog(QWidget *parent = nullptr);

    // The derived dialog's layout table.
    void setLayoutTable(const LayoutEntry *table, int count);
    void setGripVisible(bool visible);
    bool gripVisible() const { return gripVisible_; }

    QSize minimumWindowSize() const { return {minimumWidth_, minimumHeight_}; }
    QSize lastClientSize() const { return {lastWidth_, lastHeight_}; }

    // A size change of the client area: moves and stretches the controls of the table by
    // the change since the last one (none while minimised), then moves the grip.
    void onSize(SizeType type, int width, int height);

protected:
    // Called once by the derived dialog when its controls are placed: the present size
    // becomes the minimum and the last client size, and the grip appears.
    void initResizable();

    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeGrip(int width, int height);

    int lastWidth_ = 0, lastHeight_ = 0;
    int minimumWidth_ = 0, minimumHeight_ = 0;
    std::vector<LayoutEntry> table_;
    bool gripVisible_ = true;
    QSizeGrip *grip_ = nullptr;
    bool initialised_ = false;
};

}  // namespace zel::desk
