/*
 * Collects each stored file, prints a progress line for each as it is added, and, with --json,
 * prints one summary document in finish. Each file is recorded under the name given plus its host
 * path.
 */
#include "tools/zelcam/WrittenFiles.h"

#include <cstdio>
#include <ostream>

#include "platform/files/PathMapper.h"

namespace zel::tools {

void WrittenFiles::add(const OutputPath &path, long long bytes, int number, int count) {
    // The host path from mapping the library path is preferred; an empty mapping falls back to
    // path.host.
    const std::string host = files::mapPath(path.library).host;
    files_.push_back({path.given, host.empty() ? path.host : host, bytes});
    if (count > 0) err_ << "[" << number << "/" << count << "] ";
    err_ << "wrote " << path.given << " (" << bytes << " bytes)\n" << std::flush;
}

int WrittenFiles::finish(int code) {
    // Without --json, finish prints nothing and only passes the code through.
    if (!json_) return code;
    out_ << "{\"command\":" << jsonString(command_) << ",\"status\":" << code << ",\"files\":[";
    for (size_t i = 0; i < files_.size(); ++i)
        out_ << (i ? "," : "") << "{\"name\":" << jsonString(files_[i].name)
             << ",\"path\":" << jsonString(files_[i].path) << ",\"bytes\":" << files_[i].bytes << "}";
    out_ << "]}\n" << std::flush;
    return code;
}

std::string jsonString(const std::string &text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\', quoted += c;
        else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
            quoted += escape;
        } else quoted += c;
    }
    return quoted + "\"";
}

}  // namespace zel::tools
