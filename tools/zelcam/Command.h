#pragma once
// A subcommand of zelcam: its name, a one-line summary for the overview, and what it runs.
// Exit codes: 0 done, 1 failed, 2 bad command line.
#include <iosfwd>
#include <string>
#include <vector>

namespace zel::tools {

struct Command {
    const char *name;
    const char *summary;
    int (*run)(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
};

constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

// The subcommands, in the order the overview lists them.
const std::vector<Command> &commands();

// Each subcommand's entry point, one file each.
int runList(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int runStill(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int runCalibrate(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int runRecord(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int runPreview(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int runGrab(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int runPdf(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int runSimd(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

}  // namespace zel::tools
