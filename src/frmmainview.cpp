// The main window's panes and view switches: Info, the sound library, the second list,
// Organize, Auto Select, the downloads pane, the focus commands and the selection summary.
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/wupdlock.h>
#include <wx/xrc/xmlres.h>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/partition.h"
#include "orsk/fileview/inspector.h"
#include "orsk/viewctrls/banklistctrl.h"
#include "orsk/product/currentproduct.h"
#include "orsk/libraryview/soundlibrarypanel.h"
#include "orsk/libraryview/soundlibraryunconnectedselectorpanel.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/product/epartitionid.h"
#include "orsk/widget/checkboxbutton.h"
#include "orsk/widget/toolbarbutton.h"
#include "src/windowlogic/enablerules.h"
#include "src/frmmain.h"
#include "src/ipartitionpage.h"
#include "src/menuhandler.h"
#include "src/notebook.h"
#include "src/soundlibrarypanes.h"
#include "src/tabrow.h"
#include "src/toolbar.h"

bool CFrmMain::IsMenuChecked(const char* name) const
{
    const int id = wxXmlResource::GetXRCID(name);
    const wxMenuBar* menuBar = GetMenuBar();
    return menuBar && menuBar->FindItem(id) && menuBar->IsChecked(id);
}

void CFrmMain::CheckMenu(const char* name, bool check)
{
    const int id = wxXmlResource::GetXRCID(name);
    if (wxMenuBar* menuBar = GetMenuBar(); menuBar && menuBar->FindItem(id))
        menuBar->Check(id, check);
}

void CFrmMain::SetToolToggle(size_t index, bool on)
{
    if (m_toolBar)
        m_toolBar->SetToggle(index, on);
}

bool CFrmMain::IsConnected() const { return m_manager && m_manager->IsReady(); }

void CFrmMain::ShowInspector(bool show)
{
    wxWindowUpdateLocker frozen(this);
    CheckMenu("ID_MENUITEM_INSPECTOR", show);
    SetToolToggle(1, show);
    m_inspector->Show(show);
    m_inspectorPanel->Show(show);
    if (show) {
        ShowSoundLibrary(false);
        CheckMenu("ID_MENUITEM_SPLIT_PANE", false);
        SetToolToggle(2, false);
        for (IPartitionPage* page : GetPages())
            page->SetDualView(false);
        // Filled once the pane has its size.
        m_refreshTimer.StartOnce(1);
    }
    UpdateWelcomeScreen();
}

void CFrmMain::ShowSoundLibrary(bool show)
{
    wxWindowUpdateLocker frozen(this);
    if (m_menuHandler)
        m_menuHandler->SetSoundLibraryCommands(show);
    UpdateSoundLibraryAvailability();
    if (show) {
        CheckMenu("ID_MENUITEM_SPLIT_PANE", false);
        SetToolToggle(2, false);
        SetDualViewAll(false);
        ShowInspector(false);
    }
    if (!IsConnected()) {
        m_tabRow->ShowLibraryTabs();
        m_tabRow->ShowRow(show);
    }
    UpdateWelcomeScreen();
}

void CFrmMain::UpdateSoundLibraryAvailability()
{
    // The library has sounds for the piano and sample partitions, and for every instrument
    // while none is connected.
    IPartitionPage* page = GetCurrentPage();
    const bool available = !IsConnected() || (page && (page->GetFeatures().isPiano || page->GetFeatures().isSampleLibrary));
    if (m_menuHandler) {
        if (!available && IsMenuChecked("ID_MENUITEM_SOUND_LIBRARY")) {
            m_menuHandler->SetLibraryWasShown(true);
            m_menuHandler->SetSoundLibraryCommands(false);
        } else if (available && m_menuHandler->WasLibraryShown()) {
            m_menuHandler->SetSoundLibraryCommands(true);
            m_menuHandler->SetLibraryWasShown(false);
        }
    }
    if (wxMenuBar* menuBar = GetMenuBar(); menuBar && menuBar->FindItem(XRCID("ID_MENUITEM_SOUND_LIBRARY")))
        menuBar->Enable(XRCID("ID_MENUITEM_SOUND_LIBRARY"), available);
    if (m_toolBar)
        m_toolBar->GetButton(0)->Enable(available);
    const bool shown = IsMenuChecked("ID_MENUITEM_SOUND_LIBRARY") && available;
    if (m_menuHandler)
        m_menuHandler->SetSoundLibraryCommands(shown);
    m_soundLibraryHost->Show(shown);
    // The panel follows the instrument and the current page whether it is shown or not.
    if (m_soundLibraryPanes)
        m_soundLibraryPanes->UpdateInstrumentView();
    UpdateFocusCommands();
}

void CFrmMain::SetDualViewAll(bool on)
{
    wxWindowUpdateLocker frozen(this);
    for (IPartitionPage* page : GetPages())
        page->SetDualView(on && page->GetFeatures().dualViewAllowed);
    if (on) {
        ShowSoundLibrary(false);
        ShowInspector(false);
    }
}

void CFrmMain::SetOrganizeModeAll(bool on)
{
    for (IPartitionPage* page : GetPages())
        page->SetOrganizeMode(on);
}

void CFrmMain::SetAutoSelectAll(bool on)
{
    for (IPartitionPage* page : GetPages())
        page->SetAutoSelect(on);
}

void CFrmMain::ShowDownloads(bool show)
{
    m_downloadStatusHost->Show(show);
    if (Orsk::Widget::CCheckboxButton* button = m_tabRow->GetShowDownloadsButton())
        button->SetChecked(show);
    const bool book = !show && IsConnected();
    m_notebook->Show(book);
    m_notebookPanel->Show(book);
    CheckMenu("ID_MENUITEM_DOWNLOADS", show);
    UpdateFocusCommands();
    UpdateWelcomeScreen();
}

void CFrmMain::UpdateBankSelector()
{
    IPartitionPage* page = GetCurrentPage();
    const Orsk::Product::CProductBase* model = Orsk::Product::GetProduct();
    bool shown = false;
    if (IsConnected() && page && model) {
        const int id = model->GetPartitionByIndex(static_cast<unsigned>(page->GetPartitionIndex())).GetId();
        shown = id == Orsk::Product::PARTITION_PIANO || id == Orsk::Product::PARTITION_SAMPLE_LIBRARY;
    }
    m_bankSelectorPanel->Show(shown);
    UpdateFocusCommands();
}

void CFrmMain::UpdateFocusCommands()
{
    wxMenuBar* menuBar = GetMenuBar();
    if (!menuBar)
        return;
    const auto enable = [&](const char* name, bool on) {
        if (menuBar->FindItem(XRCID(name)))
            menuBar->Enable(XRCID(name), on);
    };
    const Orsk::SoundLibrary::View::CSoundLibraryPanel* panel =
        m_soundLibraryPanes ? m_soundLibraryPanes->GetPanel() : nullptr;
    const Orsk::SoundLibrary::View::CSoundLibraryUnconnectedSelectorPanel* selector =
        m_soundLibraryPanes ? m_soundLibraryPanes->GetSelector() : nullptr;
    enable("ID_MENUITEM_FOCUS_CATEGORY",
           m_bankList->IsShownOnScreen() || (selector && selector->IsShownOnScreen()));
    enable("ID_MENUITEM_FOCUS_SOUND_LIB", panel && panel->IsShownOnScreen());
    enable("ID_MENUITEM_FOCUS_INSTRUMENT", m_notebookPanel->IsShownOnScreen());
}

wxString CFrmMain::GetSelectionSummary() const
{
    IPartitionPage* page = GetCurrentPage();
    if (!page)
        return wxEmptyString;
    Orsk::FileManager::ICommandEx* command = m_manager ? m_manager->GetCommand() : nullptr;
    const Orsk::FileManager::CPartition* live =
        command ? std::as_const(*command).GetPartition(page->GetPartitionIndex()) : nullptr;
    const bool bankOrganised = live && live->IsBankBound();
    const std::size_t count = page->GetSelection().size();
    return SCommandState::SelectionSummary(count, page->GetFeatures().itemNoun, bankOrganised,
                                           bankOrganised || count == 0 ? SCommandState::kNoSize : page->GetSelectionSize());
}

void CFrmMain::OnPageSelectionChanged(wxCommandEvent& event)
{
    IPartitionPage* page = GetCurrentPage();
    if (!page || event.GetEventObject() != page->GetWindow())
        return;
    const std::size_t count = page->GetSelection().size();
    if (m_menuHandler)
        m_menuHandler->UpdateSelectionCommands(
            SCommandState::SelectionUsable(count, m_menuHandler->IsEnabled(), page->IsTransferMode()));
    m_refreshTimer.StartOnce(50);
    SetStatusText(GetSelectionSummary(), 3);
}

void CFrmMain::OnPageTransferMode(wxCommandEvent& event)
{
    IPartitionPage* page = GetCurrentPage();
    if (!page || event.GetEventObject() != page->GetWindow() || !m_menuHandler)
        return;
    m_menuHandler->OnPageTransferMode();
}
