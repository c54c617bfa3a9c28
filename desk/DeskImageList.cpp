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
    addPicture(path, QString::fromStdString(name), formatChoice == 1 ? kFormatBmp : kFormatJpeg);
}

}  // namespace zel::desk
