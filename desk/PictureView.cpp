#include "desk/PictureView.h"

#include <QScrollBar>
#include <QWidget>

namespace zel::desk {

class PictureView::Canvas : public QWidget {
public:
    explicit Canvas(QWidget *parent) : QWidget(parent) {}
};

PictureView::PictureView(QWidget *pictureArea, QScrollBar *horizontal, QScrollBar *vertical)
    : QObject(pictureArea), area_(pictureArea), horizontal_(horizontal), vertical_(vertical) {}
PictureView::~PictureView() = default;
bool PictureView::open(const QString &) { return false; }
void PictureView::close() {}
void PictureView::zoomIn() {}
void PictureView::zoomOut() {}
void PictureView::actualSize() {}
QWidget *PictureView::canvas() const { return canvas_; }
QRect PictureView::viewRect() const { return {}; }
void PictureView::scroll(Qt::Orientation, ScrollCode, int) {}
void PictureView::layoutScrollBars() {}
void PictureView::stopDragging() {}
bool PictureView::eventFilter(QObject *watched, QEvent *event) { return QObject::eventFilter(watched, event); }

}  // namespace zel::desk
