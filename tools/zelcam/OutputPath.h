#pragma once
// A file a command is to write, as the user named it: the libraries take the name in the
// system code page and map it to a host file themselves (drive letters, either separator,
// existing names found in any case), so zelcam looks at the same host file when it decides
// whether it may write and whether the file was written.
#include <iosfwd>
#include <string>

namespace zel::tools {

struct OutputPath {
    std::string given;    // as typed (UTF-8), for messages
    std::string library;  // in the system code page, for the library calls
    std::string host;     // the host file; empty when the name cannot be mapped
};

OutputPath outputPath(const std::string &given);

// Whether the command may write the file: a name that maps, not a folder, in a folder that
// exists and takes new files, and no file of that name (in any case) unless force. False
// with one line on err: "zelcam <command>: could not <verb> <name>: <why>".
bool mayWrite(const OutputPath &path, bool force, const char *command, std::ostream &err, const char *verb = "write");

// Whether a folder given for pictures can hold them: it exists or is made (with the folders
// above it), and is not a file. False with one line on err.
bool mayFill(const OutputPath &folder, const char *command, std::ostream &err);

// Bytes of the file now at the path, found again as the libraries find it; -1 when none.
long long writtenBytes(const OutputPath &path);

// The n-th name of a numbered series: "page.jpg" -> "page-007.jpg" with 3 digits.
std::string numberedName(const std::string &path, int number, int digits);
// Digits that keep a series up to last in order: at least 3.
int digitsFor(int last);

}  // namespace zel::tools
