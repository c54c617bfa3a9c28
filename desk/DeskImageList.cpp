#include "desk/DeskImageList.h"

#include "desk/common/ImageFormat.h"

namespace zel::desk {

DeskImageList::DeskImageList(QWidget *parent) : CThumbListCtrl(ImageListOptions::desktop(), parent) {
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { emit pictureActivated(item->text()); });
}

void DeskImageList::fill(const std::string &saveFolder) { fillFromFolder(saveFolder); }

void DeskImageList::add(const std::string &path, int formatChoice) {
    const size_t cut = path.find_last_of("\\/");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    const int format = formatChoice == 1 ? kFormatBmp : kFormatJpeg;
    // Names are stamped to the second, so a second picture within the same second replaces
    // the file: its entry shows the new picture instead of a second entry appearing.
    if (const int listed = indexOf(path); listed >= 0) refreshPicture(listed, format);
    else addPicture(path, QString::fromStdString(name), format);
}

}  // namespace zel::desk
