#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/ifeaturemaker.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/partition.h"

namespace Sorvel::Test {

// What goes wrong with the first file a run sends on its own to a place of a sound partition.
enum EWrongStep {
    WRONG_DROPPED,    // the session says it is queued, and never sends it
    WRONG_MISPLACED,  // it goes to the bank's last free place instead
    WRONG_RENAMED,    // it arrives under another name
};

// The name a renamed file arrives under.
inline constexpr const char* kWrongName = "Mislabel";

// A session's commands as a run is given them, forwarding each, but for the one step it
// spoils once armed: a faulty instrument or a fault in the session, which the run can learn
// of only from the instrument listed again at its end.
class CWrongStep : public Orsk::FileManager::ICommandEx {
public:
    // armed and spoiled belong to the maker: the step is spoiled once over all its sessions.
    CWrongStep(Orsk::FileManager::ICommandEx& session, const std::optional<EWrongStep>& armed, const wxString& folder,
               wxString& spoiled)
        : m_session(session), m_armed(armed), m_folder(folder), m_spoiled(spoiled)
    {
    }

    EResult Download(const Orsk::FileManager::SDownloadTarget& target,
                     const Orsk::FileManager::CLocalFileCollection& files, EReplace replace) override;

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
    const Orsk::FileManager::CPartition* GetPartition(int index) const override
    {
        return static_cast<const Orsk::FileManager::ICommandEx&>(m_session).GetPartition(index);
    }
    Orsk::FileManager::CPartition* GetPartition(int index) override { return m_session.GetPartition(index); }
    EResult RefreshAllPartitions() override { return m_session.RefreshAllPartitions(); }
    bool IsOperationSupported(int operation) override { return m_session.IsOperationSupported(operation); }
    bool IsSnapshotActive() override { return m_session.IsSnapshotActive(); }
    bool BeginSnapshot() override { return m_session.BeginSnapshot(); }
    bool CommitSnapshot() override { return m_session.CommitSnapshot(); }
    bool RollbackSnapshot() override { return m_session.RollbackSnapshot(); }
    bool CheckDownload(int partition, const Orsk::FileManager::CLocalFileCollection& files, wxString& text) override
    {
        return m_session.CheckDownload(partition, files, text);
    }
    bool CheckNewNames(const Locations& locations, const wxArrayString& names, wxString& text) override
    {
        return m_session.CheckNewNames(locations, names, text);
    }
    // A bank's files go in one step: dropped or renamed, its first file goes wrong; the places
    // are the session's to choose, so none is misplaced.
    EResult DownloadBank(const Orsk::FileManager::CLocalFileCollection& files, int partition, int bank) override;
    EResult AddCallback(int partition, Orsk::FileManager::ICallback* callback) override
    {
        return m_session.AddCallback(partition, callback);
    }
    EResult DownloadFiles(const Orsk::FileManager::SDownloadTarget& target,
                          const Orsk::FileManager::CLocalFileCollection& files, EReplace replace) override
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
    // A copy of the file under the wrong name.
    Orsk::FileManager::CLocalFilePtr Renamed(const Orsk::FileManager::CLocalFile& file) const;
    // The bank's last place that holds no file, nor one queued.
    static int32_t LastFree(const Orsk::FileManager::CPartition& live, const SFileLocation& place);

    Orsk::FileManager::ICommandEx& m_session;
    const std::optional<EWrongStep>& m_armed;
    wxString m_folder;
    wxString& m_spoiled;
};

// Makes the program's own features, each over a CWrongStep of its connection.
class CWrongStepMaker : public Orsk::FileManager::Feature::IFeatureMaker {
public:
    // Renamed copies of files go into folder.
    CWrongStepMaker(Orsk::FileManager::Feature::IFeatureMaker& features, const wxString& folder);

    std::unique_ptr<Orsk::FileManager::Feature::CBackupFeature>
    MakeBackup(Orsk::FileManager::ICommandEx* manager, Orsk::FileManager::Feature::IFeature* handler,
               const Orsk::FileManager::Feature::SBackupSettings& settings) override;
    std::unique_ptr<Orsk::FileManager::Feature::CBundleFeature>
    MakeBundle(Orsk::FileManager::ICommandEx* manager, Orsk::FileManager::Feature::IFeature* handler,
               bool hasSoundPartitions) override;
    std::unique_ptr<Orsk::FileManager::Feature::CReplaceFeature>
    MakeReplace(Orsk::FileManager::ICommandEx* manager, Orsk::FileManager::Feature::IFeature* handler) override;
    std::unique_ptr<Orsk::FileManager::Feature::CExportFeature>
    MakeExport(Orsk::FileManager::ICommandEx* manager, Orsk::FileManager::Feature::IFeature* handler) override;
    std::unique_ptr<Orsk::FileManager::Feature::CProgramConvertFeature>
    MakeProgramConvert(Orsk::FileManager::ICommandEx* manager, Orsk::FileManager::Feature::IFeature* handler) override;
    std::unique_ptr<Orsk::FileManager::Feature::CBankFeature>
    MakeBank(Orsk::FileManager::ICommandEx* manager, Orsk::FileManager::Feature::IFeature* handler) override;

    // The next run spoils a step so; none: no more.
    void Arm(const std::optional<EWrongStep>& wrong);
    // The name of the file whose step was spoiled; empty while none was.
    const wxString& Spoiled() const { return m_spoiled; }

private:
    Orsk::FileManager::ICommandEx* Over(Orsk::FileManager::ICommandEx* manager);

    Orsk::FileManager::Feature::IFeatureMaker& m_features;
    wxString m_folder;
    std::optional<EWrongStep> m_armed;
    wxString m_spoiled;
    // Outlive the features made over them: one for each feature made.
    std::vector<std::unique_ptr<CWrongStep>> m_commands;
};

} // namespace Sorvel::Test
