/*
 * Wraps a Tesseract engine for word recognition. The constructor checks the language list and
 * initialises the engine; on failure it keeps an error message and no engine. Each read loads a
 * picture with Leptonica from a path or from memory. recognise runs the engine and collects the
 * non-empty words with their pixel boxes, then clears the engine after each picture.
 */
#include "pages/OcrText.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

namespace zel::pages {

// Keeps the Tesseract types out of the header; engine_ is set only after Init succeeds.
struct OcrText::Engine {
    tesseract::TessBaseAPI api;
};

bool OcrText::validLanguages(const std::string &languages) {
    // Languages are word characters joined by single plus signs: eng and chi_sim+eng pass, while
    // an empty string, +eng, eng+ and eng++chi_sim fail.
    if (languages.empty() || languages.front() == '+' || languages.back() == '+') return false;
    for (size_t i = 0; i < languages.size(); ++i) {
        const char c = languages[i];
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        // languages[i - 1] is in range for a plus sign, because the first character is already
        // known not to be one.
        if (!word && !(c == '+' && languages[i - 1] != '+')) return false;
    }
    return true;
}

OcrText::OcrText(const std::string &languages) {
    if (!validLanguages(languages)) {
        error_ = "not a list of text languages: '" + languages + "' (say eng, chi_sim or chi_sim+eng)";
        return;
    }
    auto engine = std::make_unique<Engine>();
    // The distribution's data folder; TESSDATA_PREFIX overrides it as the recogniser documents.
    if (engine->api.Init(nullptr, languages.c_str(), tesseract::OEM_DEFAULT) != 0) {
        error_ = "the text languages " + languages +
                 " are not installed (Debian packages tesseract-ocr-eng, tesseract-ocr-chi-sim)";
        return;
    }
    engine_ = std::move(engine);
}

OcrText::~OcrText() {
    // End is called only for an engine that was initialised.
    if (engine_) engine_->api.End();
}

std::optional<std::vector<TextWord>> OcrText::read(const std::string &jpegPath, int dotsPerInch) {
    // No engine means construction failed, and error_ still holds that reason.
    if (!engine_) return std::nullopt;
    Pix *picture = pixRead(jpegPath.c_str());
    if (!picture) {
        error_ = "cannot read the picture " + jpegPath;
        return std::nullopt;
    }
    auto words = recognise(picture, dotsPerInch);
    // The Pix is destroyed whatever recognise returns; recognise has already cleared the engine's
    // hold on it.
    pixDestroy(&picture);
    return words;
}

std::optional<std::vector<TextWord>> OcrText::read(std::span<const uint8_t> jpeg, int dotsPerInch) {
    if (!engine_) return std::nullopt;
    Pix *picture = pixReadMem(jpeg.data(), jpeg.size());
    if (!picture) {
        error_ = "cannot read the picture";
        return std::nullopt;
    }
    auto words = recognise(picture, dotsPerInch);
    pixDestroy(&picture);
    return words;
}

std::optional<std::vector<TextWord>> OcrText::recognise(void *picture, int dotsPerInch) {
    tesseract::TessBaseAPI &api = engine_->api;
    api.SetImage(static_cast<Pix *>(picture));
    // A zero or negative density sets no resolution.
    if (dotsPerInch > 0) api.SetSourceResolution(dotsPerInch);
    if (api.Recognize(nullptr) != 0) {
        error_ = "the text recogniser failed on the picture";
        // Clear drops the picture and the partial results, so the next picture starts fresh.
        api.Clear();
        return std::nullopt;
    }
    std::vector<TextWord> words;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    // The empty check keeps the loop from reading a word out of an empty result.
    if (it && !it->Empty(tesseract::RIL_WORD)) {
        do {
            const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
            int left = 0, top = 0, right = 0, bottom = 0;
            // Words with no text or no box are skipped; continue in a do-while still reaches the
            // Next call in the condition.
            if (!text || !*text.get() || !it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom)) continue;
            // The box becomes left, top, width and height: a box from 10..50 across and 20..35
            // down gives width 40 and height 15.
            words.push_back({text.get(), double(left), double(top), double(right - left), double(bottom - top)});
        } while (it->Next(tesseract::RIL_WORD));
    }
    api.Clear();
    return words;
}

}  // namespace zel::pages
