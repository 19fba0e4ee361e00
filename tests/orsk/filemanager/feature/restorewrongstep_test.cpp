// A restore whose session carries one of its steps out wrongly, as a faulty instrument or a
// fault in the session would: the run learns of it only from the instrument listed again at
// its end, whose check names the difference, and the run does not say it succeeded.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "orsk/filemanager/feature/featuremaker.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/protocol/filetransfer/bankinfo.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/storegenerator.h"

using namespace Sorvel::Test;
using Orsk::FileManager::CLocalFile;
using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::CPartition;
using Orsk::FileManager::ICommandEx;
using Orsk::FileManager::SDownloadTarget;
using Orsk::Protocol::FileTransfer::SPartitionInfo;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// What goes wrong with the first file of a sound partition the restore sends to its place.
enum EWrong {
    WRONG_DROPPED,     // the session says it is queued, and never sends it
    WRONG_MISPLACED,   // it goes to the bank's last free place instead
    WRONG_RENAMED,     // it arrives under another name
};

constexpr const char* kWrongName = "Mislabel";

// The session's commands as a restore is given them, forwarding each, but for the one step it
// spoils once armed.
class CWrongStep : public ICommandEx {
public:
    CWrongStep(ICommandEx& session, const std::optional<EWrong>& armed, const wxString& folder, wxString& spoiled)
        : m_session(session), m_armed(armed), m_folder(folder), m_spoiled(spoiled)
    {
    }

    EResult Download(const SDownloadTarget& target, const CLocalFileCollection& files, EReplace replace) override
    {
        const CPartition* live = m_session.GetPartition(target.location.partition);
        if (!m_armed || !m_spoiled.empty() || files.Size() != 1 || !live || target.location.location < 0 ||
            live->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES))
            return m_session.Download(target, files, replace);
        const Orsk::FileManager::CLocalFilePtr file = *files.begin();
        m_spoiled = Orsk::FileManager::Util::DownloadName(file->GetName(), !live->HasUniqueNames());
        switch (*m_armed) {
        case WRONG_DROPPED: return RESULT_SUCCESS;
        case WRONG_MISPLACED: {
            SDownloadTarget elsewhere = target;
            elsewhere.location.location = LastFree(*live, target.location);
            return m_session.Download(elsewhere, files, replace);
        }
        case WRONG_RENAMED: {
            const wxFileName path(file->GetFullPath());
            const wxString renamed = m_folder + wxFileName::GetPathSeparator() + kWrongName + "." + path.GetExt();
            EXPECT_TRUE(wxCopyFile(path.GetFullPath(), renamed));
            CLocalFileCollection one;
            one.Add(CLocalFile::Create(renamed));
            return m_session.Download(target, one, replace);
        }
        }
        return RESULT_NOT_IMPLEMENTED;
    }

    bool IsReady() override { return m_session.IsReady(); }
    std::optional<unsigned> GetConnectionSerial() const override { return m_session.GetConnectionSerial(); }
    bool EntriesByPlace() override { return m_session.EntriesByPlace(); }
    int GetPartitionCount() override { return m_session.GetPartitionCount(); }
    wxString GetSubFolderName(EBankFolder bankFolder, int partition, int bank) override
    {
        return m_session.GetSubFolderName(bankFolder, partition, bank);
    }
    wxString GetWorkingFolder() override { return m_session.GetWorkingFolder(); }
    void SetWorkingFolder(const wxString& folder) override { m_session.SetWorkingFolder(folder); }
    const CPartition* GetPartition(int index) const override
    {
        return static_cast<const ICommandEx&>(m_session).GetPartition(index);
    }
    CPartition* GetPartition(int index) override { return m_session.GetPartition(index); }
    EResult RefreshAllPartitions() override { return m_session.RefreshAllPartitions(); }
    bool IsOperationSupported(int operation) override { return m_session.IsOperationSupported(operation); }
    bool IsSnapshotActive() override { return m_session.IsSnapshotActive(); }
    bool BeginSnapshot() override { return m_session.BeginSnapshot(); }
    bool CommitSnapshot() override { return m_session.CommitSnapshot(); }
    bool RollbackSnapshot() override { return m_session.RollbackSnapshot(); }
    bool CheckDownload(int partition, const CLocalFileCollection& files, wxString& text) override
    {
        return m_session.CheckDownload(partition, files, text);
    }
    bool CheckNewNames(const Locations& locations, const wxArrayString& names, wxString& text) override
    {
        return m_session.CheckNewNames(locations, names, text);
    }
    EResult DownloadBank(const CLocalFileCollection& files, int partition, int bank) override
    {
        return m_session.DownloadBank(files, partition, bank);
    }
    EResult AddCallback(int partition, Orsk::FileManager::ICallback* callback) override
    {
        return m_session.AddCallback(partition, callback);
    }
    EResult DownloadFiles(const SDownloadTarget& target, const CLocalFileCollection& files, EReplace replace) override
    {
        return m_session.DownloadFiles(target, files, replace);
    }
    EResult Upload(const Locations& locations, EBankFolder bankFolder, const wxString& folder) override
    {
        return m_session.Upload(locations, bankFolder, folder);
    }
    EResult UploadWorkFiles(const Locations& locations, const wxString& folder) override
    {
        return m_session.UploadWorkFiles(locations, folder);
    }
    EResult UploadToSink(const Locations& locations, Orsk::FileManager::IUploadSink* sink) override
    {
        return m_session.UploadToSink(locations, sink);
    }
    EResult UploadStream(const SFileLocation& location, Orsk::Stream::IOutput* stream) override
    {
        return m_session.UploadStream(location, stream);
    }
    EResult Delete(const Locations& locations) override { return m_session.Delete(locations); }
    EResult Swap(const Locations& first, const Locations& second) override { return m_session.Swap(first, second); }
    EResult Move(const Locations& sources, const Locations& destinations) override
    {
        return m_session.Move(sources, destinations);
    }
    EResult Copy(const Locations& sources, const Locations& destinations) override
    {
        return m_session.Copy(sources, destinations);
    }
    EResult SetFileProps(int what, const Locations& locations, const wxArrayString& names,
                         const std::vector<int32_t>& categories) override
    {
        return m_session.SetFileProps(what, locations, names, categories);
    }
    EResult Convert(const Locations& locations) override { return m_session.Convert(locations); }
    EResult Erase(int partition) override { return m_session.Erase(partition); }
    EResult Format(int partition) override { return m_session.Format(partition); }
    EResult GetDependency(const Locations& locations) override { return m_session.GetDependency(locations); }
    EResult SetDependency(const SFileLocation& location, const std::vector<SDepSpec>& dependencies) override
    {
        return m_session.SetDependency(location, dependencies);
    }
    EResult RefreshPartition(int partition) override { return m_session.RefreshPartition(partition); }
    wxString GetResultText(EResult result) override { return m_session.GetResultText(result); }
    EResult SetFocus(const SFileLocation& location) override { return m_session.SetFocus(location); }
    EResult GetFocus(int partition) override { return m_session.GetFocus(partition); }
    wxString GetErrorDetail() override { return m_session.GetErrorDetail(); }

private:
    // The bank's last place that holds no file, nor one queued.
    static int32_t LastFree(const CPartition& live, const SFileLocation& place)
    {
        const int32_t places = live.GetInfo().banks[static_cast<size_t>(place.bank)].size;
        for (int32_t location = places - 1; location >= 0; --location) {
            Orsk::Protocol::FileTransfer::CFile* held = nullptr;
            if (live.FindFileByLocation({place.partition, place.bank, location}, held) != CPartition::PARTITION_DONE)
                return location;
        }
        ADD_FAILURE() << "the bank has no free place";
        return 0;
    }

    ICommandEx& m_session;
    const std::optional<EWrong>& m_armed;
    wxString m_folder;
    wxString& m_spoiled;
};

// Makes the program's own features, the backup's over a CWrongStep of each connection.
class CWrongStepMaker : public Orsk::FileManager::Feature::IFeatureMaker {
public:
    CWrongStepMaker(Orsk::FileManager::Feature::IFeatureMaker& features, const wxString& folder)
        : m_features(features), m_folder(folder)
    {
    }

    std::unique_ptr<Orsk::FileManager::Feature::CBackupFeature>
    MakeBackup(ICommandEx* manager, Orsk::FileManager::Feature::IFeature* handler,
               const Orsk::FileManager::Feature::SBackupSettings& settings) override
    {
        m_commands.push_back(std::make_unique<CWrongStep>(*manager, m_armed, m_folder, m_spoiled));
        return m_features.MakeBackup(m_commands.back().get(), handler, settings);
    }
    std::unique_ptr<Orsk::FileManager::Feature::CBundleFeature>
    MakeBundle(ICommandEx* manager, Orsk::FileManager::Feature::IFeature* handler, bool hasSoundPartitions) override
    {
        return m_features.MakeBundle(manager, handler, hasSoundPartitions);
    }
    std::unique_ptr<Orsk::FileManager::Feature::CReplaceFeature>
    MakeReplace(ICommandEx* manager, Orsk::FileManager::Feature::IFeature* handler) override
    {
        return m_features.MakeReplace(manager, handler);
    }
    std::unique_ptr<Orsk::FileManager::Feature::CExportFeature>
    MakeExport(ICommandEx* manager, Orsk::FileManager::Feature::IFeature* handler) override
    {
        return m_features.MakeExport(manager, handler);
    }
    std::unique_ptr<Orsk::FileManager::Feature::CProgramConvertFeature>
    MakeProgramConvert(ICommandEx* manager, Orsk::FileManager::Feature::IFeature* handler) override
    {
        return m_features.MakeProgramConvert(manager, handler);
    }
    std::unique_ptr<Orsk::FileManager::Feature::CBankFeature>
    MakeBank(ICommandEx* manager, Orsk::FileManager::Feature::IFeature* handler) override
    {
        return m_features.MakeBank(manager, handler);
    }

    // The next restore spoils a step so; none: no more.
    void Arm(const std::optional<EWrong>& wrong)
    {
        m_armed = wrong;
        m_spoiled.clear();
    }
    // The name of the file whose step was spoiled; empty while none was.
    const wxString& Spoiled() const { return m_spoiled; }

private:
    Orsk::FileManager::Feature::IFeatureMaker& m_features;
    wxString m_folder;
    std::optional<EWrong> m_armed;
    wxString m_spoiled;
    // Outlive the features made over them: one for each connection.
    std::vector<std::unique_ptr<CWrongStep>> m_commands;
};

struct SWrongStep {
    const char* name;
    EWrong wrong;
    // What the end box says besides the file's name.
    std::vector<std::string> says;
};

void PrintTo(const SWrongStep& step, std::ostream* out) { *out << step.name; }

const SWrongStep kWrongSteps[] = {
    {"a download dropped", WRONG_DROPPED, {"is not there."}},
    {"a download misplaced", WRONG_MISPLACED, {" instead."}},
    {"a download renamed", WRONG_RENAMED, {kWrongName}},
};

class RestoreWrongStep : public testing::TestWithParam<SWrongStep>, public CBackupSession {
protected:
    RestoreWrongStep() : m_wrongMaker(*m_maker, m_scratch.Path("wrong"))
    {
        Orsk::FileSystem::MakeDir(m_scratch.Path("wrong"));
        m_featureMaker = &m_wrongMaker;
    }

    CWrongStepMaker m_wrongMaker;
};

// An instrument of generated content, backed up, then emptied: the restore sends every file
// to the place the archive records, and the first sound of them goes wrong.
TEST_P(RestoreWrongStep, TheEndCheckNamesTheDifferenceAndTheRestoreDoesNotSucceed)
{
    const SWrongStep& wrong = GetParam();
    Sim::SInstrumentProfile profile = GeneratedProfile("brallo4", 1, SStoreFaults::None());
    Make();
    m_device = Connect(profile);
    m_window.Take();
    const wxString archive = m_scratch.Path("generated." + Extension());
    ASSERT_EQ(RunBackup(archive), "Backup completed successfully.");
    for (Sim::SPartitionProfile& partition : profile.partitions)
        partition.content.clear();
    Switch(profile);

    m_wrongMaker.Arm(wrong.wrong);
    m_window.m_errors.clear();
    const std::string status = RunRestore(archive);
    ASSERT_FALSE(m_wrongMaker.Spoiled().empty()) << "the restore sent no sound to its place";
    RecordProperty("end", status);
    EXPECT_THAT(status, StartsWith("Restore failed: The instrument does not hold what the restore was to leave."));
    ASSERT_EQ(m_window.m_errors.size(), 1u) << "one end box";
    const std::string box = m_window.m_errors.front().first.utf8_string();
    RecordProperty("box", box);
    EXPECT_THAT(box, StartsWith("The instrument does not hold what the run was to leave:"));
    EXPECT_THAT(box, HasSubstr("\"" + m_wrongMaker.Spoiled().utf8_string() + "\""));
    for (const std::string& words : wrong.says)
        EXPECT_THAT(box, HasSubstr(words));

    // The instrument is not left so: a restore run again mends what went wrong.
    m_wrongMaker.Arm(std::nullopt);
    m_window.m_errors.clear();
    EXPECT_EQ(RunRestore(archive), "Restore completed successfully.");
    EXPECT_TRUE(m_window.m_errors.empty()) << m_window.m_errors.front().first;
}

INSTANTIATE_TEST_SUITE_P(Steps, RestoreWrongStep, testing::ValuesIn(kWrongSteps),
                         [](const testing::TestParamInfo<SWrongStep>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
