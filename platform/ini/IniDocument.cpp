/*
 * Parses INI text into a list of lines, each keeping its text apart from the exact ending it had,
 * and rebuilds the text from that list, so lines that were not touched come back byte for byte.
 * Lookups rescan the lines on every call. find takes a section's header and the lines up to the
 * next header, findKey searches those lines, and the helpers decide whether a line is a header, an
 * entry or neither. Changes edit, insert or erase whole lines in place, and inserted lines take
 * the ending found on the first line of the parsed text.
 */
#include "platform/ini/IniDocument.h"

#include "platform/files/NameMatch.h"

namespace zel::ini {

namespace {

// Only spaces and tabs are stripped, and an all-blank string gives an empty view; for example "  a
// b\t" gives "a b".
std::string_view trim(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The name of a section header line; nullopt for other lines.
std::optional<std::string_view> headerName(std::string_view line) {
    // Text after the first ']' is dropped, so "[ Main ] x" names "Main"; a header with no ']'
    // takes the rest of the line as its name.
    line = trim(line);
    if (line.empty() || line[0] != '[') return std::nullopt;
    line.remove_prefix(1);
    return trim(line.substr(0, line.find(']')));
}

struct Entry {
    std::string_view key, value;
};

// The key and value of a "key=value" line; nullopt for other lines.
std::optional<Entry> entryOf(std::string_view line) {
    // Comments and header lines are never entries, even when they hold '='. The key ends at the
    // first '=', so "a = b=c" gives key "a" and value "b=c".
    line = trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '[') return std::nullopt;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = trim(line.substr(0, eq));
    if (key.empty()) return std::nullopt;
    return Entry{key, trim(line.substr(eq + 1))};
}

// A value wholly inside one pair of quotes loses them.
std::string unquoted(std::string_view v) {
    // "\"x\"" becomes x, but "'x\"" keeps both quotes because its two ends differ, and a lone
    // quote is too short to be stripped.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

bool sameName(std::string_view a, std::string_view b) { return files::equalNoCase(a, b); }

}  // namespace

IniDocument IniDocument::parse(std::string_view text) {
    IniDocument doc;
    // A UTF-8 byte order mark is noted and stripped so the first line parses as text; text()
    // writes it back.
    if (text.starts_with("\xEF\xBB\xBF")) {
        doc.bom_ = true;
        text.remove_prefix(3);
    }
    const size_t firstBreak = text.find('\n');
    // The ending used for added lines comes from the first line only: "\r\n" when that line ends
    // with carriage return and line feed, otherwise the default "\n".
    if (firstBreak != std::string_view::npos && firstBreak > 0 && text[firstBreak - 1] == '\r') doc.eol_ = "\r\n";
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // No line feed left means this is the final line, so its ending starts empty.
        std::string eol = nl == std::string_view::npos ? "" : "\n";
        // Carriage returns end a line before a line feed (one) and at the end of the text
        // (all of them, so closing that line when lines follow keeps its value as it reads).
        while (line.ends_with('\r') && (eol == "\n" || nl == std::string_view::npos)) {
            line.remove_suffix(1);
            eol.insert(0, "\r");
        }
        // For example "a\r\n" is stored as text "a" with ending "\r\n", and "a\r\r" at the very
        // end of the text is stored as "a" with ending "\r\r".
        doc.lines_.push_back({std::string(line), std::move(eol)});
        // A trailing line feed leaves the text empty and ends the loop, so "a\n" gives one line
        // and no empty last line.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    }
    return doc;
}

std::string IniDocument::text() const {
    std::string out = bom_ ? "\xEF\xBB\xBF" : "";
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i].text;
        // A last line without a line feed (nothing, or a lone carriage return) gets a whole
        // ending when lines now follow it.
        const bool open = !lines_[i].eol.ends_with('\n');
        out += open && i + 1 < lines_.size() ? eol_ : lines_[i].eol;
    }
    return out;
}

// The name is trimmed and compared without case. The first matching header wins and its range
// stops at the next header of any name, so a later repeat of the same section is never seen.
std::optional<IniDocument::Range> IniDocument::find(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = headerName(lines_[i].text);
        if (!name || !sameName(*name, trim(section))) continue;
        size_t end = i + 1;
        while (end < lines_.size() && !headerName(lines_[end].text)) ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

// Only the lines between the header and the range end are searched, and the first matching key is
// returned.
std::optional<size_t> IniDocument::findKey(const Range &range, std::string_view key) const {
    for (size_t i = range.header + 1; i < range.end; ++i) {
        const auto entry = entryOf(lines_[i].text);
        if (entry && sameName(entry->key, trim(key))) return i;
    }
    return std::nullopt;
}

// Every header line gives a name, so a repeated section appears twice, in file order.
std::vector<std::string> IniDocument::sectionNames() const {
    std::vector<std::string> names;
    for (const Line &line : lines_)
        if (const auto name = headerName(line.text)) names.emplace_back(*name);
    return names;
}

// Entries above the first header belong to no section, so no section name can reach them.
std::vector<std::string> IniDocument::keyNames(std::string_view section) const {
    std::vector<std::string> names;
    if (const auto range = find(section))
        for (size_t i = range->header + 1; i < range->end; ++i)
            if (const auto entry = entryOf(lines_[i].text)) names.emplace_back(entry->key);
    return names;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
    const auto range = find(section);
    if (!range) return std::nullopt;
    const auto line = findKey(*range, key);
    if (!line) return std::nullopt;
    return unquoted(entryOf(lines_[*line].text)->value);
}

// Entries above the first header are dropped because no Section exists yet. A repeated section
// name gives a second Section rather than being merged, while value() only sees the first.
std::vector<IniDocument::Section> IniDocument::sections() const {
    std::vector<Section> all;
    for (const Line &line : lines_) {
        if (const auto name = headerName(line.text)) all.push_back({std::string(*name), {}});
        else if (const auto entry = entryOf(line.text); entry && !all.empty())
            all.back().entries.emplace_back(std::string(entry->key), unquoted(entry->value));
    }
    return all;
}

// Names are checked in trimmed form, the same form set() writes. The value is only checked for
// line breaks. key[0] is read only after the empty check has passed.
bool IniDocument::storable(std::string_view section, std::string_view key, std::string_view value) {
    auto breaks = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    section = trim(section);
    key = trim(key);
    return !section.empty() && !key.empty() && !breaks(section) && !breaks(key) && !breaks(value) &&
           section.find(']') == std::string_view::npos && key.find('=') == std::string_view::npos && key[0] != ';' &&
           key[0] != '[';
}

bool IniDocument::set(std::string_view section, std::string_view key, std::string_view value) {
    if (!storable(section, key, value)) return false;
    const auto range = find(section);
    if (!range) {
        // A blank line is added before the new section only when the file's last line has text, so
        // nothing is added to an empty document.
        if (!lines_.empty() && !trim(lines_.back().text).empty()) lines_.push_back(added(""));
        lines_.push_back(added("[" + std::string(trim(section)) + "]"));
        lines_.push_back(added(std::string(trim(key)) + "=" + std::string(value)));
        return true;
    }
    if (const auto line = findKey(*range, key)) {
        // The key keeps its spelling and case from the file, but the spacing around '=' is lost
        // and the line keeps its ending. A value with outer spaces or quotes reads back trimmed or
        // unquoted.
        lines_[*line].text = std::string(entryOf(lines_[*line].text)->key) + "=" + std::string(value);
        return true;
    }
    // After the section's last non-blank line, so a blank line before the next section stays.
    size_t at = range->end;
    while (at > range->header + 1 && trim(lines_[at - 1].text).empty()) --at;
    // For example, with a header at 0, keys at 1 and 2, a blank line at 3 and the next header at
    // 4, end is 4; the loop steps back to 3 and the key goes in before the blank line. A section
    // holding only blank lines gets the key straight after its header.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  added(std::string(trim(key)) + "=" + std::string(value)));
    return true;
}

// Only the first matching key of the first matching section is removed; when either is missing
// nothing changes.
void IniDocument::removeKey(std::string_view section, std::string_view key) {
    if (const auto range = find(section))
        if (const auto line = findKey(*range, key)) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
}

// The header and every line up to the next header are erased, including that section's trailing
// blank lines and comments.
void IniDocument::removeSection(std::string_view section) {
    if (const auto range = find(section))
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
}

}  // namespace zel::ini
