#include "orsk/filemanager/feature/featuremaker.h"

#include "orsk/filemanager/feature/backup.h"

namespace Orsk::FileManager::Feature {

std::unique_ptr<CBackupFeature> CFeatureMaker::MakeBackup(ICommandEx* manager, IFeature* handler,
                                                          const SBackupSettings& settings)
{
    return std::make_unique<CBackup>(manager, handler, settings, m_backup);
}

} // namespace Orsk::FileManager::Feature
