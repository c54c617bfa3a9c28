#pragma once
// The main window's thumbnail list (202): the pictures of the save folder, listed once at
// start-up with the desktop format table, and every picture stored since, decoded by the
// format choice it was stored with. Nothing is ever removed. Activating an item (double
// click or Enter) asks for the picture to be opened.
#include <QString>
#include <string>

#include "desk/common/CThumbListCtrl.h"

namespace zel::desk {

class DeskImageList : public CThumbListCtrl {
    Q_OBJECT
public:
    static constexpr int kListId = 202;

    explicit DeskImageList(QWidget *parent = nullptr);

    // Lists the save folder (ending in a separator) and starts the loader: the only fill.
    void fill(const std::string &saveFolder);
    // A picture just stored at path; formatChoice 0 = JPEG, 1 = BMP picks its decoder. The
    // caption is the file name. A path already listed (a file stored again under the same
    // name) keeps its one entry, with the new picture's thumbnail.
    void add(const std::string &path, int formatChoice);

signals:
    // An item was activated: its caption, which joined to the save folder gives the path.
    void pictureActivated(const QString &name);
};

}  // namespace zel::desk
