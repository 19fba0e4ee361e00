#pragma once

namespace Orsk::Product {

// The oldest Fennik 3 class's minimum OS and the newest one's recommended OS.
bool GetFennik3OsRequirements(unsigned& minOS, unsigned& recommendedOS);

} // namespace Orsk::Product
