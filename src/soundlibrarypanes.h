#pragma once

#include <vector>

#include "orsk/soundlibrary/view/libraryview/isoundlibrarypage.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanelinstrumentview.h"

class ICommandHost;
class wxPanel;

namespace Orsk::Prompt {
class IPrompt;
}
namespace Orsk::SoundLibrary {
class CSoundLibrary;
}
namespace Orsk::SoundLibrary::View {
class CDownloadStatusPanel;
class CSoundLibraryPanel;
class CSoundLibraryUnconnectedSelectorPanel;
} // namespace Orsk::SoundLibrary::View

// The main window's sound-library panes: the selector and the panel in the window's sound
// library panel, the downloads pane in its own. Answers the panel's questions about the
// instrument side from the window's current page while an instrument is ready, else from the
// selector. The panes go with this object, before the library does.
class CSoundLibraryPanes : public Orsk::SoundLibrary::View::CSoundLibraryPanelInstrumentView,
                           public Orsk::SoundLibrary::View::ISoundLibraryPage {
public:
    CSoundLibraryPanes(ICommandHost& host, wxPanel* libraryHost, wxPanel* downloadsHost,
                       Orsk::SoundLibrary::CSoundLibrary* library, Orsk::Prompt::IPrompt* prompt);
    ~CSoundLibraryPanes();
    CSoundLibraryPanes(const CSoundLibraryPanes&) = delete;
    CSoundLibraryPanes& operator=(const CSoundLibraryPanes&) = delete;

    // The instrument became ready or went, or the current page changed.
    void UpdateInstrumentView();
    // The current page shows another bank: the panel lists the sounds that belong to it.
    void UpdateLibraryList();
    // A library tab ("Piano" or "Samp Lib") was chosen while no instrument is ready.
    void SelectType(const wxString& partitionName);

    Orsk::SoundLibrary::View::CSoundLibraryPanel* GetPanel() const { return m_panel; }
    Orsk::SoundLibrary::View::CSoundLibraryUnconnectedSelectorPanel* GetSelector() const { return m_selector; }
    Orsk::SoundLibrary::View::CDownloadStatusPanel* GetDownloads() const { return m_downloads; }

    // CSoundLibraryPanelInstrumentView
    wxString GetCurrentPartitionName() override;
    std::vector<Orsk::SoundLibrary::SBankCategory> GetSelectedBanks() override;
    bool IsConnected() override;
    Orsk::SoundLibrary::View::ISoundLibraryPage* GetCurrentPage() override;
    int GetProductId() override;

    // ISoundLibraryPage, answered by the current page; the selected locations are the
    // selected files.
    int GetPartitionState() const override;
    void GetSelection(std::vector<Orsk::Protocol::FileTransfer::SFileLocation>& out) const override;
    void GetSelectedLocations(std::vector<Orsk::Protocol::FileTransfer::SFileLocation>& out) const override;
    std::uint64_t GetFreeBytes() const override;

private:
    ICommandHost& m_host;
    Orsk::SoundLibrary::View::CSoundLibraryUnconnectedSelectorPanel* m_selector = nullptr;
    Orsk::SoundLibrary::View::CSoundLibraryPanel* m_panel = nullptr;
    Orsk::SoundLibrary::View::CDownloadStatusPanel* m_downloads = nullptr;
};
