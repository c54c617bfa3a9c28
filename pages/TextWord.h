#pragma once
// A recognised word on a page picture: its text (UTF-8) and its box in the picture's pixels,
// origin at the top left. A text recogniser hands these to the PDF writer, which lays them
// invisibly over the picture so that the page can be searched and copied.
#include <string>

namespace zel::pages {

struct TextWord {
    std::string text;
    double left = 0, top = 0, width = 0, height = 0;
};

}  // namespace zel::pages
