#pragma once
// Hands every stored page of a session to the page: one Zel_SaveFile event per file, in list
// order, with the file's content in Base64; one file in memory at a time.

#include "control/SaveFileEvents.h"

#include <string>
#include <vector>

namespace zel::control {

// files: full paths in the system code page, in list order. deleteAfter: the session's
// delete-after-delivery switch (DoModal's b == 1).
void deliverFiles(const std::vector<std::string> &files, bool deleteAfter, SaveFileEvents &events);

} // namespace zel::control
