#pragma once

#include <memory>

#include "orsk/filemanager/feature/featurekinds.h"

namespace Orsk::FileManager::Feature {

struct SBackupSettings;

// Makes the features of a connection, each bound to the session's commands and reporting
// to the handler. A maker may answer null for a kind it does not offer.
class IFeatureMaker {
public:
    virtual std::unique_ptr<CBackupFeature> MakeBackup(ICommandEx* manager, IFeature* handler,
                                                       const SBackupSettings& settings) = 0;
    virtual std::unique_ptr<CBundleFeature> MakeBundle(ICommandEx* manager, IFeature* handler,
                                                       bool hasSoundPartitions) = 0;
    virtual std::unique_ptr<CReplaceFeature> MakeReplace(ICommandEx* manager, IFeature* handler) = 0;
    virtual std::unique_ptr<CExportFeature> MakeExport(ICommandEx* manager, IFeature* handler) = 0;
    virtual std::unique_ptr<CProgramConvertFeature> MakeProgramConvert(ICommandEx* manager, IFeature* handler) = 0;
    virtual std::unique_ptr<CBankFeature> MakeBank(ICommandEx* manager, IFeature* handler) = 0;
    virtual ~IFeatureMaker() = default;
};

} // namespace Orsk::FileManager::Feature
