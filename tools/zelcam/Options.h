#pragma once
// The option table every zelcam subcommand reads its command line with: one wording for the
// errors, one number parser, one size parser.
//   unknown option '--x'            an option the table does not have, or a stray word
//   missing value for --x           an option that takes a value came last
//   bad value 'v' for --x           the value does not parse or is out of range
// An option's value is the next argument, or the text after '=' ("--size=640x480").
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zel::tools {

struct Option {
    std::string name;
    // Takes the value of an option that has one; false for a bad value. Empty for a flag.
    std::function<bool(const std::string &value)> take;
    // Runs when a flag is given.
    std::function<void()> set;
    // Added to the bad-value message: the values the option accepts.
    std::string expected;
};

// A flag that sets to.
Option flag(std::string name, bool &to);
// A non-empty text.
Option text(std::string name, std::string &to);
// A whole decimal number within [low, high]; a bad value is told the range.
Option number(std::string name, int &to, int low, int high);
// "WxH", each side 1..kLargestSide: far beyond any camera, small enough that no picture
// buffer is asked for before the camera can refuse the size.
inline constexpr int kLargestSide = 65535;
Option size(std::string name, int &width, int &height);
// The bad-value hint of a size option.
std::string sizeExpected(int largest);
// Any other value: take decides whether it is good.
Option custom(std::string name, std::function<bool(const std::string &value)> take, std::string expected = "");

struct CommandLine {
    const char *command;  // as it appears in messages: "still"
    std::vector<Option> options;
    void (*help)(std::ostream &out);  // for --help and -h
    // Takes a word that is not an option (a subcommand's own argument); empty: no such words.
    std::function<bool(const std::string &word)> word = {};
};

// Reads the arguments by the table. Empty when the command is to run; otherwise the exit
// code: 0 after the help, exitUsage after a message on err.
std::optional<int> parseOptions(const CommandLine &line, const std::vector<std::string> &args, std::ostream &out,
                                std::ostream &err);

// The parsers behind the table, for values read elsewhere.
bool parseInt(const std::string &text, int &to, int low, int high);
bool parseSize(const std::string &text, int &width, int &height, int largest = kLargestSide);
bool parseRect(const std::string &text, int r[4]);  // "x1,y1,x2,y2"

}  // namespace zel::tools
