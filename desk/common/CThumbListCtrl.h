#pragma once
// The image list panel: the thumbnail list view with the file list behind it. Item i shows
// thumbnail i (100 x 120) and a caption; the file list holds the full paths in delivery
// order. A loader thread rebuilds captions and thumbnails; pictures added meanwhile get
// their thumbnail at once on the UI thread. In the capture dialog's form, entries are
// reordered by dragging one onto another: the drag stays inside the list (the list holds the
// mouse while it runs), highlights the item under the cursor and shows the "not allowed"
// cursor outside the list; dropping on an item moves the dragged entry to its place.
#include <QListWidget>
#include <memory>
#include <string>
#include <vector>

#include "desk/common/ImageFormat.h"

namespace zel::desk {

class ThumbnailLoader;

struct ImageListOptions {
    int controlId = 223;
    ImageFormatTable formats = ImageFormatTable::Control;
    bool dragReorder = true;

    // The capture dialog's panel (list 223, drag-and-drop) and the desktop program's
    // (list 202, the desktop format table, no drags).
    static ImageListOptions captureDialog() { return {}; }
    static ImageListOptions desktop() { return {202, ImageFormatTable::Desktop, false}; }
};

class CThumbListCtrl : public QListWidget {
    Q_OBJECT
public:
    explicit CThumbListCtrl(const ImageListOptions &options = {}, QWidget *parent = nullptr);
    ~CThumbListCtrl() override;

    const ImageListOptions &options() const { return options_; }
    // The full paths, in order (system code page).
    const std::vector<std::string> &files() const { return files_; }

    // Lists the folder ("D:\Photos\", ending in a separator) with "*.*": every file with a
    // picture extension, its full path in lower case, in listing order; then starts a loader.
    void fillFromFolder(const std::string &folder);
    // Appends the path with its caption and makes its thumbnail here and now, with the
    // decoder of formatCode (-1: the code of the path's extension).
    void addPicture(const std::string &path, const QString &caption, int formatCode = -1);
    // The entry of path, -1 when none: Windows-form paths match without regard to the case
    // of their letters (as the file layer finds files), host paths exactly.
    int indexOf(const std::string &path) const;
    // Makes entry index's thumbnail anew from its file (which was replaced), with the
    // decoder of formatCode (-1: the code of the path's extension).
    void refreshPicture(int index, int formatCode = -1);
    // Moves entry from onto the place of entry to and rebuilds the list; false (nothing
    // changes) when to is -1 or out of range.
    bool moveEntry(int from, int to);
    // Stops a running loader and rebuilds every caption and thumbnail in a new one.
    void startLoader();
    // Stops a running loader and empties the list.
    void clearFiles();

    // True from starting a loader until its last result has been shown.
    bool isLoading() const { return loading_; }
    bool isDragging() const { return dragging_; }
    // The item highlighted as the drop target during a drag, -1 for none.
    int dropIndex() const { return dropIndex_; }

signals:
    void loadingFinished();

protected:
    bool event(QEvent *e) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void setThumbnail(int index, const QImage &cell);
    void setDropIndex(int index);
    void stopLoader();

    ImageListOptions options_;
    std::vector<std::string> files_;
    std::unique_ptr<ThumbnailLoader> loader_;
    int generation_ = 0;
    bool loading_ = false;
    bool dragging_ = false;
    int dragIndex_ = -1;
    std::unique_ptr<QWidget> dragImage_;  // the dragged item's picture, below right of the cursor
    int dropIndex_ = -1;
};

}  // namespace zel::desk
