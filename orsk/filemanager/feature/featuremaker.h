#pragma once

#include "orsk/filemanager/feature/backup/backupservices.h"
#include "orsk/filemanager/feature/bundle/bundleowedrelinks.h"
#include "orsk/filemanager/feature/ifeaturemaker.h"

namespace Orsk::FileManager::Feature {

// Makes the program's features for each connection; kinds not built yet are not offered.
class CFeatureMaker : public IFeatureMaker {
public:
    explicit CFeatureMaker(const SBackupServices& backup) : m_backup(backup) {}

    std::unique_ptr<CBackupFeature> MakeBackup(ICommandEx* manager, IFeature* handler,
                                               const SBackupSettings& settings) override;
    std::unique_ptr<CBundleFeature> MakeBundle(ICommandEx* manager, IFeature* handler,
                                               bool hasSoundPartitions) override;
    std::unique_ptr<CReplaceFeature> MakeReplace(ICommandEx* manager, IFeature* handler) override;
    std::unique_ptr<CExportFeature> MakeExport(ICommandEx* manager, IFeature* handler) override;
    std::unique_ptr<CProgramConvertFeature> MakeProgramConvert(ICommandEx* manager, IFeature* handler) override;
    std::unique_ptr<CBankFeature> MakeBank(ICommandEx* manager, IFeature* handler) override;

private:
    SBackupServices m_backup;
    // Outlasts the connection a bundle download stopped in, for the next one to settle.
    CBundleOwedRelinks m_owedRelinks;
};

} // namespace Orsk::FileManager::Feature
