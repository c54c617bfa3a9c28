#pragma once
// The words on a page picture, read with the Tesseract text recogniser and the language data
// of the distribution ("chi_sim+eng": simplified Chinese and English), as boxes in the
// picture's pixels for the PDF's invisible text layer.
//
// Reading a page takes seconds: callers with a user interface run it on a worker thread
// (an object is used by one thread at a time; each thread may have its own).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pages/TextWord.h"

namespace zel::pages {

class OcrText {
public:
    static constexpr const char *kDefaultLanguages = "chi_sim+eng";

    // Loads the languages' data ("eng", "chi_sim+eng"); ready() tells whether that worked,
    // error() why not. Only names of letters, digits and '_' joined by '+' are taken, so that
    // a language given on a command line never names a file elsewhere.
    explicit OcrText(const std::string &languages = kDefaultLanguages);
    ~OcrText();
    OcrText(const OcrText &) = delete;
    OcrText &operator=(const OcrText &) = delete;

    bool ready() const { return engine_ != nullptr; }
    const std::string &error() const { return error_; }

    // The words of a JPEG picture (a file's host path, or the bytes), the resolution helping
    // the recogniser judge letter sizes; nothing with error() set when it cannot be read.
    std::optional<std::vector<TextWord>> read(const std::string &jpegPath, int dotsPerInch);
    std::optional<std::vector<TextWord>> read(std::span<const uint8_t> jpeg, int dotsPerInch);

    // Whether text is a list of language names the recogniser may be given.
    static bool validLanguages(const std::string &languages);

private:
    struct Engine;
    std::optional<std::vector<TextWord>> recognise(void *picture, int dotsPerInch);

    std::unique_ptr<Engine> engine_;
    std::string error_;
};

}  // namespace zel::pages
