#pragma once

class wxBoxSizer;
class wxWindow;

namespace Orsk::SoundLibrary::View {

class CSoundLibraryButton;
class ISoundLibraryMenu;

// The library pane's column of command buttons (transfer to the instrument, substitute, save
// to the offline cache) and the main menu's items of the same commands, which are enabled
// with them. The buttons belong to the pane's window, whose handlers get their events by
// id. GUI thread only.
class CSoundLibraryCommandButtons {
public:
    // Transfer and substitute start disabled, until something is selected.
    CSoundLibraryCommandButtons(wxWindow* parent, int transferId, int substituteId, int cacheId);

    // The column, for the pane's sizer, which takes it over.
    wxBoxSizer* GetSizer() const { return m_sizer; }
    // The menu follows the buttons from the next change on; null for none.
    void SetMenu(ISoundLibraryMenu* menu) { m_menu = menu; }
    // The commands on the selected rows.
    void EnableSelectionCommands(bool transfer, bool substitute);
    // Whether the pane lists anything to save.
    void EnableCache(bool listed);

    CSoundLibraryButton* GetTransferButton() const { return m_transferButton; }
    CSoundLibraryButton* GetSubstituteButton() const { return m_substituteButton; }
    CSoundLibraryButton* GetCacheButton() const { return m_cacheButton; }

private:
    wxBoxSizer* m_sizer;
    CSoundLibraryButton* m_transferButton;
    CSoundLibraryButton* m_substituteButton;
    CSoundLibraryButton* m_cacheButton;
    ISoundLibraryMenu* m_menu = nullptr;
};

} // namespace Orsk::SoundLibrary::View
