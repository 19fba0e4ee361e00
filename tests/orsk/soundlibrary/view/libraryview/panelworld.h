#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/frame.h>

#include "orsk/soundlibrary/imanager.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/soundlibrary/view/libraryview/isoundlibrarypage.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanelinstrumentview.h"
#include "tests/orsk/protocolmanager/sessionwindow.h"
#include "tests/orsk/soundlibrary/view/libraryviewmodel/viewlist.h"
#include "tests/orsk/soundlibrary/libraryfixture.h"
#include "tests/support/server/libraryserver.h"

namespace Orsk::SoundLibrary::View {
class CDownloadStatusPanel;
class CSoundLibraryPanel;
class CSoundLibraryUnconnectedSelectorPanel;
} // namespace Orsk::SoundLibrary::View

namespace Sorvel::Test {

// The session's side of the library, passed through; substitutions are recorded as well,
// since no replace feature takes them here.
class CRecordingLibraryManager : public Orsk::SoundLibrary::IManager {
public:
    explicit CRecordingLibraryManager(Orsk::SoundLibrary::IManager& session) : m_session(session) {}
    wxString GetFileCacheFolder() const override { return m_session.GetFileCacheFolder(); }
    Orsk::FileManager::ICommandEx* GetCommand() const override { return m_session.GetCommand(); }
    Orsk::FileManager::ECacheResult AddToFileCache(const wxString& path, const wxString& folder) override
    {
        return m_session.AddToFileCache(path, folder);
    }
    void ReplaceWithFile(const Orsk::Protocol::FileTransfer::SFileLocation& target,
                         const Orsk::FileManager::CLocalFilePtr& file) override;
    void TakePendingFiles(Orsk::FileManager::CLocalFileCollection& files) override { m_session.TakePendingFiles(files); }

    std::vector<std::pair<Orsk::Protocol::FileTransfer::SFileLocation, wxString>> m_replaced;

private:
    Orsk::SoundLibrary::IManager& m_session;
};

// A window with the sound-library panel, the selector beside it and the downloads pane below,
// over the library served over HTTPS on loopback and the session with the virtual instrument
// on the virtual USB bus. The world answers the panel's questions about the instrument side
// as the main window does: from the selector while nothing is connected, from the fields
// below otherwise.
class CPanelWorld : public CSessionFixture,
                    public Orsk::SoundLibrary::View::CSoundLibraryPanelInstrumentView,
                    public Orsk::SoundLibrary::View::ISoundLibraryPage {
public:
    // serve: false leaves the library without a server, as with no network at all. list: the
    // library's list, whose pianos in the folder "g" are served too, each with bytes of its
    // own.
    explicit CPanelWorld(bool serve = true, std::string list = ViewList());
    ~CPanelWorld();

    // Plugs in the virtual instrument of the list's product and shows its piano partition;
    // true when it is ready.
    bool Connect();
    // Pumps until the library's worker is idle; whether it is.
    bool Settle();
    // The instrument's partition of that name; -1 when none.
    int PartitionIndex(const wxString& name) const;
    // A row of the panel's list by its item's name; -1 when none.
    long RowOf(const wxString& name) const;
    // Selects exactly these rows of the panel's list.
    void SelectRows(const std::vector<long>& rows);
    // The served address of a file ("Upright").
    wxString ServedUrl(const std::string& file) const;

    Orsk::SoundLibrary::CSoundLibrary& Library() { return *m_library; }

    // CSoundLibraryPanelInstrumentView
    wxString GetCurrentPartitionName() override;
    std::vector<Orsk::SoundLibrary::SBankCategory> GetSelectedBanks() override;
    bool IsConnected() override { return m_connected; }
    Orsk::SoundLibrary::View::ISoundLibraryPage* GetCurrentPage() override { return m_connected ? this : nullptr; }
    int GetProductId() override;

    // ISoundLibraryPage
    int GetPartitionState() const override { return m_partitionState; }
    void GetSelection(std::vector<Orsk::Protocol::FileTransfer::SFileLocation>& out) const override { out = m_selection; }
    void GetSelectedLocations(std::vector<Orsk::Protocol::FileTransfer::SFileLocation>& out) const override
    {
        out = m_locations;
    }
    std::uint64_t GetFreeBytes() const override { return m_freeBytes; }

    // The connected side's answers.
    wxString m_partitionName = "Piano";
    int m_partitionState = 0;
    std::vector<Orsk::Protocol::FileTransfer::SFileLocation> m_selection;
    std::vector<Orsk::Protocol::FileTransfer::SFileLocation> m_locations;
    std::uint64_t m_freeBytes = std::uint64_t(1) << 32;

    std::unique_ptr<CRecordingLibraryManager> m_libraryManager;
    std::unique_ptr<CLibraryServer> m_server;
    wxFrame* m_frame = nullptr;
    Orsk::SoundLibrary::View::CSoundLibraryPanel* m_panel = nullptr;
    Orsk::SoundLibrary::View::CSoundLibraryUnconnectedSelectorPanel* m_selector = nullptr;
    Orsk::SoundLibrary::View::CDownloadStatusPanel* m_downloads = nullptr;

private:
    void ServeFiles(std::string list);

    bool m_connected = false;
    std::unique_ptr<CEnvOverride> m_address;
    std::unique_ptr<CEnvOverride> m_caFile;
    std::unique_ptr<CEnvOverride> m_caBundle;
    std::unique_ptr<Orsk::SoundLibrary::CSoundLibrary> m_library;
};

} // namespace Sorvel::Test
