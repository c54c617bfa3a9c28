// zelcam simd: which instruction level the fast paths use and which implementation each
// operation of the loaded libraries runs.
#include <algorithm>
#include <ostream>
#include <string>

#include "platform/dl/DynamicLibrary.h"
#include "platform/sys/SimdDispatch.h"
#include "tools/zelcam/Command.h"

namespace zel::tools {

namespace {

void help(std::ostream &out) {
    out << "Usage: zelcam simd\n\n"
           "Prints the instruction level the processor runs, the ceiling the environment sets\n"
           "(ZEL_SCALAR=1: the references; ZEL_SIMD=sse2|ssse3|avx2) and, for each operation\n"
           "with fast paths, the implementation it runs.\n";
}

}  // namespace

int runSimd(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    for (const std::string &a : args) {
        if (a == "--help" || a == "-h") {
            help(out);
            return 0;
        }
        err << "zelcam simd: unknown option or argument '" << a << "'\nRun 'zelcam simd --help' for the options.\n";
        return exitUsage;
    }
    // The camera library is linked; the capture library is loaded by name as its callers
    // load it, so that its operations register too.
    std::string why;
    const auto capture = dl::DynamicLibrary::load("Capture.dll", &why);
    if (!capture) err << "zelcam simd: " << why << " (its operations are not listed)\n";
    out << "processor: " << simdLevelName(processorSimdLevel()) << "\n"
        << "cap:       " << simdLevelName(simdLevelCap()) << "\n"
        << "in use:    " << simdLevelName(simdLevel()) << "\n\n";
    size_t width = 0;
    const auto choices = simdChoices();
    for (const SimdChoice &c : choices) width = std::max(width, c.operation.size());
    for (const SimdChoice &c : choices)
        out << c.operation << std::string(width + 2 - c.operation.size(), ' ') << simdLevelName(c.implementation)
            << "\n";
    return 0;
}

}  // namespace zel::tools
