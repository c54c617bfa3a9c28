/*
 * Parses the operator's script text into steps. parseOperatorScript splits the text into lines,
 * skips blank and comment lines, and hands each remaining line to parseOperatorStep with its line
 * number. parseOperatorStep reads the first word as the step name, then takes that kind's
 * arguments word by word from the rest of the line. Any leftover text makes the step invalid.
 * Problems never throw. They come back as a step of kind Invalid carrying the reason.
 */
#include "desk/common/OperatorScript.h"

#include <charconv>
#include <map>

#include "zel/msgbox.h"

namespace zel::desk {

namespace {

using Kind = OperatorStep::Kind;

// Spaces, tabs and carriage returns are trimmed, so lines from files with CRLF endings parse the
// same as LF ones. A line of only whitespace becomes empty.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Splits off the first word; rest keeps the remainder, trimmed.
std::string_view word(std::string_view &rest) {
    rest = trim(rest);
    const auto end = rest.find_first_of(" \t");
    const std::string_view w = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : trim(rest.substr(end));
    return w;
}

// from_chars accepts a leading minus but not a plus. The whole text must be consumed, so "5x" or
// an out-of-range number fails.
bool number(std::string_view text, int &out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "10,20" gives x 10 and y 20. Spaces around the comma fail, because each half must be a bare
// number.
bool point(std::string_view text, int &x, int &y) {
    const auto comma = text.find(',');
    return comma != std::string_view::npos && number(text.substr(0, comma), x) && number(text.substr(comma + 1), y);
}

}  // namespace

// step.source is kept trimmed for log and failure messages. rest is a view into step.source, so it
// stays valid while step is being filled.
OperatorStep parseOperatorStep(std::string_view line, int lineNumber) {
    OperatorStep step;
    step.line = lineNumber;
    step.source = std::string(trim(line));
    std::string_view rest = step.source;
    const std::string name(word(rest));
    // The lambda returns a copy of step marked Invalid, so every error path reads as "return
    // fail(...)".
    const auto fail = [&](std::string reason) {
        step.kind = Kind::Invalid;
        step.error = std::move(reason);
        return step;
    };
    // Reads the next word as the control id. Negative ids are accepted.
    const auto takeId = [&] { return number(word(rest), step.id); };

    static const std::map<std::string, Kind> kinds{{"click", Kind::Click},
                                                   {"select", Kind::Select},
                                                   {"text", Kind::Text},
                                                   {"drag", Kind::Drag},
                                                   {"double-click", Kind::DoubleClick},
                                                   {"key", Kind::Key},
                                                   {"answer", Kind::Answer},
                                                   {"folder", Kind::Folder},
                                                   {"file", Kind::File},
                                                   {"button", Kind::Button},
                                                   {"wait", Kind::Wait},
                                                   {"wait-for", Kind::WaitFor},
                                                   {"shot", Kind::Shot},
                                                   {"close", Kind::Close}};
    const auto kind = kinds.find(name);
    if (kind == kinds.end()) return fail("unknown step \"" + name + "\"");
    step.kind = kind->second;

    switch (step.kind) {
    case Kind::Click:
        if (!takeId()) return fail("click needs a control id");
        break;
    case Kind::Select:
        // Indexes must be zero or greater. Ids have no such check.
        if (!takeId() || !number(word(rest), step.number) || step.number < 0)
            return fail("select needs an id and an index");
        break;
    case Kind::Text:
        if (!takeId()) return fail("text needs a control id");
        // All of the remainder, inner spaces included, is the text. For "text 7 hello world" the
        // text is "hello world", and it may be empty.
        step.text = std::string(rest);
        rest = {};
        break;
    case Kind::Drag:
        if (!takeId() || !point(word(rest), step.x1, step.y1) || !point(word(rest), step.x2, step.y2))
            return fail("drag needs an id and two points X,Y");
        break;
    case Kind::DoubleClick:
        if (!takeId() || !point(word(rest), step.x1, step.y1)) return fail("double-click needs an id and a point X,Y");
        break;
    case Kind::Key:
        // The key is a single word, such as "Ctrl+S". A missing word leaves the text empty and
        // fails the step.
        if (!takeId() || (step.text = std::string(word(rest))).empty()) return fail("key needs an id and a key");
        break;
    case Kind::Answer: {
        static const std::map<std::string, int> answers{
            {"yes", IDYES}, {"no", IDNO}, {"ok", IDOK}, {"cancel", IDCANCEL}};
        const auto a = answers.find(std::string(word(rest)));
        if (a == answers.end()) return fail("answer needs yes, no, ok or cancel");
        step.number = a->second;
        break;
    }
    case Kind::Folder:
    case Kind::File:
        // The path is the rest of the line, so paths with spaces need no quoting.
        step.text = std::string(rest);
        rest = {};
        if (step.text.empty()) return fail(name + " needs a path");
        break;
    case Kind::Wait:
        if (!number(word(rest), step.number) || step.number < 0) return fail("wait needs milliseconds");
        break;
    case Kind::WaitFor: {
        static const std::map<std::string, OperatorStep::Condition> conditions{
            {"enabled", OperatorStep::Condition::Enabled},
            {"disabled", OperatorStep::Condition::Disabled},
            {"shown", OperatorStep::Condition::Shown},
            {"hidden", OperatorStep::Condition::Hidden}};
        if (!takeId()) return fail("wait-for needs a control id");
        const auto c = conditions.find(std::string(word(rest)));
        if (c == conditions.end()) return fail("wait-for needs enabled, disabled, shown or hidden");
        step.condition = c->second;
        break;
    }
    case Kind::Shot:
        step.text = std::string(rest);
        rest = {};
        if (step.text.empty()) return fail("shot needs a file name");
        break;
    case Kind::Button:
    case Kind::Close:
    case Kind::Invalid: break;
    }
    // Steps that take fixed arguments reject any extra words, for example "close now".
    if (!rest.empty()) return fail("unexpected \"" + std::string(rest) + "\"");
    return step;
}

std::vector<OperatorStep> parseOperatorScript(std::string_view script) {
    std::vector<OperatorStep> steps;
    int lineNumber = 0;
    // lineNumber counts every line, skipped ones included, so each step's line matches its line in
    // the file.
    while (!script.empty()) {
        const auto end = script.find('\n');
        const std::string_view line = trim(script.substr(0, end));
        script = end == std::string_view::npos ? std::string_view() : script.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        steps.push_back(parseOperatorStep(line, lineNumber));
    }
    return steps;
}

}  // namespace zel::desk
