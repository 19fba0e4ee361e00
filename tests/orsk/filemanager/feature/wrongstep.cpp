/*
 * Stands between a feature and the session it commands, and falsifies one file transfer so that a
 * test can see whether the feature notices. The maker wraps each manager it is handed before
 * asking the real maker for a feature. The wrappers share the maker's armed fault and spoiled name
 * by reference: a download goes wrong only while a fault is armed and the name is empty, and it
 * fills the name as it does so, which lets later downloads through.
 */
#include "tests/orsk/filemanager/feature/wrongstep.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "orsk/filemanager/feature/backup/backup.h"
#include "orsk/filemanager/feature/bankdownload/bank.h"
#include "orsk/filemanager/feature/bundle/bundle.h"
#include "orsk/filemanager/feature/conversion/programconvert.h"
#include "orsk/filemanager/feature/export/export.h"
#include "orsk/filemanager/feature/replace/replace.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/protocol/filetransfer/bankinfo.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Sorvel::Test {

using Orsk::FileManager::CLocalFile;
using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::CPartition;
using Orsk::FileManager::ICommandEx;
using Orsk::FileManager::SDownloadTarget;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
namespace Feature = Orsk::FileManager::Feature;

ICommandEx::EResult CWrongStep::Download(const SDownloadTarget& target, const CLocalFileCollection& files,
                                         EReplace replace)
{
    const CPartition* live = m_session.GetPartition(target.location.partition);
    // Spoils only a single file sent to a definite place in a known partition without the
    // dependencies flag; any other call is forwarded unchanged and leaves the fault armed for a
    // later one.
    if (!m_armed || !m_spoiled.empty() || files.Size() != 1 || !live || target.location.location < 0 ||
        live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES))
        return m_session.Download(target, files, replace);
    const Orsk::FileManager::CLocalFilePtr file = *files.begin();
    // Set before the switch, so that a dropped file, which returns at once, is recorded as well.
    m_spoiled = Orsk::FileManager::Util::DownloadName(file->GetName(), !live->HasUniqueNames());
    switch (*m_armed) {
    case WRONG_DROPPED: return RESULT_SUCCESS;
    case WRONG_MISPLACED: {
        SDownloadTarget elsewhere = target;
        elsewhere.location.location = LastFree(*live, target.location);
        return m_session.Download(elsewhere, files, replace);
    }
    case WRONG_RENAMED: {
        CLocalFileCollection one;
        one.Add(Renamed(*file));
        return m_session.Download(target, one, replace);
    }
    }
    // Reached only if the armed value is none of the enumerators, since each case returns.
    return RESULT_NOT_IMPLEMENTED;
}

ICommandEx::EResult CWrongStep::DownloadBank(const CLocalFileCollection& files, int partition, int bank)
{
    const CPartition* live = m_session.GetPartition(partition);
    // A misplacement passes through and stays armed for a later single download. The check for an
    // empty collection is what makes At(0) valid below.
    if (!m_armed || *m_armed == WRONG_MISPLACED || !m_spoiled.empty() || files.Size() == 0 || !live)
        return m_session.DownloadBank(files, partition, bank);
    // The same flags, the first file left out or renamed.
    CLocalFileCollection spoiled = files;
    spoiled.Clear();
    if (*m_armed == WRONG_RENAMED)
        spoiled.Add(Renamed(*files.At(0)));
    // Starts at 1 because the first file was dealt with above: of three files, a dropped step
    // sends two and a renamed one three.
    for (size_t i = 1; i < files.Size(); ++i)
        spoiled.Add(files.At(i));
    m_spoiled = Orsk::FileManager::Util::DownloadName(files.At(0)->GetName(), !live->HasUniqueNames());
    return m_session.DownloadBank(spoiled, partition, bank);
}

Orsk::FileManager::CLocalFilePtr CWrongStep::Renamed(const CLocalFile& file) const
{
    const wxFileName path(file.GetFullPath());
    const wxString renamed = m_folder + wxFileName::GetPathSeparator() + kWrongName + "." + path.GetExt();
    // The extension is kept, so Grand.usmp becomes Mislabel.usmp in the maker's folder. A failed
    // copy marks the test as failed but does not stop it.
    EXPECT_TRUE(wxCopyFile(path.GetFullPath(), renamed));
    return CLocalFile::Create(renamed);
}

int32_t CWrongStep::LastFree(const CPartition& live, const SFileLocation& place)
{
    const int32_t places = live.GetInfo().banks[static_cast<size_t>(place.bank)].size;
    // Searches downwards: with a size of 4 it tries 3, 2, 1, 0 and returns the first place where
    // the lookup finds no file. A full bank fails the test and yields 0.
    for (int32_t location = places - 1; location >= 0; --location) {
        Orsk::Protocol::FileTransfer::CFile* held = nullptr;
        if (live.FindFileByLocation({place.partition, place.bank, location}, held) != CPartition::PARTITION_DONE)
            return location;
    }
    ADD_FAILURE() << "the bank has no free place";
    return 0;
}

CWrongStepMaker::CWrongStepMaker(Feature::IFeatureMaker& features, const wxString& folder)
    : m_features(features), m_folder(folder)
{
}

ICommandEx* CWrongStepMaker::Over(ICommandEx* manager)
{
    // Held by pointer so that the address returned stays valid when the vector grows. The fault
    // and the spoiled name go in as references to members, so arming also reaches features made
    // earlier.
    m_commands.push_back(std::make_unique<CWrongStep>(*manager, m_armed, m_folder, m_spoiled));
    return m_commands.back().get();
}

std::unique_ptr<Feature::CBackupFeature> CWrongStepMaker::MakeBackup(ICommandEx* manager, Feature::IFeature* handler,
                                                                     const Feature::SBackupSettings& settings)
{
    return m_features.MakeBackup(Over(manager), handler, settings);
}

std::unique_ptr<Feature::CBundleFeature> CWrongStepMaker::MakeBundle(ICommandEx* manager, Feature::IFeature* handler,
                                                                     bool hasSoundPartitions)
{
    return m_features.MakeBundle(Over(manager), handler, hasSoundPartitions);
}

std::unique_ptr<Feature::CReplaceFeature> CWrongStepMaker::MakeReplace(ICommandEx* manager, Feature::IFeature* handler)
{
    return m_features.MakeReplace(Over(manager), handler);
}

std::unique_ptr<Feature::CExportFeature> CWrongStepMaker::MakeExport(ICommandEx* manager, Feature::IFeature* handler)
{
    return m_features.MakeExport(Over(manager), handler);
}

std::unique_ptr<Feature::CProgramConvertFeature> CWrongStepMaker::MakeProgramConvert(ICommandEx* manager,
                                                                                     Feature::IFeature* handler)
{
    return m_features.MakeProgramConvert(Over(manager), handler);
}

std::unique_ptr<Feature::CBankFeature> CWrongStepMaker::MakeBank(ICommandEx* manager, Feature::IFeature* handler)
{
    return m_features.MakeBank(Over(manager), handler);
}

void CWrongStepMaker::Arm(const std::optional<EWrongStep>& wrong)
{
    m_armed = wrong;
    // An empty name is what lets the next download be spoiled. Even a call with no fault discards
    // the last name, so read Spoiled() first.
    m_spoiled.clear();
}

} // namespace Sorvel::Test
