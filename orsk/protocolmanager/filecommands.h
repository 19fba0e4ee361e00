#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/prompt/sameconnection.h"
#include "orsk/protocolmanager/bankplaces.h"
#include "orsk/protocolmanager/commandposting.h"
#include "orsk/protocolmanager/featuredrops.h"

namespace Orsk::FileManager {
class CFileManager;
}
namespace Orsk::Progress {
class IProgress;
}
namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::ProtocolManager {

class CFeatureHandler;
class CProtocolClients;
class CQueueEntry;
class ICallback;
class ICommandSession;

// The file commands the main window, its panes, the features and the sound library give the
// session. Each one runs at once inside the current work, or is queued between the
// instrument display's brackets and run as the session's busy work; a command arriving
// while the session is not idle either runs at once inside that work or is refused. A
// refused command leaves its explanation for GetErrorDetail. GUI thread only.
class CFileCommands : public FileManager::ICommandEx {
public:
    // What the commands work with; none is owned, all outlive the commands.
    struct SServices {
        CProtocolClients& clients;
        CFeatureHandler& features;
        ProtocolManager::ICallback& window;
        Progress::IProgress& progress;
        Prompt::IPrompt& prompt;
    };

    CFileCommands(ICommandSession& session, const SServices& services);

    CFileCommands(const CFileCommands&) = delete;
    CFileCommands& operator=(const CFileCommands&) = delete;

    // Uploads every file of a bank (bank -2: of the whole partition) into folder; any bank
    // folder but none puts them into the bank's own subfolder there, which is emptied first
    // after the user agreed. RESULT_NOT_READY while the session works.
    EResult UploadBank(int partition, int bank, const wxString& folder, EBankFolder bankFolder);
    // Asks where to save a bundle of the files at the locations (bank: the bank they are, or
    // -1 for a selection) and lets the bundle feature write it.
    void UploadToBundle(const Locations& locations, int bank, const wxString& name);

    // The bank download under way, to say at its end where its files went.
    CBankPlaces& GetBankPlaces() { return m_bankPlaces; }
    // How the commands' requests run, and the partitions they downloaded to.
    CCommandPosting& GetPosting() { return m_posting; }
    // Bundles and backup archives dropped on the instrument, which go to their features.
    CFeatureDrops& GetFeatureDrops() { return m_featureDrops; }

    // ICommand
    EResult AddCallback(int partition, FileManager::ICallback* callback) override;
    EResult DownloadFiles(const FileManager::SDownloadTarget& target, const FileManager::CLocalFileCollection& files,
                          EReplace replace) override;
    EResult Download(const FileManager::SDownloadTarget& target, const FileManager::CLocalFileCollection& files,
                     EReplace replace) override;
    EResult Upload(const Locations& locations, EBankFolder bankFolder, const wxString& folder) override;
    EResult UploadWorkFiles(const Locations& locations, const wxString& folder) override;
    EResult UploadToSink(const Locations& locations, FileManager::IUploadSink* sink) override;
    EResult UploadStream(const SFileLocation& location, Stream::IOutput* stream) override;
    EResult Delete(const Locations& locations) override;
    EResult Swap(const Locations& first, const Locations& second) override;
    EResult Move(const Locations& sources, const Locations& destinations) override;
    EResult Copy(const Locations& sources, const Locations& destinations) override;
    EResult SetFileProps(int what, const Locations& locations, const wxArrayString& names,
                         const std::vector<int32_t>& categories) override;
    EResult Convert(const Locations& locations) override;
    EResult Erase(int partition) override;
    EResult Format(int partition) override;
    EResult GetDependency(const Locations& locations) override;
    EResult SetDependency(const SFileLocation& location, const std::vector<SDepSpec>& dependencies) override;
    EResult RefreshPartition(int partition) override;
    wxString GetResultText(EResult result) override;
    EResult SetFocus(const SFileLocation& location) override;
    EResult GetFocus(int partition) override;
    wxString GetErrorDetail() override;

    // ICommandEx
    bool IsReady() override;
    std::optional<unsigned> GetConnectionSerial() const override;
    bool EntriesByPlace() override;
    int GetPartitionCount() override;
    wxString GetSubFolderName(EBankFolder bankFolder, int partition, int bank) override;
    wxString GetWorkingFolder() override;
    void SetWorkingFolder(const wxString& folder) override;
    const FileManager::CPartition* GetPartition(int index) const override;
    FileManager::CPartition* GetPartition(int index) override;
    EResult RefreshAllPartitions() override;
    bool IsOperationSupported(int operation) override;
    bool IsSnapshotActive() override;
    bool BeginSnapshot() override;
    bool CommitSnapshot() override;
    bool RollbackSnapshot() override;
    bool CheckDownload(int partition, const FileManager::CLocalFileCollection& files, wxString& text) override;
    bool CheckNewNames(const Locations& locations, const wxArrayString& names, wxString& text) override;
    EResult DownloadBank(const FileManager::CLocalFileCollection& files, int partition, int bank) override;

private:
    FileManager::CFileManager* Files() const;
    // The connection as it is now, to be asked once the user has answered a question.
    Prompt::CSameConnection SameConnection() const;
    // False, with the detail, when a file may not leave its bank.
    bool MayMove(const Locations& sources, const Locations& targets);
    // The checks before a download; synchronous receives whether it runs inside the
    // current work.
    EResult PrepareDownload(const wxString& status, const FileManager::SDownloadTarget& target,
                            const FileManager::CLocalFileCollection& files, bool& synchronous);
    // Whether the user agreed to what the comparison with the instrument leaves out;
    // files receives what is still to be downloaded. Not connected, with its detail, once an
    // answer came after the connection the download was planned on went.
    EResult CompareWithInstrument(const FileManager::SDownloadTarget& target, FileManager::CLocalFileCollection& files,
                                  EReplace replace, const Prompt::CSameConnection& connection);

    ICommandSession& m_session;
    SServices m_services;
    wxString m_errorDetail;
    wxString m_workingFolder;
    CBankPlaces m_bankPlaces;
    CCommandPosting m_posting;
    CFeatureDrops m_featureDrops;
};

} // namespace Orsk::ProtocolManager
