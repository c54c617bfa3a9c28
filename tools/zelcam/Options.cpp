/*
 * Builds the Option entries of a subcommand's table and reads an argument list against that table.
 * flag has only a set callback, while text, number and size all go through custom, which fills
 * take and the expected hint. parseOptions walks the arguments once and looks each name up in
 * line.options. It then runs set, passes a value to take, or hands a stray word to line.word,
 * stopping with 0 at --help or with exitUsage at the first error. The parsers at the end back
 * those builders and are also called on their own.
 */
#include "tools/zelcam/Options.h"

#include <climits>
#include <cstdio>
#include <ostream>

#include "tools/zelcam/Command.h"

namespace zel::tools {

// A flag has no take, which is how parseOptions tells it from an option with a value. The bound
// bool must outlive the Option.
Option flag(std::string name, bool &to) {
    return {std::move(name), {}, [&to] { to = true; }, {}};
}

Option text(std::string name, std::string &to) {
    return custom(std::move(name), [&to](const std::string &v) {
        to = v;
        // The value is stored even when empty, but an empty value still reports failure.
        return !v.empty();
    });
}

Option number(std::string name, int &to, int low, int high) {
    return custom(
        std::move(name), [&to, low, high](const std::string &v) { return parseInt(v, to, low, high); },
        high == INT_MAX ? std::to_string(low) + " or more" : std::to_string(low) + ".." + std::to_string(high));
}

Option size(std::string name, int &width, int &height) {
    return custom(
        std::move(name), [&width, &height](const std::string &v) { return parseSize(v, width, height); },
        sizeExpected(kLargestSide));
}

std::string sizeExpected(int largest) { return "WxH, each side 1.." + std::to_string(largest); }

Option custom(std::string name, std::function<bool(const std::string &)> take, std::string expected) {
    return {std::move(name), std::move(take), {}, std::move(expected)};
}

std::optional<int> parseOptions(const CommandLine &line, const std::vector<std::string> &args, std::ostream &out,
                                std::ostream &err) {
    const std::string prefix = std::string("zelcam ") + line.command + ": ";
    const std::string seeHelp = std::string("Run 'zelcam ") + line.command + " --help' for the options.\n";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--help" || a == "-h") {
            line.help(out);
            return 0;
        }
        // Only an argument that starts with "--" can carry "=value". "-x=1" is looked up whole as
        // the name.
        const size_t equals = a.starts_with("--") ? a.find('=') : std::string::npos;
        const std::string name = a.substr(0, equals);
        const Option *option = nullptr;
        // When two table entries share a name, the later one wins.
        for (const Option &o : line.options)
            if (o.name == name) option = &o;
        if (!option) {
            // A word the table lacks goes to line.word only when it has no '='. A word that
            // line.word rejects, or any word when there is no line.word, gets the unknown-option
            // message.
            if (equals == std::string::npos && line.word && line.word(a)) continue;
            err << prefix << "unknown option '" << a << "'\n" << seeHelp;
            return exitUsage;
        }
        if (!option->take) {
            if (equals != std::string::npos) {
                err << prefix << "bad value '" << a.substr(equals + 1) << "' for " << name << "\n";
                return exitUsage;
            }
            option->set();
            continue;
        }
        // An option that takes a value but is the last argument has nothing left to take.
        if (equals == std::string::npos && i + 1 == args.size()) {
            err << prefix << "missing value for " << name << "\n" << seeHelp;
            return exitUsage;
        }
        // "--dpi 300" advances i past "300", while "--dpi=300" takes the tail. Binding the substr
        // temporary to a const reference keeps it alive for the rest of the pass.
        const std::string &value = equals == std::string::npos ? args[++i] : a.substr(equals + 1);
        if (!option->take(value)) {
            err << prefix << "bad value '" << value << "' for " << name;
            if (!option->expected.empty()) err << " (expected " << option->expected << ")";
            err << "\n";
            return exitUsage;
        }
    }
    return std::nullopt;
}

bool parseInt(const std::string &text, int &to, int low, int high) {
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        // stoi skips leading blanks and takes a sign but stops at the first non-digit, so
        // requiring used to cover the whole text refuses "12x". A value beyond int throws and ends
        // in the catch.
        if (used != text.size() || value < low || value > high) return false;
        to = value;
        return true;
    } catch (...) {
        return false;
    }
}

bool parseSize(const std::string &text, int &width, int &height, int largest) {
    // Read wide, so that a side beyond int is refused rather than wrapped.
    long long w = 0, h = 0;
    char tail = 0;
    // The trailing %c must not match. "640x480" gives 2 conversions, while "640x480p" gives 3 and
    // is refused, and "0x480" fails on w < 1.
    if (std::sscanf(text.c_str(), "%lldx%lld%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > largest || h > largest)
        return false;
    width = int(w), height = int(h);
    return true;
}

bool parseRect(const std::string &text, int r[4]) {
    char tail = 0;
    // The same trailing-character guard as parseSize, with no range check on the four numbers.
    return std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &r[0], &r[1], &r[2], &r[3], &tail) == 4;
}

}  // namespace zel::tools
