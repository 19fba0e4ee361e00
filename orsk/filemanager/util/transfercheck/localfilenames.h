#pragma once

namespace Orsk::FileManager {
class CLocalFileCollection;
class CLocalFilePtr;
}
namespace Orsk::Prompt {
class IPrompt;
}

// The name checks and the container rewrite of the file manager's local files.
namespace Orsk::FileManager::Util {

// Before a download: warns when file names hold characters outside 7-bit ASCII, which later
// features (bundles) cannot handle. True to go on (also when no name needs a warning), false
// when the user cancelled.
bool WarnNonStandardNames(const CLocalFileCollection& files, Prompt::IPrompt& prompt);

// RewriteMetaData through the file's own stream, whose place the connected model's
// converter has mapped. The file then forgets what it had opened and reads the rewritten
// file afresh.
int RewriteMetaData(const CLocalFilePtr& file, int bank, int location, int verify);

// ReadStreamVersion of the file's path.
bool ReadStreamVersion(const CLocalFilePtr& file, int* value);

} // namespace Orsk::FileManager::Util
