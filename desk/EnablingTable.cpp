/*
 * Builds the enable and gray change lists from two fixed id tables. previewItems follow the
 * preview state in every mode. zoomItems change only outside Stopped, and the preview start items
 * get the inverse of previewing. Start-up uses its own fixed list.
 */
#include "desk/EnablingTable.h"

#include "desk/DeskIds.h"

namespace zel::desk {

namespace {

// The items every mode sets: on while previewing, off otherwise.
constexpr int previewItems[] = {ids::captureButton, ids::lockButton, ids::stopPreview,   ids::captureOne,
                                ids::startTimed,    ids::stopTimed,  ids::lockBox,       ids::unlockBox,
                                ids::rotateRight,   ids::rotateLeft, ids::videoSettings, ids::startRecording,
                                ids::stopRecording};
// The picture zoom items: off while previewing, on while viewing, untouched when stopped.
constexpr int zoomItems[] = {ids::zoomInButton,  ids::zoomOutButton,  ids::actualSizeButton,
                             ids::zoomInPicture, ids::zoomOutPicture, ids::actualSizePicture};

}  // namespace

std::vector<std::pair<int, bool>> enablingFor(WindowMode mode) {
    const bool previewing = mode == WindowMode::Previewing;
    std::vector<std::pair<int, bool>> changes{{ids::previewButton, !previewing}, {ids::startPreview, !previewing}};
    for (int id : previewItems) changes.emplace_back(id, previewing);
    // Stopped adds no zoom pairs, so after Viewing then Stopped the zoom items stay on, as Viewing
    // set them.
    if (mode != WindowMode::Stopped)
        for (int id : zoomItems) changes.emplace_back(id, mode == WindowMode::Viewing);
    return changes;
}

std::vector<std::pair<int, bool>> startupEnabling() {
    // Only these ids change at start-up. The preview items keep their resource state, and
    // recording is set on.
    return {{ids::previewButton, false},    {ids::zoomInButton, false},      {ids::zoomOutButton, false},
            {ids::actualSizeButton, false}, {ids::startPreview, false},      {ids::zoomInPicture, false},
            {ids::zoomOutPicture, false},   {ids::actualSizePicture, false}, {ids::startRecording, true},
            {ids::stopRecording, true}};
}

}  // namespace zel::desk
