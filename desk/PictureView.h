#pragma once
// The picture viewer of the main window: a stored picture shown in the picture area (205)
// with the scroll bars 203 (horizontal) and 204 (vertical) at its right and bottom edges.
// Opening shows the picture at its own size; zoom steps follow ZoomSteps; the bars and a
// left-button drag move the picture; every paint draws straight from the decoded picture
// without erasing first, so scrolling and dragging do not flicker.
#include <QImage>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include "desk/ScrollRules.h"
#include "desk/ZoomSteps.h"

class QScrollBar;
class QWidget;

namespace zel::desk {

class PictureView : public QObject {
    Q_OBJECT
public:
    static constexpr int kScrollBarThickness = 18;
    static constexpr char kSelectPicture[] = "Please Select a picture file";
    static constexpr char kSelectBmpJpg[] = "Please Select a .bmp or .jpg file";
    static constexpr char kLoadFailed[] = "Load Image Failed";
    static constexpr char kZoomLoadFailed[] = "Load Image Failed!";

    // The bars are siblings of the picture area (children of the main window).
    PictureView(QWidget *pictureArea, QScrollBar *horizontal, QScrollBar *vertical);
    ~PictureView() override;

    // Shows the picture at path (Windows form or host path; ".bmp"/".BMP" decoded as BMP,
    // ".jpg"/".JPG" as JPEG). False with a message when the path is empty, of another type
    // or cannot be decoded; the previous picture is gone either way. Then runs the
    // actual-size step from the event loop, as the command posted to the window would.
    bool open(const QString &path);
    // Discards the picture, hides the bars and gives the area back to the live preview.
    void close();

    void zoomIn();
    void zoomOut();
    void actualSize();
    bool zoomInBlocked() const { return zoom_.zoomInBlocked; }
    bool zoomOutBlocked() const { return zoom_.zoomOutBlocked; }

    bool pictureShown() const { return shown_; }
    bool zoomed() const { return zoomed_; }
    QSize ownSize() const { return picture_.size(); }
    QSize drawnSize() const { return zoomed_ ? drawn_ : picture_.size(); }
    QSize contentSize() const { return content_; }
    QPoint scrollOffset() const { return offset_; }
    bool dragging() const { return dragging_; }
    // The view rectangle: the picture area's inside, in its parent's coordinates.
    QRect viewRect() const;
    // The widget that draws the picture and takes the mouse (covers the view).
    QWidget *canvas() const;

    // One scroll message for a bar; what the bars' own actions run.
    void scroll(Qt::Orientation orientation, ScrollCode code, int thumb = 0);
    // Places the bars at the view's edges and recomputes their ranges; the picture area
    // runs it itself when it is moved or resized.
    void layoutScrollBars();
    // Ends a drag (focus lost).
    void stopDragging();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Canvas;
    friend class Canvas;

    void barAction(Qt::Orientation orientation, int action);
    void applyZoom(QSize drawn);
    void layoutFor(QSize content, bool resetPositions);
    void paint(QWidget *target, const QRect &dirty);
    void mousePress(QPoint at);
    void mouseMove(QPoint at);
    void mouseRelease(QPoint at);
    void invalidate();

    QWidget *area_;
    QScrollBar *horizontal_;
    QScrollBar *vertical_;
    Canvas *canvas_ = nullptr;

    QImage picture_;
    bool shown_ = false;
    bool dragEnabled_ = false;
    bool zoomed_ = false;
    ZoomState zoom_;
    QSize drawn_;
    QSize content_;
    QPoint offset_;
    bool dragging_ = false;
    QPoint last_;
    int openGeneration_ = 0;
};

}  // namespace zel::desk
