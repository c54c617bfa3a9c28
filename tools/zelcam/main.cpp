// zelcam: command-line access to the document cameras. "zelcam <command> [options]".
#include <iostream>
#include <string>
#include <vector>

#include "tools/zelcam/Command.h"
#include "tools/zelcam/Diagnostics.h"
#include "tools/zelcam/Interrupt.h"

namespace zel::tools {

// The list is built once, on the first call. Its order is the order of the help text, and main
// matches a command only by its exact name.
const std::vector<Command> &commands() {
    static const std::vector<Command> list = {
        {"list", "list the cameras and USB devices the system finds", runList},
        {"still", "take pictures with the raw-sensor camera as JPEG or BMP files", runStill},
        {"calibrate", "calibrate the raw-sensor camera: bad pixels, shading", runCalibrate},
        {"record", "record the raw-sensor camera's live picture into an AVI file", runRecord},
        {"preview", "run the UVC camera's live preview through the capture library", runPreview},
        {"grab", "store the UVC camera's picture (whole or a selection, JPEG or BMP, turned, timed)", runGrab},
        {"pdf", "put page pictures (JPEG files) into one PDF document, each embedded as it is", runPdf},
        {"simd", "show the instruction level and each operation's implementation", runSimd},
    };
    return list;
}

namespace {
void overview(std::ostream &out) {
    out << "Usage: zelcam <command> [options]\n\nCommands:\n";
    for (const Command &c : commands()) {
        const std::string name = c.name;
        // Names are padded to a 10-character column, e.g. "list" gets 6 spaces; a name of 10 or
        // more characters still gets one space.
        out << "  " << name << std::string(name.size() < 10 ? 10 - name.size() : 1, ' ') << c.summary << "\n";
    }
    out << "\nRun 'zelcam <command> --help' for the options of a command, 'zelcam --version' for the version.\n"
           "Simulated cameras come from the device table named by ZEL_DEVICES.\n";
}
}  // namespace

}  // namespace zel::tools

int main(int argc, char **argv) {
    using namespace zel::tools;
    // argv[0], the program name, is left out, so args[0] is the command.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        // Running with no arguments is a usage error, so the overview goes to standard error with
        // exitUsage. An explicit help request prints it to standard output with exit code 0.
        overview(std::cerr);
        return exitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        overview(std::cout);
        return 0;
    }
    if (args[0] == "--version" || args[0] == "-V") {
        // ZEL_VERSION must be a string literal, because it is joined to "zelcam " at compile time.
        std::cout << "zelcam " ZEL_VERSION "\n";
        return 0;
    }
    // Diagnostics and the Ctrl-C handler are set up only on the way to a command, not for help or
    // version.
    Diagnostics::install();
    catchInterrupts();
    for (const Command &c : commands())
        if (args[0] == c.name) return c.run({args.begin() + 1, args.end()}, std::cout, std::cerr);
    std::cerr << "zelcam: unknown command '" << args[0] << "'\nRun 'zelcam --help' for the list of commands.\n";
    return exitUsage;
}
