#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "orsk/filemanager/localfile.h"

namespace Orsk::FileManager::Util {

// The whole content of a local file, read through a reader of its own so that the caller's
// file keeps its place and state; none when it cannot be opened or read to its end.
std::optional<std::vector<uint8_t>> ReadLocalFileBytes(const CLocalFilePtr& file);

} // namespace Orsk::FileManager::Util
