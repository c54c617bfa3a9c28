#pragma once
// What a command has written, told as it happens and summed up at the end: one progress line
// on standard error per stored file ("[2/5] wrote page-002.jpg (123456 bytes)"), and with
// --json one JSON document on standard output once the command has started storing, also
// when it fails or is stopped then:
//   {"command":"still","status":0,"files":[{"name":"page-001.jpg","path":"/home/u/page-001.jpg","bytes":123456}]}
// (status: the exit code; name as given, path the host file).
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/zelcam/OutputPath.h"

namespace zel::tools {

class WrittenFiles {
public:
    WrittenFiles(const char *command, bool json, std::ostream &out, std::ostream &err)
        : command_(command), json_(json), out_(out), err_(err) {}

    // Records a file found written with its size; number and count give the "[n/N]" prefix
    // (count 0: none).
    void add(const OutputPath &path, long long bytes, int number = 0, int count = 0);
    int count() const { return int(files_.size()); }
    // Prints the JSON document when asked for; returns code.
    int finish(int code);

private:
    struct File {
        std::string name, path;
        long long bytes;
    };
    const char *command_;
    bool json_;
    std::ostream &out_, &err_;
    std::vector<File> files_;
};

// The text as a JSON string literal.
std::string jsonString(const std::string &text);

}  // namespace zel::tools
