/*
 * Shows one decoded picture over the picture area through a Canvas child, which hands its paint,
 * mouse, focus and wheel events to PictureView. open clears all state, decodes the file by its
 * extension, shows the canvas and posts an actual-size step. The zoom commands go through
 * ZoomSteps and applyZoom, which set the drawn and content sizes; layoutFor turns the content size
 * and the view into bar ranges. Bar actions and drags change offset_, which paint uses to place
 * the picture. An event filter on the area keeps canvas and bars in step with its moves and
 * resizes.
 */
#include "desk/PictureView.h"

#include <QApplication>
#include <QFrame>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include "desk/DeskMessageBox.h"
#include "platform/files/PathMapper.h"
#include "platform/text/CodePage.h"

namespace zel::desk {

namespace {

// The cursors of a drag: the open hand while the picture can be dragged, the closed hand
// while it is.
constexpr Qt::CursorShape kIdleCursor = Qt::OpenHandCursor;
constexpr Qt::CursorShape kDraggingCursor = Qt::ClosedHandCursor;

// The decoder an extension selects, compared exactly on the last three characters.
const char *decoderOf(const QString &path) {
    // Only the last three characters count: "x.jpeg" and "x.Bmp" get no decoder and are reported
    // as the wrong type, while "scanbmp" without a dot passes.
    const QString ext = path.right(3);
    if (ext == QLatin1String("bmp") || ext == QLatin1String("BMP")) return "bmp";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("JPG")) return "jpeg";
    return nullptr;
}

// Maps a bar action to the code scrolledOffset understands; any other action gives nullopt, which
// barAction ignores.
std::optional<ScrollCode> scrollCodeOf(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return ScrollCode::LineUp;
    case QAbstractSlider::SliderSingleStepAdd: return ScrollCode::LineDown;
    case QAbstractSlider::SliderPageStepSub: return ScrollCode::PageUp;
    case QAbstractSlider::SliderPageStepAdd: return ScrollCode::PageDown;
    case QAbstractSlider::SliderToMinimum: return ScrollCode::Top;
    case QAbstractSlider::SliderToMaximum: return ScrollCode::Bottom;
    case QAbstractSlider::SliderMove: return ScrollCode::ThumbTrack;
    default: return std::nullopt;
    }
}

}  // namespace

// Covers the inside of the picture area while a picture is shown (above the live preview's
// window), paints it and takes the mouse. It paints every pixel itself, so Qt never erases
// it first.
class PictureView::Canvas : public QWidget {
public:
    Canvas(PictureView *view, QWidget *parent) : QWidget(parent), view_(view) {
        // paint covers the whole dirty rectangle with either the picture or the window colour, so
        // Qt can skip erasing.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Click focus lets focusOutEvent end a drag when another widget takes the focus.
        setFocusPolicy(Qt::ClickFocus);
        setCursor(kIdleCursor);
        // Hidden until open succeeds, so the live preview under the area stays visible.
        hide();
    }

protected:
    void paintEvent(QPaintEvent *event) override { view_->paint(this, event->rect()); }
    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton) view_->mousePress(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent *event) override { view_->mouseMove(event->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton) view_->mouseRelease(event->position().toPoint());
    }
    void focusOutEvent(QFocusEvent *) override { view_->stopDragging(); }
    // The wheel moves the picture as the vertical bar's wheel does.
    void wheelEvent(QWheelEvent *event) override {
        // With no vertical bar shown, the wheel goes to the horizontal bar; when neither is shown,
        // the event is dropped.
        QScrollBar *bar = view_->vertical_->isVisible() ? view_->vertical_ : view_->horizontal_;
        if (bar->isVisible()) QApplication::sendEvent(bar, event);
    }

private:
    PictureView *view_;
};

PictureView::PictureView(QWidget *pictureArea, QScrollBar *horizontal, QScrollBar *vertical)
    : QObject(pictureArea), area_(pictureArea), horizontal_(horizontal), vertical_(vertical) {
    canvas_ = new Canvas(this, area_);
    // The filter catches the area's moves and resizes so that the canvas and the bars can be
    // refitted.
    area_->installEventFilter(this);
    for (QScrollBar *bar : {horizontal_, vertical_}) {
        bar->setSingleStep(kScrollLine);
        // The bars start empty and hidden; page step 0 leaves page scrolling to scrolledOffset
        // rather than the slider.
        bar->setPageStep(0);
        bar->setRange(0, 0);
        bar->hide();
        const Qt::Orientation orientation = bar == horizontal_ ? Qt::Horizontal : Qt::Vertical;
        // Qt emits this after adjusting sliderPosition, so barAction reads the thumb from there.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, orientation](int action) { barAction(orientation, action); });
    }
    canvas_->setGeometry(area_->contentsRect());
    layoutScrollBars();
}

PictureView::~PictureView() = default;

QWidget *PictureView::canvas() const { return canvas_; }

QRect PictureView::viewRect() const {
    const QRect inside = area_->contentsRect();
    // The area's inside in its parent's coordinates; an area without a parent keeps its own.
    return area_->parentWidget() ? inside.translated(area_->pos()) : inside;
}

bool PictureView::open(const QString &path) {
    // Nothing is drawn until the new picture exists.
    ++openGeneration_;
    picture_ = QImage();
    shown_ = dragEnabled_ = false;
    stopDragging();
    offset_ = QPoint();
    zoom_ = ZoomState();

    QString trimmed = path;
    while (!trimmed.isEmpty() && trimmed.back().isSpace()) trimmed.chop(1);
    if (trimmed.isEmpty()) {
        close();
        deskMessageBox(kSelectPicture);
        return false;
    }
    const char *decoder = decoderOf(trimmed);
    if (!decoder) {
        close();
        deskMessageBox(kSelectBmpJpg);
        return false;
    }
    // The UTF-8 path is turned into the system code page, the form mapPath takes. A failed mapping
    // leaves picture null, which is reported as a load failure.
    const files::MappedPath mapped = files::mapPath(text::utf8ToAcp(trimmed.toStdString()));
    QImage picture;
    if (mapped.status.ok()) {
        QImageReader reader(QString::fromStdString(mapped.host), decoder);
        // The decoder comes from the extension alone, so a JPEG named ".bmp" is read as BMP and
        // fails.
        reader.setDecideFormatFromContent(false);
        picture = reader.read();
    }
    // An undecodable file is reported like one that cannot be opened, rather than shown
    // as an empty picture the zoom steps cannot work on.
    if (picture.isNull()) {
        close();
        deskMessageBox(kLoadFailed);
        return false;
    }
    // Held as RGB32 whatever the file's format, so paint always draws the same format.
    picture_ = picture.convertToFormat(QImage::Format_RGB32);
    shown_ = dragEnabled_ = true;
    zoomed_ = false;
    // The zoom state starts from the picture's own size; with zoomed_ false, drawnSize is that
    // size until a step runs.
    zoom_ = ZoomState::forPicture(picture_.width(), picture_.height());
    content_ = picture_.size();
    canvas_->setGeometry(area_->contentsRect());
    canvas_->setCursor(kIdleCursor);
    canvas_->show();
    canvas_->raise();
    invalidate();
    // Offsets start at 0, so the bars show the top left; layoutFor does not repaint here because
    // invalidate ran just above.
    layoutFor(content_, true);
    // As the actual-size command posted to the window: it runs once the open has returned.
    const int generation = openGeneration_;
    // A zero timer runs this after open returns. If a later open or close has bumped the
    // generation, the step is skipped.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == openGeneration_ && shown_) actualSize();
    });
    return true;
}

void PictureView::close() {
    ++openGeneration_;
    stopDragging();
    picture_ = QImage();
    shown_ = dragEnabled_ = zoomed_ = false;
    zoom_ = ZoomState();
    drawn_ = content_ = QSize();
    offset_ = QPoint();
    horizontal_->hide();
    vertical_->hide();
    canvas_->hide();
}

void PictureView::zoomIn() {
    int w = 0, h = 0;
    // A false return from the step leaves the view as it is.
    if (desk::zoomIn(zoom_, &w, &h)) applyZoom(QSize(w, h));
}

void PictureView::zoomOut() {
    int w = 0, h = 0;
    if (desk::zoomOut(zoom_, &w, &h)) applyZoom(QSize(w, h));
}

void PictureView::actualSize() {
    int w = 0, h = 0;
    if (desk::actualSize(zoom_, &w, &h)) applyZoom(QSize(w, h));
}

void PictureView::applyZoom(QSize drawn) {
    invalidate();
    offset_ = QPoint();
    // Without a held picture, the step only reports a load failure and keeps the previous sizes.
    if (picture_.isNull()) {
        deskMessageBox(kZoomLoadFailed);
        return;
    }
    zoomed_ = true;
    drawn_ = drawn;
    content_ = drawn;
    layoutFor(content_, true);
}

void PictureView::layoutScrollBars() {
    const QRect view = viewRect();
    // The bars sit beside the view, in their own parent's coordinates.
    const auto place = [&](QScrollBar *bar, const QRect &rect) {
        QWidget *barParent = bar->parentWidget();
        QWidget *areaParent = area_->parentWidget();
        QRect r = rect;
        // A bar with a parent other than the area's parent gets its position carried over through
        // global coordinates. With the same parent, or either parent missing, the rectangle is
        // used as it is.
        if (barParent && areaParent && barParent != areaParent)
            r.moveTopLeft(barParent->mapFromGlobal(areaParent->mapToGlobal(rect.topLeft())));
        bar->setGeometry(r);
    };
    // The vertical bar goes right of the view and the horizontal bar below it, each as long as
    // that side, so the corner stays free.
    place(vertical_, QRect(view.left() + view.width(), view.top(), kScrollBarThickness, view.height()));
    place(horizontal_, QRect(view.left(), view.top() + view.height(), view.width(), kScrollBarThickness));
    // Ranges are recomputed only while a picture is shown, and the current offsets are kept.
    if (shown_) layoutFor(content_, false);
}

void PictureView::layoutFor(QSize content, bool resetPositions) {
    const QRect view = viewRect();
    const ScrollRange across = scrollRange(content.width(), view.width());
    const ScrollRange down = scrollRange(content.height(), view.height());
    if (resetPositions) {
        offset_ = QPoint();
    } else {
        // After a resize the offsets stay where they were, within the new ranges.
        offset_.setX(std::clamp(offset_.x(), 0, std::max(0, across.max)));
        offset_.setY(std::clamp(offset_.y(), 0, std::max(0, down.max)));
    }
    horizontal_->setRange(0, std::max(0, across.max));
    horizontal_->setValue(offset_.x());
    horizontal_->setVisible(across.visible);
    vertical_->setRange(0, std::max(0, down.max));
    vertical_->setValue(offset_.y());
    vertical_->setVisible(down.visible);
    // Only the keep-positions path repaints here; callers that reset positions repaint themselves.
    if (!resetPositions) invalidate();
}

void PictureView::barAction(Qt::Orientation orientation, int action) {
    const std::optional<ScrollCode> code = scrollCodeOf(action);
    if (!code) return;
    QScrollBar *bar = orientation == Qt::Horizontal ? horizontal_ : vertical_;
    scroll(orientation, *code, bar->sliderPosition());
}

void PictureView::scroll(Qt::Orientation orientation, ScrollCode code, int thumb) {
    const bool across = orientation == Qt::Horizontal;
    QScrollBar *bar = across ? horizontal_ : vertical_;
    const QRect view = viewRect();
    // Content 3000 wide in a 1000-wide view gives 2000. A picture smaller than the view gives a
    // negative value, which is passed on as it is.
    const int max = across ? content_.width() - view.width() : content_.height() - view.height();
    // A reference, so the result is written straight into offset_.
    int &offset = across ? offset_.rx() : offset_.ry();
    const std::optional<int> moved = scrolledOffset(code, offset, max, thumb);
    if (moved) {
        offset = *moved;
        invalidate();
    }
    // The bar shows the offset, also when the step was ignored (the bar moves itself first).
    bar->setSliderPosition(offset);
}

void PictureView::mousePress(QPoint at) {
    // Points on the canvas border do not start a drag.
    if (!dragEnabled_ || !canvas_->rect().contains(at, true)) return;
    dragging_ = true;
    last_ = at;
    canvas_->setCursor(kDraggingCursor);
}

void PictureView::mouseMove(QPoint at) {
    if (!dragEnabled_ || !dragging_ || !canvas_->rect().contains(at, true)) return;
    const QSize view = canvas_->size();
    // Both directions from the same last point, so that a slanting move moves both ways.
    const std::optional<int> y = draggedOffset(offset_.y(), last_.y() - at.y(), content_.height(), view.height());
    const std::optional<int> x = draggedOffset(offset_.x(), last_.x() - at.x(), content_.width(), view.width());
    if (y) {
        offset_.setY(*y);
        vertical_->setValue(*y);
    }
    if (x) {
        offset_.setX(*x);
        horizontal_->setValue(*x);
    }
    if (x || y) {
        // last_ moves only when some offset changed, so a move refused both ways is measured again
        // from the old point.
        last_ = at;
        invalidate();
    }
}

void PictureView::mouseRelease(QPoint) { stopDragging(); }

void PictureView::stopDragging() {
    if (!dragging_) return;
    dragging_ = false;
    canvas_->setCursor(kIdleCursor);
}

void PictureView::invalidate() { canvas_->update(); }

void PictureView::paint(QWidget *target, const QRect &dirty) {
    QPainter painter(target);
    QRegion background(dirty);
    if (shown_ && dragEnabled_ && !picture_.isNull()) {
        // The picture sits at minus the offset: offset (200, 100) draws its top left at (-200,
        // -100).
        const QRect placed(-offset_, drawnSize());
        // Smoothing is off, so a zoomed picture is drawn with whole source pixels.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(placed, picture_);
        background -= placed;
    }
    // Only the dirty part outside the picture is filled, because nothing else clears the canvas.
    for (const QRect &rect : background) painter.fillRect(rect, target->palette().window());
}

bool PictureView::eventFilter(QObject *watched, QEvent *event) {
    // The area's moves and resizes refit the canvas and the bars; the event still reaches the
    // area.
    if (watched == area_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        canvas_->setGeometry(area_->contentsRect());
        layoutScrollBars();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zel::desk
