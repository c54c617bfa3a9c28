#pragma once
// The receiver of stored pages: the control fires one Zel_SaveFile event per page to the
// page's sinks. The capture dialog and the delivery code know only this interface, so they
// can be tested without COM.

#include <string>

namespace zel::control {

class SaveFileEvents {
public:
    virtual ~SaveFileEvents() = default;
    // The four values are 8-bit strings in the system code page; the control turns them into
    // BSTRs for the sinks and frees them after the sinks return.
    virtual void FireZel_SaveFile(const std::string &count, const std::string &fullName,
                                  const std::string &fileName, const std::string &fileData) = 0;
};

} // namespace zel::control
