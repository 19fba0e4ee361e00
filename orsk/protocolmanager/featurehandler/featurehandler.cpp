/*
 * Owns the features a session offers, at most one for each bit of the mask, and passes calls
 * between them and the session's manager. Requests enter a feature through Enter or a few direct
 * methods, while the feature reports back through Begin, End and the forwarding methods at the
 * end. Begin marks a feature active, and the notifications go to active features. A feature
 * removed while a guarded call runs is parked in m_retired until the outermost call has returned,
 * so that its code does not go on in a deleted object.
 */
#include "orsk/protocolmanager/featurehandler/featurehandler.h"

#include <bit>

#include <wx/datetime.h>

#include "orsk/filemanager/feature/featurekinds.h"
#include "orsk/filemanager/feature/ifeaturemaker.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/protocolmanager/featurehandler/ifeaturehandler.h"
#include "orsk/protocolmanager/requestqueue/queuefailure.h"

namespace Orsk::ProtocolManager {

using namespace FileManager::Feature;
using FileManager::CLocalFileCollection;
using FileManager::CLocalFilePtr;
using FileManager::ICommandEx;
using Protocol::FileTransfer::SPartitionInfo;

// A count rather than a flag, because calls nest: a feature's work may lead the session to notify
// the handler again.
CFeatureHandler::CCallGuard::CCallGuard(CFeatureHandler& handler) : m_handler(handler) { ++m_handler.m_calls; }

CFeatureHandler::CCallGuard::~CCallGuard()
{
    // Only the outermost guard empties the list. If NotifyReady runs inside Restore, the count
    // goes from 1 to 2; the inner guard brings it back to 1 and leaves the list alone, the outer
    // one reaches 0.
    if (--m_handler.m_calls > 0)
        return;
    // A retired feature's destructor may report once more, and even retire nothing new:
    // the list is emptied before the features go.
    auto retired = std::move(m_handler.m_retired);
    m_handler.m_retired.clear();
}

// No feature is made yet; that is left to CreateFeatures. The maker may be null, in which case no
// feature is made, but the manager is called unchecked as soon as a feature reports.
CFeatureHandler::CFeatureHandler(uint32_t mask, IFeatureHandler* manager, IFeatureMaker* maker)
    : m_manager(manager), m_mask(mask), m_maker(maker)
{
}

CFeatureHandler::~CFeatureHandler()
{
    DestroyFeatures();
    m_retired.clear();
}

int CFeatureHandler::PlaceOf(uint32_t flag)
{
    // Exactly one bit must be set: 4 gives place 2, while 0 and 6 give -1. A single bit at kPlaces
    // or above gives -1 too.
    if (!std::has_single_bit(flag))
        return -1;
    const int place = std::countr_zero(flag);
    return place < kPlaces ? place : -1;
}

int CFeatureHandler::IndexOf(const CFeatureBase* feature) const
{
    // Without this test a null pointer would match the first empty place.
    if (!feature)
        return -1;
    for (int i = 0; i < kPlaces; ++i) {
        if (m_features[i].get() == feature)
            return i;
    }
    // A retired feature has left its place, so its late reports end here and Begin and End ignore
    // them.
    return -1;
}

void CFeatureHandler::CreateFeatures(ICommandEx& commands, const Product::CProductBase& model)
{
    // Runs through the bits in ascending order; place 3 stands for flag 8.
    for (int i = 0; i < kPlaces; ++i) {
        const uint32_t flag = 1u << i;
        if (IsEnabled(flag))
            CreateFeature(flag, commands, model);
    }
}

void CFeatureHandler::CreateFeature(uint32_t flag, ICommandEx& commands, const Product::CProductBase& model)
{
    const int place = PlaceOf(flag);
    // An occupied place keeps its feature, so creating twice does not replace one that may be at
    // work.
    if (place < 0 || !m_maker || m_features[place])
        return;
    std::unique_ptr<CFeatureBase> feature;
    switch (flag) {
    case FEATURE_BACKUP:
        // The date in the proposed file name is taken now, when the feature is made, not when a
        // backup starts.
        feature = m_maker->MakeBackup(&commands, this, MakeBackupSettings(commands, model, wxDateTime::Now()));
        break;
    case FEATURE_BUNDLE:
        feature = m_maker->MakeBundle(&commands, this, model.HasSoundPartitions());
        break;
    case FEATURE_REPLACE:
        feature = m_maker->MakeReplace(&commands, this);
        break;
    case FEATURE_EXPORT:
        feature = m_maker->MakeExport(&commands, this);
        break;
    case FEATURE_PROGRAM_CONVERT:
        feature = m_maker->MakeProgramConvert(&commands, this);
        break;
    case FEATURE_BANK:
        feature = m_maker->MakeBank(&commands, this);
        break;
    // A bit without a kind of its own leaves the place empty, and lookups then answer null.
    default:
        break;
    }
    m_active[place] = false;
    m_features[place] = std::move(feature);
}

void CFeatureHandler::Retire(std::unique_ptr<CFeatureBase> feature)
{
    // With no guarded call under way the parameter is the last owner, and the feature is destroyed
    // as this method returns.
    if (m_calls > 0)
        m_retired.push_back(std::move(feature));
}

void CFeatureHandler::DestroyFeatures()
{
    // Active flags are cleared along with the features, so that one created later in the same
    // place starts inactive.
    for (int i = 0; i < kPlaces; ++i) {
        m_active[i] = false;
        // The place is empty before the feature goes, so that nothing finds it meanwhile.
        Retire(std::move(m_features[i]));
    }
}

void CFeatureHandler::EndFeatures()
{
    // The guard lives only inside this block. It has ended before DestroyFeatures runs, so unless
    // an outer call is still under way the features are destroyed at once instead of being parked.
    if (CFeatureBase* active = GetActiveFeature()) {
        CCallGuard guard(*this);
        active->OnDisconnected();
    }
    DestroyFeatures();
}

void CFeatureHandler::NotifyFailure(const SQueueFailure& failure)
{
    // Taken before the loop, since Finish may lead to the features being destroyed while one of
    // them is still running.
    CCallGuard guard(*this);
    // Every active feature hears of the failure, not just the first. The conditions are read
    // afresh at each place, because an earlier Finish may have changed them.
    for (int i = 0; i < kPlaces; ++i) {
        if (IsEnabled(1u << i) && m_active[i] && m_features[i])
            m_features[i]->Finish(failure.message);
    }
}

bool CFeatureHandler::NotifyReady()
{
    CFeatureBase* active = GetActiveFeature();
    // False tells the caller that no feature took the notification.
    if (!active)
        return false;
    CCallGuard guard(*this);
    active->OnReady();
    return true;
}

bool CFeatureHandler::NotifyQueueStarted()
{
    CFeatureBase* active = GetActiveFeature();
    if (!active)
        return false;
    CCallGuard guard(*this);
    active->OnQueueStarted();
    return true;
}

CFeatureHandler::CFeatureBase* CFeatureHandler::GetActiveFeature() const
{
    // If several features are active, the one with the lowest flag is returned.
    for (int i = 0; i < kPlaces; ++i) {
        if (IsEnabled(1u << i) && m_active[i] && m_features[i])
            return m_features[i].get();
    }
    return nullptr;
}

bool CFeatureHandler::IsAnyActive() const { return GetActiveFeature() != nullptr; }

CFeatureHandler::CFeatureBase* CFeatureHandler::GetFeature(uint32_t flag) const
{
    const int place = PlaceOf(flag);
    // Null stands for a flag without a place as well as for a feature that was not made.
    return place < 0 ? nullptr : m_features[place].get();
}

// The place of a flag holds only what the maker made for that kind.
template <class TKind, class TCall, class TResult>
TResult CFeatureHandler::Enter(uint32_t flag, TCall call, TResult unavailable)
{
    // The cast is unchecked, so TKind has to be the class that CreateFeature stores under this
    // flag.
    auto* feature = static_cast<TKind*>(GetFeature(flag));
    if (!feature)
        return unavailable;
    // The guard outlasts the call: the answer is ready before a feature retired meanwhile is
    // destroyed.
    CCallGuard guard(*this);
    return call(*feature);
}

// This and the following requests differ in flag, feature class and fallback; the fallback is
// returned without any call when the feature does not exist.
CBackupFeature::EBackupResult CFeatureHandler::Backup()
{
    return Enter<CBackupFeature>(
        FEATURE_BACKUP, [](CBackupFeature& f) { return f.Backup(); }, CBackupFeature::BACKUP_UNAVAILABLE);
}

CBackupFeature::EBackupResult CFeatureHandler::Restore()
{
    return Enter<CBackupFeature>(
        FEATURE_BACKUP, [](CBackupFeature& f) { return f.Restore(); }, CBackupFeature::BACKUP_UNAVAILABLE);
}

CBackupFeature::EBackupResult CFeatureHandler::RestoreFile(const wxString& path)
{
    // Capturing by reference is enough here and in the requests below, because Enter runs the
    // lambda before it returns.
    return Enter<CBackupFeature>(
        FEATURE_BACKUP, [&](CBackupFeature& f) { return f.RestoreFile(path); }, CBackupFeature::BACKUP_UNAVAILABLE);
}

// The handles passed on are the handler's own, held until the call returns.
CBundleFeature::EDownloadResult CFeatureHandler::DownloadBundle(const CLocalFilePtr& bundle, const SFileLocation& target,
                                                                CLocalFileCollection& files)
{
    return Enter<CBundleFeature>(
        FEATURE_BUNDLE, [&](CBundleFeature& f) { return f.DownloadBundle(bundle, target, files); },
        CBundleFeature::DOWNLOAD_UNAVAILABLE);
}

CBundleFeature::EUploadResult CFeatureHandler::UploadBundle(const Locations& locations, const CLocalFilePtr& bundle,
                                                            int bank)
{
    return Enter<CBundleFeature>(
        FEATURE_BUNDLE, [&](CBundleFeature& f) { return f.UploadBundle(locations, bundle, bank); },
        CBundleFeature::UPLOAD_UNAVAILABLE);
}

CReplaceFeature::EReplaceResult CFeatureHandler::SubstituteOrRelink(const Locations& selection)
{
    return Enter<CReplaceFeature>(
        FEATURE_REPLACE, [&](CReplaceFeature& f) { return f.SubstituteOrRelink(selection); },
        CReplaceFeature::REPLACE_UNAVAILABLE);
}

CReplaceFeature::EReplaceResult CFeatureHandler::Relink(const Locations& programs, unsigned row)
{
    return Enter<CReplaceFeature>(
        FEATURE_REPLACE, [&](CReplaceFeature& f) { return f.Relink(programs, row); },
        CReplaceFeature::REPLACE_UNAVAILABLE);
}

CReplaceFeature::EReplaceResult CFeatureHandler::Substitute(const SFileLocation& location)
{
    return Enter<CReplaceFeature>(
        FEATURE_REPLACE, [&](CReplaceFeature& f) { return f.Substitute(location); },
        CReplaceFeature::REPLACE_UNAVAILABLE);
}

CReplaceFeature::EReplaceResult CFeatureHandler::ReplaceWithFile(const SFileLocation& location,
                                                                 const CLocalFilePtr& file)
{
    return Enter<CReplaceFeature>(
        FEATURE_REPLACE, [&](CReplaceFeature& f) { return f.ReplaceWithFile(location, file); },
        CReplaceFeature::REPLACE_UNAVAILABLE);
}

CExportFeature::EExportResult CFeatureHandler::ExportSoundLists()
{
    return Enter<CExportFeature>(
        FEATURE_EXPORT, [](CExportFeature& f) { return f.Export(); }, CExportFeature::EXPORT_UNAVAILABLE);
}

CProgramConvertFeature::EConvertResult CFeatureHandler::ConvertPrograms(const std::vector<uint32_t>& partitions)
{
    return Enter<CProgramConvertFeature>(
        FEATURE_PROGRAM_CONVERT, [&](CProgramConvertFeature& f) { return f.Convert(partitions); },
        CProgramConvertFeature::CONVERT_UNAVAILABLE);
}

// Not through Enter: the bank feature's answers have no "unavailable", and the caller asks
// only whether it adds the files itself.
bool CFeatureHandler::DownloadBank(const CLocalFileCollection& files, const SFileLocation& target)
{
    auto* bank = static_cast<CBankFeature*>(GetFeature(FEATURE_BANK));
    if (!bank)
        return false;
    CCallGuard guard(*this);
    // Any other answer of the bank feature becomes false, just like a missing feature.
    return bank->DownloadBank(files, target) == CBankFeature::BANK_ADD_FILES;
}

int CFeatureHandler::GetSelectedBank() const
{
    const auto* bank = static_cast<const CBankFeature*>(GetFeature(FEATURE_BANK));
    // Without a bank feature the answer is -1.
    return bank ? bank->GetSelectedBank() : -1;
}

const CLocalFileCollection& CFeatureHandler::GetBankFiles() const
{
    // A static collection, so that the reference returned without a bank feature stays valid after
    // the call.
    static const CLocalFileCollection none;
    const auto* bank = static_cast<const CBankFeature*>(GetFeature(FEATURE_BANK));
    return bank ? bank->GetFiles() : none;
}

const CLocalFileCollection& CFeatureHandler::GetBankSourceFiles() const
{
    static const CLocalFileCollection none;
    const auto* bank = static_cast<const CBankFeature*>(GetFeature(FEATURE_BANK));
    return bank ? bank->GetSourceFiles() : none;
}

// A partition restored file by file is one whose files are compared by time and whose
// names are unique.
SBackupSettings CFeatureHandler::MakeBackupSettings(ICommandEx& commands, const Product::CProductBase& model,
                                                    const wxDateTime& today)
{
    SBackupSettings settings;
    settings.folder = commands.GetWorkingFolder();
    settings.extension = model.GetBackupExtension();
    settings.typeName = model.GetBackupName();
    // The extension comes from the model without its dot, which is added here. Year, month and day
    // in this order make the names sort by date.
    settings.fileName = "Backup " + today.Format("%Y-%m-%d") + "." + settings.extension;
    const int count = commands.GetPartitionCount();
    for (int i = 0; i < count; ++i) {
        // The same index is used for the model's partition and the live one, so both must list
        // them in the same order.
        if (!model.GetPartitionByIndex(static_cast<unsigned>(i)).GetFlags().backedUp)
            continue;
        const FileManager::CPartition* live = commands.GetPartition(i);
        const bool timeCompared = live && live->GetInfo().HasFlag(SPartitionInfo::FLAG_TIME_COMPARE);
        const bool duplicateNames = live && live->GetInfo().HasFlag(SPartitionInfo::FLAG_DUPLICATE_NAMES);
        // The flag is false only for a live partition with time comparison and no duplicate names.
        // A partition that is not there has timeCompared false, which makes the flag true.
        settings.partitions.push_back({i, !timeCompared || duplicateNames});
    }
    return settings;
}

void CFeatureHandler::Begin(CFeatureBase* feature)
{
    // A feature not in its place, such as a retired one, is ignored and the manager hears nothing.
    const int place = IndexOf(feature);
    if (place < 0)
        return;
    m_manager->OnFeatureStarting(static_cast<int>(1u << place));
    // Looked up again because the manager's call may have removed the feature; an empty or
    // refilled place must not be marked active.
    if (m_features[place].get() == feature)
        m_active[place] = true;
}

// The flag is cleared first: the session's "ready" goes to whoever else listens, not to
// the feature that ends.
bool CFeatureHandler::End(CFeatureBase* feature)
{
    // False for a feature that has left its place; otherwise the answer is the manager's own.
    // Place 2 is reported to it as flag 4.
    const int place = IndexOf(feature);
    if (place < 0)
        return false;
    m_active[place] = false;
    return m_manager->OnFeatureReady(static_cast<int>(1u << place));
}

// The sender is not passed on: here and in the methods below the manager is not told which feature
// reports.
void CFeatureHandler::SetStatusText(CFeatureBase*, const wxString& text) { m_manager->ShowStatus(text); }

void CFeatureHandler::ShowError(CFeatureBase*, const wxString& text, const wxString& title)
{
    // As in ShowErrorBox, an empty text or title means that nothing is shown.
    if (!text.empty() && !title.empty())
        m_manager->ShowError(text, title);
}

Progress::EProgressAnswer CFeatureHandler::Progress(CFeatureBase*, const FileManager::SQueueProgress& progress)
{
    // The manager's answer goes back to the feature unchanged.
    return m_manager->OnFeatureProgress(progress);
}

void CFeatureHandler::SetProgressMode(CFeatureBase*, bool measurable) { m_manager->SetProgressMode(measurable); }

void CFeatureHandler::RefreshLocations(CFeatureBase*, const Locations& locations)
{
    m_manager->RefreshLocations(locations);
}

} // namespace Orsk::ProtocolManager
