#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/backup/backupsettings.h"
#include "orsk/filemanager/feature/featurekinds.h"
#include "orsk/filemanager/feature/ifeature.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/protocol/filetransfer/filelocation.h"

class wxDateTime;

namespace Orsk::FileManager {
class CLocalFileCollection;
class ICommandEx;
}
namespace Orsk::FileManager::Feature {
class IFeatureMaker;
}
namespace Orsk::Product {
class CProductBase;
}

namespace Orsk::ProtocolManager {

class IFeatureHandler;
struct SQueueFailure;

// The session's features: it makes those its mask allows once a connection has
// synchronised, deletes them when the instrument goes, knows which of them are running
// ("active"), passes their reports on to the session and gives the session one entry
// point per feature operation. GUI thread only.
//
// An entry point whose feature does not exist (not allowed, or not made yet) does
// nothing and answers its enum's "unavailable". A feature that is deleted while one of its own calls
// runs (the instrument went away inside a modal dialog of the feature, or while its
// archive work let events through) is kept until the call has returned.
class CFeatureHandler : public FileManager::Feature::IFeature {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    using Locations = std::vector<SFileLocation>;
    using CFeatureBase = FileManager::Feature::CFeatureBase;

    // One bit per kind of feature; the places of the features are the bit numbers.
    enum EFeature : uint32_t {
        FEATURE_NONE = 1,  // a place that no feature takes
        FEATURE_BACKUP = 2,
        FEATURE_BUNDLE = 4,
        FEATURE_REPLACE = 8,
        FEATURE_EXPORT = 16,
        FEATURE_PROGRAM_CONVERT = 32,
        FEATURE_BANK = 64,
        FEATURE_ALL = 126,
    };
    static constexpr int kPlaces = 7;

    // No feature yet. The maker (not owned; null: no feature is ever made) makes the
    // features of each connection.
    CFeatureHandler(uint32_t mask, IFeatureHandler* manager, FileManager::Feature::IFeatureMaker* maker);
    ~CFeatureHandler();

    CFeatureHandler(const CFeatureHandler&) = delete;
    CFeatureHandler& operator=(const CFeatureHandler&) = delete;

    // Makes every feature of the mask that does not exist yet, bound to the session's
    // commands; the model is the connected instrument's.
    void CreateFeatures(FileManager::ICommandEx& commands, const Product::CProductBase& model);
    // A feature that already exists is kept: it may be running.
    void CreateFeature(uint32_t flag, FileManager::ICommandEx& commands, const Product::CProductBase& model);
    void DestroyFeatures();
    // The instrument went away: the active feature is told, then every feature goes.
    void EndFeatures();
    // A queued request failed: every active feature ends its run with the request's
    // message.
    void NotifyFailure(const SQueueFailure& failure);
    // The session is idle again, or starts a request queue: the active feature is told.
    // Whether there was one.
    bool NotifyReady();
    bool NotifyQueueStarted();

    // The first active feature in flag order; null when none runs.
    CFeatureBase* GetActiveFeature() const;
    bool IsAnyActive() const;
    // Whether every bit of the flag is in the mask.
    bool IsEnabled(uint32_t flag) const { return (flag & m_mask) == flag; }
    // Null when the flag names no feature that exists.
    CFeatureBase* GetFeature(uint32_t flag) const;

    using CBackupFeature = FileManager::Feature::CBackupFeature;
    using CBundleFeature = FileManager::Feature::CBundleFeature;
    using CReplaceFeature = FileManager::Feature::CReplaceFeature;
    using CExportFeature = FileManager::Feature::CExportFeature;
    using CProgramConvertFeature = FileManager::Feature::CProgramConvertFeature;

    // Entry points; each answers its feature's result, or its enum's "unavailable".
    CBackupFeature::EBackupResult Backup();
    CBackupFeature::EBackupResult Restore();
    CBackupFeature::EBackupResult RestoreFile(const wxString& path);
    // The collection receives the local files whose download the bundle asks for.
    CBundleFeature::EDownloadResult DownloadBundle(const FileManager::CLocalFilePtr& bundle,
                                                   const SFileLocation& target,
                                                   FileManager::CLocalFileCollection& files);
    CBundleFeature::EUploadResult UploadBundle(const Locations& locations, const FileManager::CLocalFilePtr& bundle,
                                               int bank);
    CReplaceFeature::EReplaceResult SubstituteOrRelink(const Locations& selection);
    CReplaceFeature::EReplaceResult Relink(const Locations& programs, unsigned row);
    CReplaceFeature::EReplaceResult Substitute(const SFileLocation& location);
    CReplaceFeature::EReplaceResult ReplaceWithFile(const SFileLocation& location,
                                                    const FileManager::CLocalFilePtr& file);
    CExportFeature::EExportResult ExportSoundLists();
    CProgramConvertFeature::EConvertResult ConvertPrograms(const std::vector<uint32_t>& partitions);
    // True when the user confirmed the bank dialog and the caller downloads GetBankFiles
    // into GetSelectedBank itself; false otherwise, also without a bank feature.
    bool DownloadBank(const FileManager::CLocalFileCollection& files, const SFileLocation& target);
    // -1 for none.
    int GetSelectedBank() const;
    // Empty without a bank feature.
    const FileManager::CLocalFileCollection& GetBankFiles() const;
    // Every file the user gave in the bank dialog; empty without a bank feature.
    const FileManager::CLocalFileCollection& GetBankSourceFiles() const;

    // What the backup feature is given: the session's working folder, the model's backup
    // kind, "Backup <today>.<extension>" and the backed-up partitions.
    static FileManager::Feature::SBackupSettings MakeBackupSettings(FileManager::ICommandEx& commands,
                                                                    const Product::CProductBase& model,
                                                                    const wxDateTime& today);

    // IFeature.
    void Begin(CFeatureBase* feature) override;
    bool End(CFeatureBase* feature) override;
    void SetStatusText(CFeatureBase* feature, const wxString& text) override;
    void ShowError(CFeatureBase* feature, const wxString& text, const wxString& title) override;
    Progress::EProgressAnswer Progress(CFeatureBase* feature, const FileManager::SQueueProgress& progress) override;
    void SetProgressMode(CFeatureBase* feature, bool measurable) override;
    void RefreshLocations(CFeatureBase* feature, const Locations& locations) override;

    // Marks a call into a feature; features deleted meanwhile are kept until the outermost
    // call has returned. The entry points and the handler's own notices hold one; whoever
    // else hands a feature the session's reports (GetActiveFeature) holds one around each:
    // a feature may show a box there, whose event loop may hear that the instrument went.
    class CCallGuard {
    public:
        explicit CCallGuard(CFeatureHandler& handler);
        ~CCallGuard();
        CCallGuard(const CCallGuard&) = delete;
        CCallGuard& operator=(const CCallGuard&) = delete;

    private:
        CFeatureHandler& m_handler;
    };

private:
    static int PlaceOf(uint32_t flag);
    int IndexOf(const CFeatureBase* feature) const;
    void Retire(std::unique_ptr<CFeatureBase> feature);
    // Calls into the feature of the flag, as its kind; unavailable when it does not exist.
    template <class TKind, class TCall, class TResult>
    TResult Enter(uint32_t flag, TCall call, TResult unavailable);

    IFeatureHandler* m_manager;
    uint32_t m_mask;
    FileManager::Feature::IFeatureMaker* m_maker;
    std::array<bool, kPlaces> m_active{};
    std::array<std::unique_ptr<CFeatureBase>, kPlaces> m_features;
    int m_calls = 0;
    std::vector<std::unique_ptr<CFeatureBase>> m_retired;
};

} // namespace Orsk::ProtocolManager
