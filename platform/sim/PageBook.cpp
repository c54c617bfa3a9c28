/*
 * Builds a book from a table entry, either generated pages numbered from 1 or the sorted pictures
 * of a folder, and maps a time to the picture under the camera. Each page lies still for pageMs
 * and is then turned over turnMs in turnSteps discrete steps, the last page never turning. Each
 * page owns turnSteps + 1 keys: one for lying still and one per turn step, so equal keys mean
 * equal pictures. A turn is a TurnScene that splits the view at a fold into the old page, its
 * shadow, a hand and the new page.
 */
#include "platform/sim/PageBook.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>

#include "platform/sim/PageScene.h"
#include "platform/sim/SceneImage.h"

namespace zel::sim {

namespace {
constexpr int turnSteps = 1024;  // distinct pictures a turn can show
}

// Both durations are at least 1, so the period that at() divides by is never zero.
PageBook::PageBook(std::vector<std::shared_ptr<const Scene>> pages, int pageMs, int turnMs)
    : pages_(std::move(pages)), pageMs_(std::max(1, pageMs)), turnMs_(std::max(1, turnMs)) {}

std::shared_ptr<const PageBook> PageBook::of(const dev::DeviceEntry &entry, std::ostream &errors) {
    std::vector<std::shared_ptr<const Scene>> pages;
    if (entry.bookPages > 0) {
        for (int n = 1; n <= entry.bookPages; ++n) pages.push_back(std::make_shared<PageScene>(n));
    } else if (!entry.bookFolder.empty()) {
        std::vector<std::filesystem::path> files;
        std::error_code e;
        // With an error code, a folder that cannot be read yields no files and is reported as
        // empty below.
        for (const auto &item : std::filesystem::directory_iterator(entry.bookFolder, e)) {
            std::string ext = item.path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            if (item.is_regular_file(e) && (ext == ".jpg" || ext == ".jpeg" || ext == ".bmp"))
                files.push_back(item.path());
        }
        // Sorted paths give the page order.
        std::sort(files.begin(), files.end());
        for (const auto &file : files) {
            std::string why;
            auto image = SceneImage::load(file.string(), &why);
            // A single undecodable picture skips the whole device.
            if (!image) {
                errors << "[" << entry.section << "] book: cannot use \"" << file.string() << "\": " << why
                       << "; device skipped\n";
                return nullptr;
            }
            pages.push_back(imageScene(std::move(*image)));
        }
        if (pages.empty()) {
            errors << "[" << entry.section << "] book: no .jpg/.jpeg/.bmp picture in \"" << entry.bookFolder
                   << "\"; device skipped\n";
            return nullptr;
        }
    } else {
        return nullptr;
    }
    return std::make_shared<PageBook>(std::move(pages), entry.pageMs, entry.turnMs);
}

// With pageMs 3000 and turnMs 1000 the period is 4000: at 3500 ms page 0 is turning, step 500 ×
// 1024 / 1000 = 512, progress 0.5005, key 1 + 512 = 513.
PageBook::Moment PageBook::at(int64_t ms) const {
    const int64_t period = int64_t(pageMs_) + turnMs_;
    const int64_t last = int64_t(pages_.size()) - 1;
    // Before the first frame this gives page 0, and after the last turn it stays on the last page.
    const int64_t page = std::clamp<int64_t>(ms / period, 0, last);
    const int64_t into = ms - page * period;
    if (page == last || into < pageMs_)
        return {uint64_t(page) * (turnSteps + 1), int(page), false, pages_[size_t(page)]};
    // into - pageMs stays below turnMs, so step lies in 0..turnSteps - 1.
    const int step = int((into - pageMs_) * turnSteps / turnMs_);
    // The half step keeps progress strictly between 0 and 1.
    const float progress = (float(step) + 0.5f) / float(turnSteps);
    return {uint64_t(page) * (turnSteps + 1) + 1 + uint64_t(step), int(page), true,
            std::make_shared<TurnScene>(pages_[size_t(page)], pages_[size_t(page) + 1], progress)};
}

const Scene *TurnScene::plainPage(float u, float v) const {
    // The fold runs from the right edge at progress 0 to the left edge at 1.
    const float fold = 1.0f - progress_;
    // The hand: a skin-coloured palm at the fold, a little higher or lower as it moves, and
    // the arm from it to the right edge.
    const float hv = 0.55f + 0.08f * std::sin(progress_ * 9.0f);
    const float du = (u - fold) / 0.10f, dv = (v - hv) / 0.13f;
    // The palm is an ellipse 0.10 wide and 0.13 high at the fold; the arm is a band 0.14 high
    // sloping downwards to the right.
    if (du * du + dv * dv <= 1.0f || (u > fold && std::abs(v - hv - 0.05f * (u - fold)) < 0.07f)) return nullptr;
    if (u >= fold) return to_.get();
    return u > fold - 0.04f ? nullptr : from_.get();  // the turning leaf's shadow left of the fold
}

Rgb TurnScene::reflectance(float u, float v) const {
    if (const Scene *page = plainPage(u, v)) return page->reflectance(u, v);
    // The shadow band: the old page at 60 % reflectance.
    if (u < 1.0f - progress_ && u > 1.0f - progress_ - 0.04f) {
        Rgb r = from_->reflectance(u, v);
        for (float &c : r) c *= 0.6f;
        return r;
    }
    return {0.78f, 0.55f, 0.45f};  // skin
}

}  // namespace zel::sim
