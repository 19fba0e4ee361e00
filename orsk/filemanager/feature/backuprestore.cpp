// The restore: puts an archive back into the instrument.
#include "orsk/filemanager/feature/backup.h"

namespace Orsk::FileManager::Feature {

int CBackup::Restore() { return RESULT_REFUSED; }

int CBackup::RestoreFile(const wxString&) { return RESULT_REFUSED; }

void CBackup::StepRestore() {}

} // namespace Orsk::FileManager::Feature
