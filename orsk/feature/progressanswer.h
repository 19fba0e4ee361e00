#pragma once

namespace Orsk::FileManager::Feature {

// What the user answered to a progress report.
enum EProgressAnswer { PROGRESS_GO_ON, PROGRESS_CANCEL };

} // namespace Orsk::FileManager::Feature
