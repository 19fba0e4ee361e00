#pragma once

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <wx/panel.h>
#include <wx/timer.h>

#include "orsk/codec/encoderinfo.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/icommand.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/soundtransfer/itranscodehelper.h"
#include "orsk/viewctrls/ibankselectioncallback.h"
#include "orsk/fileview/ifilelistctrl.h"
#include "orsk/fileview/ipanecommand.h"
#include "orsk/fileview/panerestore.h"
#include "orsk/fileview/spaneservices.h"
#include "orsk/filelistmodel/sfilelistsetup.h"
#include "orsk/viewrecords/spartitionfeatures.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/zip/izip.h"

class wxChoice;
class wxSearchCtrl;
class wxStaticText;

namespace Orsk::FileManager::Util {
class CTranscodeHelper;
}
namespace Orsk::SoundLibrary {
class CSoundLibrary;
}
namespace Orsk::FileSystem {
class CTempFolder;
}
namespace Orsk::Product {
class CProductBase;
}
namespace Orsk::Progress {
class IProgress;
}
namespace Orsk::Prompt {
class ILauncher;
class IPrompt;
}

namespace Orsk::FileManager::View {

class CFileListCtrl;

// The view of one instrument partition's files: the model's name, a bank choice, a search
// field and the file list. It keeps its own copy of the partition's description and files,
// listens to the file layer for them, and turns the user's commands into file commands
// (which only queue work and answer at once). Questions go through the prompt, status
// texts and errors through the progress interface.
class CLibrarianCtrl : public wxPanel,
                       public ICallback,
                       public IFileListCtrl,
                       public Zip::IZip,
                       public Util::ITranscodeHelper,
                       public IBankSelectionCallback {
public:
    static constexpr wxWindowID kBankChoiceId = 30004;
    static constexpr wxWindowID kSearchId = 30005;
    static constexpr int kSearchDelayMs = 250;
    static constexpr uint32_t kMaxBankLocations = 1024;
    // How long after a drop of the computer's files their processing starts.
    static constexpr int kDropDelayMs = 100;

    CLibrarianCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL,
                   const wxString& name = "LibrarianCtrl");
    ~CLibrarianCtrl() override;

    // What the pane commands the instrument through. It does not listen to the partition
    // itself: whoever holds the pane hands it the partition's notifications (ICallback).
    void SetCommand(IPaneCommand* command) { m_services.command = command; }
    void SetManagerCommand(ICommandEx* command) { m_services.manager = command; }
    void SetProgress(Progress::IProgress* progress) { m_services.progress = progress; }
    void SetPrompt(Prompt::IPrompt* prompt) { m_services.prompt = prompt; }
    // Opens the list of sounds a restore proposes to remove; null: the list is not opened.
    void SetLauncher(Prompt::ILauncher* launcher) { m_services.launcher = launcher; }
    // The sound library that restores missing sounds, names the categories of single-bank
    // library partitions and lists dropped files on their way; null: none of these.
    void SetSoundLibrary(SoundLibrary::CSoundLibrary* library) { m_services.library = library; }
    void SetPartitionIndex(int partition);
    void SetFeatures(const SPartitionFeatures& features);
    void SetOrganizeMode(bool on);
    // Shows a bank (-1 and -2: every bank) as if chosen.
    void SelectBank(int bank);
    // Replace the search and drop delays' timers (tests fire them themselves); the pane
    // owns them, so a delay still running when the pane goes runs out on nothing.
    void SetSearchTimer(std::unique_ptr<wxTimer> timer);
    void SetDropTimer(std::unique_ptr<wxTimer> timer);
    // Selects the rows of those locations that this partition shows and that hold a file.
    void SelectLocations(const std::vector<SFileLocation>& locations);
    bool HasPendingSelection() const { return m_pendingSelectionSet; }
    void ClearPendingSelection();

    CFileListCtrl& GetList() const { return *m_list; }
    // The pane's copy of the partition's description and files.
    const Protocol::FileTransfer::SPartitionInfo& GetPartitionInfo() const { return m_info; }
    const Protocol::FileTransfer::CFileMap& GetFiles() const { return m_files; }
    // Whether the pane's own bank choice picks the bank (else the main window's bank list does).
    bool UsesBankChoice() const { return !m_features.isSampleLibrary && !m_features.isPiano; }
    wxChoice& GetBankChoice() const { return *m_bankChoice; }
    wxSearchCtrl& GetSearch() const { return *m_search; }
    // "Not Connected" once the instrument has gone.
    wxString GetInstrumentName() const;
    size_t GetMatchCount() const { return m_matches; }

    // The commands.
    bool DeleteSelection();
    ICommand::EResult DownloadWithDialog();
    ICommand::EResult DownloadFiles(const SFileLocation& target, const CLocalFileCollection& files);
    // Files dropped from the computer: a single archive is unpacked first.
    int ProcessLocalFiles(const SFileLocation& target, CLocalFileCollection& files, int fallback);
    // What becomes of one file dropped on an occupied location in organize mode.
    enum ESubstituteAnswer : int {
        SUBSTITUTE_CHOSEN = 0,
        SUBSTITUTE_CANCELLED = 1,
        SUBSTITUTE_DOWNLOAD = 2,  // not offered, or the user chose to just download
    };
    ESubstituteAnswer OfferSubstitute(const SFileLocation& target, const CLocalFileCollection& files);
    void DuplicateSelection();
    // One rename dialog per selected file; the names (and categories) go to the instrument
    // together once every dialog was confirmed.
    void RenameSelection();
    void SelectInInstrument();
    void UploadSelection();
    // Focuses the search field, its text selected.
    void Find();
    // Unpacks the single archive of the collection into a folder of its own, which stays
    // until the downloads that read from it have ended; false when it cannot be unpacked.
    bool UnzipArchive(CLocalFileCollection& files);
    size_t GetUnpackFolderCount() const { return m_unpackFolders.size(); }
    // The restore of the sounds the pane's files lack, from the sound library.
    CPaneRestore& GetRestore() { return m_restore; }
    // Whether the pane lists a connected instrument's partition, and that instrument's
    // model (null after a disconnection, although the program still knows the last model).
    bool IsConnected() const { return m_connected; }
    const Product::CProductBase* ConnectedProduct() const;
    // The application that converted files record as their writer.
    static Codec::SEncoderInfo ApplicationCreator();

    // ICallback
    void OnStateChanged(int partition, EState state, const wxString& text) override;
    void OnOperationStarted(int partition, EFileOperation operation, const wxString& text) override;
    int OnProgress(int partition, EFileOperation operation, const SQueueProgress& progress) override;
    void OnOperationDone(const SProgressInfo& info) override;
    void OnPartitionUpdated(int partition, int resultKind, const Protocol::FileTransfer::SPartitionInfo& info,
                            const Protocol::FileTransfer::CFileMap& files, const wxString& text,
                            bool localUpdate) override;
    void OnFileChanged(int partition, const Protocol::FileTransfer::CFile& file) override;

    // IFileListCtrl
    wxDragResult OnFilesDropped(const SFileLocation& target, const wxArrayString& files, wxDragResult suggested) override;
    wxDragResult OnIdListDropped(const SFileLocation& target, const IDListDataObject& ids,
                                 wxDragResult suggested) override;
    int GetPartitionIndex() const override { return m_partition; }
    wxString GetPartitionName() const override { return m_info.name; }
    int GetCurrentBank() const override;
    wxString GetBankLabel(int bank) const override;
    bool IsAllBanksShown() const override;
    bool IsSingleBank() const override { return m_info.RealBankCount() == 1; }
    void ShowTip(const wxString& text) override { m_services.SetStatus(text); }
    uint32_t BlockAlignedSize(uint32_t size) const override;
    wxString GetDependencyText(const CFile& file, int& count) const override;
    wxString GetUsageText(const CFile& file, int& count) const override;
    wxString GetSelectionText(const CFile& file) const override;
    ICommandEx* GetManagerCommand() override { return m_services.manager; }
    void GetInstruments(std::vector<SoundLibrary::SBankCategory>& out) const override;

    // IZip
    int OnProgress(double percent) override;
    // ITranscodeHelper
    void OnTranscodeFinished(Util::ITranscodeHelper::EResult result, CLocalFileCollection* files) override;
    void OnTranscodeMessage(const wxString& text) override;
    void OnTranscodeProgress(int percent) override;
    // IBankSelectionCallback: the row of the main window's bank list, the last one for
    // every bank.
    void OnBankSelected(int row) override;

private:
    void Rebuild(bool columnsOnly = false);
    // The files the bank, the categories and the search (lower case) let the list show.
    CFileListModel::ShownFiles ShownFiles(const wxString& search) const;
    SFileListSetup ListSetup() const;
    void RebuildBankChoice();
    // The banks in the order of the choice's entries; the bank of an entry, the entry of a
    // bank.
    std::vector<int> ChoiceOrder() const;
    int ChoiceToBank(int entry) const;
    int BankToChoice(int bank) const;
    // The sound library's name for this partition's sounds.
    wxString LibraryName() const;
    // The shown bank changed: whoever lists the library's sounds for it lists them again.
    void NotifyBankChanged();
    wxString MakeChoiceLabel(const wxString& name, int count) const;
    bool IsShownBySearch(const CFile& file, const wxString& search) const;
    void OnBankChoice(wxCommandEvent& event);
    void OnSearchText(wxCommandEvent& event);
    void OnSearchKey(wxKeyEvent& event);
    void OnSearchTimer(wxTimerEvent& event);
    void OnDeferredDrop(wxTimerEvent& event);
    void OnListCommand(wxCommandEvent& event);
    void RelayListEvent(wxCommandEvent& event);
    void SendUpward(wxEventType type, int value);
    std::vector<SFileLocation> SelectedFiles() const;
    wxString DescribeUsage(const std::vector<SFileLocation>& locations, bool& used) const;
    void CollectCategories(std::vector<int>& ids, wxArrayString& names) const;
    void QueueSelection(const SFileLocation& location);
    // Releases the folders of unpacked archives that nothing reads any more.
    void ReleaseUnpackFolders();
    int DownloadOrSubstitute(const SFileLocation& target, const CLocalFileCollection& files, int fallback);
    Util::CTranscodeHelper* Transcoder();
    void OnProgramSelection(wxCommandEvent& event);
    bool IsShownByCategory(const CFile& file, const std::vector<int32_t>& filter) const;
    std::vector<int32_t> CategoryFilter() const;

    SPaneServices m_services;
    CPaneRestore m_restore{*this, m_services};
    int m_partition = -1;
    int m_currentBank = -1;
    Protocol::FileTransfer::SPartitionInfo m_info;
    Protocol::FileTransfer::CFileMap m_files;
    SPartitionFeatures m_features;
    bool m_organize = false;
    size_t m_matches = 0;
    bool m_searchActive = false;
    std::vector<int> m_bankFileCounts;
    std::vector<SFileLocation> m_pendingSelection;
    bool m_pendingSelectionSet = false;
    // A program-selection update waits in the queue.
    bool m_programSelectionQueued = false;
    // Folders of unpacked archives with the files unpacked into them, kept while anyone
    // else (a queued download, a caller) still holds one of those files.
    struct SUnpackFolder {
        std::unique_ptr<FileSystem::CTempFolder> folder;
        // Handles of its own: a collection hands out copies, which would count as readers.
        std::vector<CLocalFilePtr> files;
    };
    std::vector<SUnpackFolder> m_unpackFolders;
    bool m_connected = false;
    // Single-bank library partitions: the library's categories shown as banks (each high
    // half first, -1 last for every category) and the ones chosen.
    std::vector<int32_t> m_categoryIds;
    std::vector<int32_t> m_chosenCategories;
    // Where a drop goes once its samples are converted.
    SFileLocation m_conversionTarget;
    std::unique_ptr<Util::CTranscodeHelper> m_transcoder;

    wxStaticText* m_instrumentName;
    wxChoice* m_bankChoice;
    wxSearchCtrl* m_search;
    CFileListCtrl* m_list;
    std::unique_ptr<wxTimer> m_searchTimer;
    std::unique_ptr<wxTimer> m_dropTimer;
    std::unique_ptr<CLocalFileCollection> m_pendingDrop;
    SFileLocation m_pendingDropTarget;

    static constexpr int kSearchTimerId = 1;
    static constexpr int kDropTimerId = 2;
};

} // namespace Orsk::FileManager::View
