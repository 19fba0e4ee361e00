#include "orsk/filemanager/feature/featuremaker.h"

#include "orsk/filemanager/feature/backup.h"
#include "orsk/filemanager/feature/bundle.h"

namespace Orsk::FileManager::Feature {

std::unique_ptr<CBackupFeature> CFeatureMaker::MakeBackup(ICommandEx* manager, IFeature* handler,
                                                          const SBackupSettings& settings)
{
    return std::make_unique<CBackup>(manager, handler, settings, m_backup);
}

std::unique_ptr<CBundleFeature> CFeatureMaker::MakeBundle(ICommandEx* manager, IFeature* handler,
                                                          bool hasSoundPartitions)
{
    CBundle::SServices services;
    services.prompt = m_backup.prompt;
    services.yield = m_backup.yield;
    return std::make_unique<CBundle>(manager, handler, hasSoundPartitions, services);
}

} // namespace Orsk::FileManager::Feature
