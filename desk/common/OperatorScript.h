#pragma once
// The steps of the scripted operator, one a line (docs/operator.md). Blank lines and lines
// starting with '#' are skipped. A line that is not a step still becomes a step, of kind
// Invalid with the reason, so that the operator stops there with a clear message.
#include <string>
#include <string_view>
#include <vector>

namespace zel::desk {

struct OperatorStep {
    enum class Kind {
        Click,
        Select,
        Text,
        Drag,
        DoubleClick,
        Key,
        Answer,
        Folder,
        File,
        Button,
        Wait,
        WaitFor,
        Shot,
        Close,
        Invalid
    };
    enum class Condition { Enabled, Disabled, Shown, Hidden };

    Kind kind = Kind::Invalid;
    int line = 0;                        // in the file, from 1
    std::string source;                  // the line as written
    int id = 0;                          // the control of click, select, text, drag, double-click, key, wait-for
    int number = 0;                      // select: the index; wait: milliseconds; answer: IDYES, IDNO, IDOK or IDCANCEL
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // drag: from and to; double-click: x1, y1
    std::string text;                    // text: the text; key: the key; folder, file: the path; shot: the file
    Condition condition = Condition::Shown;
    std::string error;  // Invalid: why
};

OperatorStep parseOperatorStep(std::string_view line, int lineNumber);
std::vector<OperatorStep> parseOperatorScript(std::string_view script);

}  // namespace zel::desk
