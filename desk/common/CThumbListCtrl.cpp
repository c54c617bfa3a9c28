#include "desk/common/CThumbListCtrl.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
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

// Lower case of the ASCII letters only, so that multi-byte characters stay intact.
std::string asciiLower(std::string text) {
    for (char &c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The cell shown until a thumbnail arrives, and for files that get none.
const QIcon &blankCell() {
    static const QIcon icon = [] {
        QPixmap pixmap(kThumbnailWidth, kThumbnailHeight);
        pixmap.fill(Qt::white);
        return QIcon(pixmap);
    }();
    return icon;
}

}  // namespace

CThumbListCtrl::CThumbListCtrl(const ImageListOptions &options, QWidget *parent) : QListWidget(parent), options_(options) {
    setProperty("zelId", options_.controlId);
    setViewMode(QListView::IconMode);
    setIconSize(QSize(kThumbnailWidth, kThumbnailHeight));
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(options_.dragReorder);
    setAcceptDrops(options_.dragReorder);
    setDragDropMode(options_.dragReorder ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

CThumbListCtrl::~CThumbListCtrl() { stopLoader(); }

void CThumbListCtrl::fillFromFolder(const std::string &folder) {
    stopLoader();
    files_.clear();
    const files::FindResult found = files::findFiles(folder + "*.*");
    for (const files::FindData &entry : found.entries) {
        if (entry.name == "." || entry.name == ".." || entry.directory) continue;
        const std::string path = folder + entry.name;
        if (imageFormatCode(path, options_.formats) != kFormatNone) files_.push_back(asciiLower(path));
    }
    startLoader();
}

void CThumbListCtrl::addPicture(const std::string &path, const QString &caption, int formatCode) {
    files_.push_back(path);
    setUpdatesEnabled(false);
    addItem(new QListWidgetItem(blankCell(), caption));
    setUpdatesEnabled(true);
    const int index = int(files_.size()) - 1;
    setThumbnail(index, makeThumbnail(path, formatCode < 0 ? imageFormatCode(path, options_.formats) : formatCode));
    viewport()->update();
}

bool CThumbListCtrl::moveEntry(int from, int to) {
    if (!desk::moveEntry(files_, from, to)) return false;
    startLoader();  // replaces a running loader, whose results would land at the old places
    return true;
}

void CThumbListCtrl::startLoader() {
    stopLoader();
    ++generation_;
    setUpdatesEnabled(false);
    clear();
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
        ++generation_;
    }
}

bool CThumbListCtrl::event(QEvent *e) {
    if (e->type() != ThumbnailLoaderEvent::eventType()) return QListWidget::event(e);
    const auto *loaded = static_cast<ThumbnailLoaderEvent *>(e);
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
    if (!dragged) return;
    dragIndex_ = row(dragged);
    auto *drag = new QDrag(this);
    drag->setMimeData(model()->mimeData(selectedIndexes()));
    drag->setPixmap(dragged->icon().pixmap(iconSize()));
    drag->setHotSpot(QPoint(-10, -14));  // the image follows below right of the cursor
    setDropIndex(-1);
    drag->exec(Qt::MoveAction);
    setDropIndex(-1);
}

void CThumbListCtrl::dragEnterEvent(QDragEnterEvent *e) {
    if (e->source() != this) return e->ignore();
    e->acceptProposedAction();
}

void CThumbListCtrl::dragMoveEvent(QDragMoveEvent *e) {
    if (e->source() != this) return e->ignore();
    setDropIndex(indexAt(e->position().toPoint()).row());
    e->acceptProposedAction();
}

void CThumbListCtrl::dragLeaveEvent(QDragLeaveEvent *e) {
    setDropIndex(-1);
    e->accept();
}

void CThumbListCtrl::dropEvent(QDropEvent *e) {
    if (e->source() != this) return e->ignore();
    const int to = indexAt(e->position().toPoint()).row();
    setDropIndex(-1);
    e->acceptProposedAction();
    moveEntry(dragIndex_, to);
}

void CThumbListCtrl::setDropIndex(int index) {
    if (index == dropIndex_) return;
    dropIndex_ = index;
    viewport()->update();
}

void CThumbListCtrl::paintEvent(QPaintEvent *e) {
    QListWidget::paintEvent(e);
    if (dropIndex_ < 0 || dropIndex_ >= count()) return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().highlight().color(), 2));
    painter.drawRect(visualRect(model()->index(dropIndex_, 0)).adjusted(1, 1, -1, -1));
}

}  // namespace zel::desk
