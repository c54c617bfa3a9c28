/*
 * Splits device-table INI text into sections in file order, each with its key and value pairs in
 * order, trimming blanks around names, keys and values.
 */
#include "platform/devices/TableIni.h"

namespace zel::dev {

namespace {
std::string_view trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

std::vector<TableIniSection> parseTableIni(std::string_view text) {
    std::vector<TableIniSection> sections;
    // The byte-order mark is dropped only at the very start of the text.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // UTF-8 byte-order mark
    int lineNo = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // A last line without a newline is still read, and trim removes '\r', so CRLF text parses
        // the same.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A header without ']' is ignored, so the keys after it go to the previous section.
            if (close == std::string_view::npos) continue;
            // Any text after ']' on the header line is dropped.
            sections.push_back({std::string(trim(line.substr(1, close - 1))), lineNo, {}});
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos || sections.empty()) continue;
        // Splits at the first '=', so "a=b=c" gives key a and value b=c; an empty key is kept.
        sections.back().keys.emplace_back(std::string(trim(line.substr(0, eq))), std::string(trim(line.substr(eq + 1))));
    }
    return sections;
}

}  // namespace zel::dev
