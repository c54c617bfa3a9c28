#pragma once
// Hands every stored page of a session to the page: one Zel_SaveFile event per file, in list
// order, with the file's content in Base64; one file in memory at a time.

#include "control/SaveFileEvents.h"

#include <string>
#include <vector>

namespace zel::control {

// files: full paths in the system code page, in list order. deleteAfter: the session's
// delete-after-delivery switch (DoModal's b == 1).
//
// Every event carries the number of entries in files. An entry whose file is gone (or is a
// folder) is skipped. A file that cannot be read is delivered with the part that could be
// read (possibly nothing), and such a file is never deleted, so the page is not lost.
// Returns false when delivery had to stop because the text of a file did not fit in memory
// (the files not yet delivered stay on disk); true otherwise.
bool deliverFiles(const std::vector<std::string> &files, bool deleteAfter, SaveFileEvents &events);

}  // namespace zel::control
