/*
 * Shows picture files as a wrapping grid of thumbnails. A fill or a reorder rebuilds one blank
 * item per file and starts a ThumbnailLoader, whose results arrive as events stamped with a
 * generation. generation_ moves on whenever a loader stops or starts, so late events from an old
 * loader fall away. files_ and the items share indexes. Drag reordering is done by hand: startDrag
 * grabs the mouse, moves and the release track a drop cell outlined in paintEvent, and the release
 * moves the file and reloads.
 */
#include "desk/common/CThumbListCtrl.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cctype>

#include "desk/common/MoveEntry.h"
#include "desk/common/Thumbnail.h"
#include "desk/common/ThumbnailGeometry.h"
#include "desk/common/ThumbnailLoader.h"
#include "platform/files/FileSystem.h"

namespace zel::desk {

namespace {

// Lower case of the ASCII letters only, so that multi-byte characters stay intact. Host
// paths (starting with "/") keep their case: the file layer takes them literally.
std::string asciiLower(std::string text) {
    // C:\Pics\A.JPG becomes c:\pics\a.jpg; /data/A.JPG stays as it is.
    if (!text.empty() && text.front() == '/') return text;
    for (char &c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The cell shown until a thumbnail arrives, and for files that get none.
const QIcon &blankCell() {
    // Built once on first use and shared by every blank item.
    static const QIcon icon = [] {
        QPixmap pixmap(kThumbnailWidth, kThumbnailHeight);
        pixmap.fill(Qt::white);
        return QIcon(pixmap);
    }();
    return icon;
}

// Where the drag image sits relative to the cursor.
constexpr QPoint kDragImageOffset(10, 14);

}  // namespace

CThumbListCtrl::CThumbListCtrl(const ImageListOptions &options, QWidget *parent)
    : QListWidget(parent), options_(options) {
    setProperty("zelId", options_.controlId);
    setViewMode(QListView::IconMode);
    setIconSize(QSize(kThumbnailWidth, kThumbnailHeight));
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view recognises the drag gesture and calls startDrag; the drag itself is ours.
    setDragEnabled(options_.dragReorder);
    setDragDropMode(options_.dragReorder ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

CThumbListCtrl::~CThumbListCtrl() {
    // Releases the mouse, which a control destroyed mid-drag would otherwise keep grabbed.
    if (dragging_) viewport()->releaseMouse();
    stopLoader();
}

void CThumbListCtrl::fillFromFolder(const std::string &folder) {
    stopLoader();
    files_.clear();
    // folder must end in a separator, since names are appended to it directly.
    const files::FindResult found = files::findFiles(folder + "*.*");
    for (const files::FindData &entry : found.entries) {
        if (entry.name == "." || entry.name == ".." || entry.directory) continue;
        const std::string path = folder + entry.name;
        // Files whose format code is kFormatNone for the allowed formats are left out, and the
        // stored paths have their ASCII letters lowered.
        if (imageFormatCode(path, options_.formats) != kFormatNone) files_.push_back(asciiLower(path));
    }
    startLoader();
}

void CThumbListCtrl::addPicture(const std::string &path, const QString &caption, int formatCode) {
    // The new file gets its thumbnail at once on the UI thread rather than through the loader.
    files_.push_back(path);
    setUpdatesEnabled(false);
    addItem(new QListWidgetItem(blankCell(), caption));
    setUpdatesEnabled(true);
    refreshPicture(int(files_.size()) - 1, formatCode);
}

int CThumbListCtrl::indexOf(const std::string &path) const {
    const std::string key = asciiLower(path);
    // Both sides are lowered, so the match ignores ASCII case except for host paths.
    for (size_t i = 0; i < files_.size(); ++i)
        if (asciiLower(files_[i]) == key) return int(i);
    return -1;
}

void CThumbListCtrl::refreshPicture(int index, int formatCode) {
    if (index < 0 || size_t(index) >= files_.size()) return;
    const std::string &path = files_[size_t(index)];
    const QImage cell = makeThumbnail(path, formatCode < 0 ? imageFormatCode(path, options_.formats) : formatCode);
    // A file that yields no thumbnail shows the blank cell, because setThumbnail ignores a null
    // image.
    if (cell.isNull() && index < count()) item(index)->setIcon(blankCell());  // not the old picture
    setThumbnail(index, cell);
    viewport()->update();
}

bool CThumbListCtrl::moveEntry(int from, int to) {
    if (!desk::moveEntry(files_, from, to)) return false;
    startLoader();  // replaces a running loader, whose results would land at the old places
    return true;
}

void CThumbListCtrl::startLoader() {
    stopLoader();
    // The fresh generation makes every event of earlier loaders stale.
    ++generation_;
    setUpdatesEnabled(false);
    clear();
    // Items start blank and without captions; the loader's Captions event fills in the text.
    for (size_t i = 0; i < files_.size(); ++i) addItem(new QListWidgetItem(blankCell(), QString()));
    setUpdatesEnabled(true);
    loading_ = true;
    loader_ = std::make_unique<ThumbnailLoader>(this, generation_, files_, options_.formats);
}

void CThumbListCtrl::clearFiles() {
    stopLoader();
    files_.clear();
    clear();
}

void CThumbListCtrl::stopLoader() {
    loader_.reset();  // joins; anything it posted carries an old generation once a new one starts
    if (loading_) {
        loading_ = false;
        // Only a loader that had not finished can leave events that must be discarded, so only
        // then does the generation move on.
        ++generation_;
    }
}

bool CThumbListCtrl::event(QEvent *e) {
    if (e->type() != ThumbnailLoaderEvent::eventType()) return QListWidget::event(e);
    const auto *loaded = static_cast<ThumbnailLoaderEvent *>(e);
    // Events from a stopped or replaced loader are swallowed unused.
    if (loaded->generation() != generation_) return true;
    switch (loaded->kind()) {
    case ThumbnailLoaderEvent::Kind::Captions: {
        setUpdatesEnabled(false);
        const int n = std::min<int>(loaded->captions.size(), count());
        for (int i = 0; i < n; ++i) item(i)->setText(loaded->captions[i]);
        setUpdatesEnabled(true);
        break;
    }
    case ThumbnailLoaderEvent::Kind::Thumbnail: setThumbnail(loaded->index, loaded->thumbnail); break;
    case ThumbnailLoaderEvent::Kind::Finished:
        loading_ = false;
        // Resetting here joins a loader that has posted its last event.
        loader_.reset();
        viewport()->update();
        emit loadingFinished();
        break;
    }
    return true;
}

void CThumbListCtrl::setThumbnail(int index, const QImage &cell) {
    if (cell.isNull() || index < 0 || index >= count()) return;
    item(index)->setIcon(QIcon(QPixmap::fromImage(cell)));
}

void CThumbListCtrl::startDrag(Qt::DropActions) {
    QListWidgetItem *dragged = currentItem();
    if (!dragged || !options_.dragReorder) return;
    dragIndex_ = row(dragged);
    dragging_ = true;
    setDropIndex(-1);
    // A frameless tool-tip label follows the cursor as the drag image and lets mouse events pass
    // through to the list.
    auto image = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    image->setPixmap(dragged->icon().pixmap(iconSize()));
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->move(QCursor::pos() + kDragImageOffset);
    image->show();
    dragImage_ = std::move(image);
    // Grabbing the viewport's mouse keeps moves and the release coming here, even outside the
    // control.
    viewport()->grabMouse();
}

void CThumbListCtrl::mouseMoveEvent(QMouseEvent *e) {
    if (!dragging_) return QListWidget::mouseMoveEvent(e);
    const QPoint point = e->position().toPoint();
    if (dragImage_) dragImage_->move(e->globalPosition().toPoint() + kDragImageOffset);
    if (viewport()->rect().contains(point)) {
        viewport()->setCursor(Qt::ArrowCursor);
        // A point over empty space gives row -1, which clears the outline.
        setDropIndex(indexAt(point).row());
    } else {
        viewport()->setCursor(Qt::ForbiddenCursor);
        setDropIndex(-1);
    }
}

void CThumbListCtrl::mouseReleaseEvent(QMouseEvent *e) {
    if (!dragging_) return QListWidget::mouseReleaseEvent(e);
    viewport()->releaseMouse();
    viewport()->unsetCursor();
    dragging_ = false;
    dragImage_.reset();
    setDropIndex(-1);
    const QPoint point = e->position().toPoint();
    // Released outside the viewport, the drag ends with no move. Released over empty space inside
    // it, the target row is -1.
    if (viewport()->rect().contains(point)) moveEntry(dragIndex_, indexAt(point).row());
}

void CThumbListCtrl::setDropIndex(int index) {
    // Repaints only when the outlined cell changes.
    if (index == dropIndex_) return;
    dropIndex_ = index;
    viewport()->update();
}

void CThumbListCtrl::paintEvent(QPaintEvent *e) {
    QListWidget::paintEvent(e);
    if (dropIndex_ < 0 || dropIndex_ >= count()) return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().highlight().color(), 2));
    // The outline is drawn over the finished list, one pixel inside the cell, with a 2-pixel pen
    // in the highlight colour.
    painter.drawRect(visualRect(model()->index(dropIndex_, 0)).adjusted(1, 1, -1, -1));
}

}  // namespace zel::desk
