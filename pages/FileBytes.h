#pragma once
// A whole file read into a buffer the caller reuses, so that a writer going through many
// pages allocates once for the largest.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/FileStatus.h"

namespace zel::pages {

files::FileStatus readFileBytes(const std::string &hostPath, std::vector<uint8_t> &into);

}  // namespace zel::pages
