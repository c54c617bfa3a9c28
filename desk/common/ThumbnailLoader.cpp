/*
 * Runs one background pass over a fixed list of picture files. The constructor starts a thread on
 * run. It first posts one Captions event holding a name for every path, then one Thumbnail event
 * for each file that decodes, then a Finished event; every event carries the loader's generation.
 * The destructor sets stop_ and joins, so the loop quits before the next file, and Finished is
 * still posted.
 */
#include "desk/common/ThumbnailLoader.h"

#include <QCoreApplication>
#include <sys/resource.h>
#include <unistd.h>

#include "desk/common/Thumbnail.h"
#include "platform/files/FileSystem.h"
#include "platform/text/CodePage.h"

namespace zel::desk {

namespace {
constexpr int kLoaderNice = 10;
}

// thread_ is declared after paths_, formats_ and stop_, so they are built before the thread starts
// and reads them.
ThumbnailLoader::ThumbnailLoader(QObject *target, int generation, std::vector<std::string> paths,
                                 ImageFormatTable formats)
    : paths_(std::move(paths)), formats_(formats), thread_([this, target, generation] { run(target, generation); }) {}

ThumbnailLoader::~ThumbnailLoader() {
    stop_ = true;
    thread_.join();
}

void ThumbnailLoader::run(QObject *target, int generation) {
    // Decoding is background work: where it competes for a processor, the UI thread wins.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLoaderNice);
    using Kind = ThumbnailLoaderEvent::Kind;
    auto captions = new ThumbnailLoaderEvent(Kind::Captions, generation);
    for (const std::string &path : paths_) {
        const auto found = files::findFile(path);
        // A file that is not found gets an empty caption, which keeps captions aligned with paths
        // by index.
        captions->captions.append(found ? QString::fromStdString(text::acpToUtf8(found->name)) : QString());
    }
    QCoreApplication::postEvent(target, captions);

    for (size_t i = 0; i < paths_.size() && !stop_; ++i) {
        QImage cell = makeThumbnail(paths_[i], imageFormatCode(paths_[i], formats_));
        // Files that do not decode post nothing, so Thumbnail events can skip indices.
        if (cell.isNull()) continue;
        auto event = new ThumbnailLoaderEvent(Kind::Thumbnail, generation);
        event->index = int(i);
        event->thumbnail = std::move(cell);
        QCoreApplication::postEvent(target, event);
    }
    QCoreApplication::postEvent(target, new ThumbnailLoaderEvent(Kind::Finished, generation));
}

}  // namespace zel::desk
