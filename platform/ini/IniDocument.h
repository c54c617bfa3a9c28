#pragma once
// The text of an INI file, read and changed the way the Windows private-profile functions
// do it: "[section]" lines open sections, "key=value" lines inside them hold values,
// names compare without regard to case (the first match counts), space around names and
// values is ignored, a value wholly inside one pair of quotes loses them, lines starting
// with ';' are comments. Values are stored raw: no escapes. Every line that is not changed
// stays as it was, line endings included.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::ini {

class IniDocument {
public:
    IniDocument() = default;
    static IniDocument parse(std::string_view text);
    std::string text() const;

    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keyNames(std::string_view section) const;
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Every section in file order with its entries (key and value as value() gives them),
    // gathered in one pass: for readers of whole files of many sections.
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    std::vector<Section> sections() const;

    // Whether set() can store these names and value: no line breaks; no ']' in a section
    // name; no '=' in a key, which may not start with ';' or '['; names not empty.
    static bool storable(std::string_view section, std::string_view key, std::string_view value);
    // Replaces the value of the first matching key, or adds the key at the end of its
    // section, or adds the section at the end of the file. False when not storable.
    bool set(std::string_view section, std::string_view key, std::string_view value);
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);

private:
    struct Range {
        size_t header, end;  // the header line and one past the section's last line
    };
    std::optional<Range> find(std::string_view section) const;
    std::optional<size_t> findKey(const Range &range, std::string_view key) const;

    // A line's text and the ending it had in the file ("\r\n", "\n", or none for a last
    // line without one); added lines take the ending of the file's first line.
    struct Line {
        std::string text;
        std::string eol;
    };
    Line added(std::string text) const { return {std::move(text), eol_}; }

    std::vector<Line> lines_;
    std::string eol_ = "\n";
    bool bom_ = false;
};

}  // namespace zel::ini
