/*
 * Shows, hides and lays out the panes of the main window. The switches call one another to turn
 * off what they exclude, and UpdateWelcomeScreen then reads the panels' shown flags, decides
 * whether the welcome panel or Info gets the room, and lays the main panel out. Menu checks double
 * as state: the code asks the host whether the library or Info item is checked. Two timers owned
 * by the window drive the delayed work, one allowing the welcome panel and one refilling the
 * inspector. The window must hold its named panels before construction and must outlive this
 * object.
 */
#include "src/viewpanes.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>
#include <wx/xrc/xmlres.h>

#include "orsk/application/dpiscale.h"
#include "orsk/application/heading.h"
#include "orsk/filemanager/view/fileview/inspector.h"
#include "orsk/soundlibrary/view/libraryview/soundlibrarypanel.h"
#include "orsk/soundlibrary/view/libraryview/soundlibraryunconnectedselectorpanel.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/epartitionid.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/filemanager/view/banklistview/banklistctrl.h"
#include "orsk/widget/checkboxbutton.h"
#include "orsk/widget/toolbarbutton.h"
#include "src/commands/commandhost.h"
#include "src/instrumentsession.h"
#include "src/ipartitionpage.h"
#include "src/menuhandler.h"
#include "src/notebook.h"
#include "src/layoutpanel.h"
#include "src/soundlibrarypanes.h"
#include "src/tabrow.h"
#include "src/toolbar.h"

using Orsk::DpiScale;
using Orsk::DpiScaleSize;
using Orsk::MakeHeading;

namespace {

constexpr int kWelcomeDelayMs = 1000;

} // namespace

CViewPanes::CViewPanes(ICommandHost& host, CTabRow& tabs, CToolBar& toolBar, const SIds& ids)
    : m_host(host), m_tabs(tabs), m_toolBar(toolBar), m_refreshTimer(&host.GetCommandWindow(), ids.refreshTimer),
      m_welcomeTimer(std::make_unique<wxTimer>(&host.GetCommandWindow(), ids.welcomeTimer))
{
    wxFrame& window = m_host.GetCommandWindow();
    m_mainPanel = FindLayoutPanel(window, "ID_PANEL2");
    m_inspectorPanel = FindLayoutPanel(window, "ID_PANEL_INSPECTOR");
    m_soundLibraryHost = FindLayoutPanel(window, "ID_PANEL_SOUND_LIBRARY");
    m_welcomePanel = FindLayoutPanel(window, "ID_PANEL_WELCOME_SCREEN");
    m_notebookPanel = FindLayoutPanel(window, "ID_PANEL_NOTEBOOK");
    m_notebookPanel->Hide();
    m_bankSelectorPanel = FindLayoutPanel(window, "ID_PANEL_BANK_SELECTOR");
    m_downloadStatusHost = FindLayoutPanel(window, "ID_PANEL_DOWNLOAD_STATUS");
    m_welcomePanel->Hide();

    // The controls made here are children of the window's panels, which delete them; the raw
    // pointers are never deleted by this class.
    m_notebook = new CNotebook;
    m_notebook->Create(m_notebookPanel, ids.notebook, wxDefaultPosition, wxDefaultSize, wxBK_TOP);

    wxSizer* bankSizer = m_bankSelectorPanel->GetSizer();
    bankSizer->Add(MakeHeading(m_bankSelectorPanel, "Category"));
    bankSizer->AddSpacer(DpiScale(10));
    m_bankList = new Orsk::FileManager::View::CBankListCtrl(m_bankSelectorPanel);
    bankSizer->Add(m_bankList, 1, wxEXPAND);
    m_bankSelectorPanel->Hide();

    m_notebookPanel->GetSizer()->Add(m_notebook, 1, wxEXPAND);

    m_inspectorPanel->SetMinSize(DpiScaleSize(400, -1));
    wxSizer* inspectorSizer = m_inspectorPanel->GetSizer();
    inspectorSizer->Add(MakeHeading(m_inspectorPanel, "Info"));
    inspectorSizer->AddSpacer(DpiScale(10));
    m_inspector = new Orsk::FileManager::View::CInspector(m_inspectorPanel, wxID_ANY);
    inspectorSizer->Add(m_inspector, 1, wxEXPAND);

    m_soundLibraryHost->Hide();
    m_downloadStatusHost->Hide();

    // Both timers have the window as owner, so their events arrive there and only the ids tell
    // them apart. The two ids must differ from each other and from those of other timers of the
    // window.
    window.Bind(wxEVT_TIMER, &CViewPanes::OnRefreshTimer, this, ids.refreshTimer);
    window.Bind(wxEVT_TIMER, &CViewPanes::OnWelcomeTimer, this, ids.welcomeTimer);
}

// Unbind has to name the same handler, object and id as Bind did, or the window would keep calling
// into a destroyed object. The ids are read back from the timers, so a replaced timer must carry
// the old id.
CViewPanes::~CViewPanes()
{
    wxFrame& window = m_host.GetCommandWindow();
    window.Unbind(wxEVT_TIMER, &CViewPanes::OnRefreshTimer, this, m_refreshTimer.GetId());
    window.Unbind(wxEVT_TIMER, &CViewPanes::OnWelcomeTimer, this, m_welcomeTimer->GetId());
}

void CViewPanes::BuildWelcomePanel()
{
    auto* title = new wxStaticText(m_welcomePanel, wxID_ANY, "Welcome to Sorvel");
    wxFont titleFont = m_welcomePanel->GetFont();
    titleFont.SetPointSize(20);
    titleFont.MakeBold();
    title->SetFont(titleFont);
    auto* hint = new wxStaticText(m_welcomePanel, wxID_ANY,
                                  "Connect an instrument or open the Sound Library to get started");
    wxFont hintFont = m_welcomePanel->GetFont();
    hintFont.SetPointSize(14);
    hint->SetFont(hintFont);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddStretchSpacer();
    column->Add(title, 0, wxALIGN_CENTER_HORIZONTAL);
    column->AddSpacer(15);
    column->Add(hint, 0, wxALIGN_CENTER_HORIZONTAL);
    column->AddStretchSpacer();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    // wxEXPAND gives the column the row's full height; without it the column's stretch spacers
    // would have no room to share and the texts would not be centred vertically.
    row->Add(column, 0, wxEXPAND);
    row->AddStretchSpacer();
    m_welcomePanel->SetSizer(row);
}

void CViewPanes::StartWelcomeDelay() { m_welcomeTimer->StartOnce(kWelcomeDelayMs); }

// The new timer takes over the window and the id of the old one, so the binding made in the
// constructor still catches it. It must not be null, and a delay already running is dropped, not
// carried over.
void CViewPanes::SetWelcomeTimer(std::unique_ptr<wxTimer> timer)
{
    m_welcomeTimer->Stop();
    timer->SetOwner(&m_host.GetCommandWindow(), m_welcomeTimer->GetId());
    m_welcomeTimer = std::move(timer);
}

void CViewPanes::OnWelcomeTimer(wxTimerEvent&)
{
    // Nothing sets this back, so the delay counts only once; until then UpdateWelcomeScreen keeps
    // the panel hidden even with an empty centre.
    m_welcomeAllowed = true;
    UpdateWelcomeScreen();
    m_host.GetCommandWindow().Layout();
}

void CViewPanes::UpdateWelcomeScreen()
{
    // IsShown reads each panel's own flag, not whether it is on screen, so the answer is right
    // even while the window itself is still hidden.
    const bool show = m_welcomeAllowed && !m_soundLibraryHost->IsShown() && !m_notebookPanel->IsShown() &&
                      !m_downloadStatusHost->IsShown();
    // Its texts and their large fonts are made when it is first shown: a start with an
    // instrument never shows it.
    if (show && m_welcomePanel->GetChildren().empty())
        BuildWelcomePanel();
    m_welcomePanel->Show(show);
    if (show) {
        m_inspectorPanel->Hide();
    } else {
        // Hiding the surrounding panel leaves the inspector's own flag alone. That flag therefore
        // remembers the Info switch while the welcome panel has the room, and Info returns as it
        // was left.
        m_inspectorPanel->Show(m_inspector->IsShown());
    }
    RelayoutMainPanel();
}

void CViewPanes::RelayoutMainPanel()
{
    m_mainPanel->Freeze();
    m_mainPanel->Layout();
    m_mainPanel->Thaw();
}

void CViewPanes::LayoutMainPanel() { m_mainPanel->Layout(); }

void CViewPanes::HidePages()
{
    m_notebook->Hide();
    m_notebookPanel->Hide();
}

// Starting a running timer restarts it, so a burst of events gives one refresh: calls at 0, 20 and
// 40 ms fill the inspector once, at about 90 ms.
void CViewPanes::RefreshInspectorSoon() { m_refreshTimer.StartOnce(50); }

void CViewPanes::OnRefreshTimer(wxTimerEvent&)
{
    // The page may have gone or Info been switched off since the timer was started, so both are
    // looked at only now.
    IPartitionPage* page = m_host.GetCurrentPage();
    if (!page || !m_inspector->IsShown())
        return;
    m_inspector->SetFeatures(page->GetFeatures());
    // The pane shows the first few files of the selection.
    m_inspector->ShowSelection(page->GetFirstSelected(Orsk::FileManager::View::CInspector::kMaxPanels));
    m_inspectorPanel->Layout();
}

void CViewPanes::CheckMenu(const char* name, bool check)
{
    const int id = wxXmlResource::GetXRCID(name);
    // wxMenuBar::Check asserts on an unknown id, hence the search first. It sets the mark without
    // sending a menu event, so the item's command does not run again.
    if (wxMenuBar* menuBar = m_host.GetCommandWindow().GetMenuBar(); menuBar && menuBar->FindItem(id))
        menuBar->Check(id, check);
}

void CViewPanes::SetToolToggle(size_t index, bool on) { m_toolBar.SetToggle(index, on); }

bool CViewPanes::IsConnected() const
{
    IInstrumentSession* session = m_host.GetSession();
    return session && session->IsReady();
}

void CViewPanes::ShowInspector(bool show)
{
    // Such locks nest: the switches called from here take their own, and the window repaints only
    // when the outermost one is released.
    wxWindowUpdateLocker frozen(&m_host.GetCommandWindow());
    // An explicit switch either way cancels the return that dual view had in store. SetDualViewAll
    // therefore sets the flag after its own call to this method, not before.
    m_inspectorDisplaced = false;
    CheckMenu("ID_MENUITEM_INSPECTOR", show);
    SetToolToggle(1, show);
    m_inspector->Show(show);
    m_inspectorPanel->Show(show);
    if (show) {
        ShowSoundLibrary(false);
        CheckMenu("ID_MENUITEM_SPLIT_PANE", false);
        SetToolToggle(2, false);
        for (IPartitionPage* page : m_host.GetPages())
            page->SetDualView(false);
        // Filled once the pane has its size.
        m_refreshTimer.StartOnce(1);
    }
    // This has the last word on the Info panel: while the welcome panel is up it hides what was
    // just shown, though the switch stays on.
    UpdateWelcomeScreen();
}

void CViewPanes::ShowSoundLibrary(bool show)
{
    wxWindowUpdateLocker frozen(&m_host.GetCommandWindow());
    if (m_menuHandler)
        m_menuHandler->SetSoundLibraryCommands(show);
    UpdateSoundLibraryAvailability();
    if (show) {
        CheckMenu("ID_MENUITEM_SPLIT_PANE", false);
        SetToolToggle(2, false);
        SetDualViewAll(false);
        ShowInspector(false);
    }
    // With a ready session the tab row is left as it is; only without one does it come and go with
    // the library.
    if (!IsConnected()) {
        m_tabs.ShowLibraryTabs();
        m_tabs.ShowRow(show);
    }
    UpdateWelcomeScreen();
}

void CViewPanes::UpdateSoundLibraryAvailability()
{
    // The library has sounds for the piano and sample partitions, and for every instrument
    // while none is connected.
    IPartitionPage* page = m_host.GetCurrentPage();
    const bool available = !IsConnected() || (page && (page->GetFeatures().isPiano || page->GetFeatures().isSampleLibrary));
    if (m_menuHandler) {
        // An open library survives a visit to a page without sounds: going from a piano page to
        // such a page notes that it was shown and turns it off, and returning to the piano page
        // finds the note, turns it on again and clears the note.
        if (!available && m_host.IsMenuChecked("ID_MENUITEM_SOUND_LIBRARY")) {
            m_menuHandler->SetLibraryWasShown(true);
            m_menuHandler->SetSoundLibraryCommands(false);
        } else if (available && m_menuHandler->WasLibraryShown()) {
            m_menuHandler->SetSoundLibraryCommands(true);
            m_menuHandler->SetLibraryWasShown(false);
        }
    }
    if (wxMenuBar* menuBar = m_host.GetCommandWindow().GetMenuBar();
        menuBar && menuBar->FindItem(XRCID("ID_MENUITEM_SOUND_LIBRARY")))
        menuBar->Enable(XRCID("ID_MENUITEM_SOUND_LIBRARY"), available);
    m_toolBar.GetButton(0)->Enable(available);
    // Asked only after the block above, which may just have changed the item through the menu
    // handler.
    const bool shown = m_host.IsMenuChecked("ID_MENUITEM_SOUND_LIBRARY") && available;
    if (m_menuHandler)
        m_menuHandler->SetSoundLibraryCommands(shown);
    // The panes are made when first shown, following the instrument and the current page as
    // they are then; once made they follow them whether shown or not.
    CSoundLibraryPanes* panes = shown ? m_host.GetSoundLibraryPanes() : m_host.FindSoundLibraryPanes();
    m_soundLibraryHost->Show(shown);
    if (panes)
        panes->UpdateInstrumentView();
    UpdateFocusCommands();
}

void CViewPanes::SetDualViewAll(bool on)
{
    wxWindowUpdateLocker frozen(&m_host.GetCommandWindow());
    // A page whose features do not allow a second list gets the single one even when the switch is
    // on.
    for (IPartitionPage* page : m_host.GetPages())
        page->SetDualView(on && page->GetFeatures().dualViewAllowed);
    // The second list takes the Info pane's place while it is shown: the pane comes back
    // with the single list, as it was before.
    if (on) {
        // Has to be read before ShowInspector(false), which unchecks this very item.
        const bool inspectorShown = m_host.IsMenuChecked("ID_MENUITEM_INSPECTOR");
        ShowSoundLibrary(false);
        ShowInspector(false);
        m_inspectorDisplaced = m_inspectorDisplaced || inspectorShown;
    } else if (m_inspectorDisplaced) {
        ShowInspector(true);
    }
}

void CViewPanes::SetOrganizeModeAll(bool on)
{
    for (IPartitionPage* page : m_host.GetPages())
        page->SetOrganizeMode(on);
}

void CViewPanes::SetAutoSelectAll(bool on)
{
    for (IPartitionPage* page : m_host.GetPages())
        page->SetAutoSelect(on);
}

void CViewPanes::ShowDownloads(bool show)
{
    // The downloads pane is made with the library's other panes, when first shown.
    if (show)
        m_host.GetSoundLibraryPanes();
    m_downloadStatusHost->Show(show);
    if (Orsk::Widget::CCheckboxButton* button = m_tabs.GetShowDownloadsButton())
        button->SetChecked(show);
    // The pages share the centre with the downloads and return only with a ready session. Without
    // one, closing the downloads leaves the centre empty, which lets the welcome panel in.
    const bool book = !show && IsConnected();
    m_notebook->Show(book);
    m_notebookPanel->Show(book);
    CheckMenu("ID_MENUITEM_DOWNLOADS", show);
    // Both updates read the shown flags set above, so they have to come after them.
    UpdateFocusCommands();
    UpdateWelcomeScreen();
}

void CViewPanes::UpdateBankSelector()
{
    IPartitionPage* page = m_host.GetCurrentPage();
    const Orsk::Product::CProductBase* model = Orsk::Product::GetProduct();
    bool shown = false;
    if (IsConnected() && page && model) {
        // A page knows only its index, so the current product translates that into the partition
        // id that tells pianos and samples from the rest. Without a page, a product or a ready
        // session the selector is hidden.
        const int id = model->GetPartitionByIndex(static_cast<unsigned>(page->GetPartitionIndex())).GetId();
        shown = id == Orsk::Product::PARTITION_PIANO || id == Orsk::Product::PARTITION_SAMPLE_LIBRARY;
    }
    m_bankSelectorPanel->Show(shown);
    UpdateFocusCommands();
}

// IsShownOnScreen also counts the parents, so a bank list inside a hidden panel has its command
// disabled although its own flag says shown. The result is a snapshot, and whoever changes a
// pane's visibility has to call this again.
void CViewPanes::UpdateFocusCommands()
{
    wxMenuBar* menuBar = m_host.GetCommandWindow().GetMenuBar();
    if (!menuBar)
        return;
    const auto enable = [&](const char* name, bool on) {
        if (menuBar->FindItem(XRCID(name)))
            menuBar->Enable(XRCID(name), on);
    };
    // Find rather than Get, so that updating the menu does not create the library's panes; until
    // they exist their commands stay disabled.
    CSoundLibraryPanes* panes = m_host.FindSoundLibraryPanes();
    const Orsk::SoundLibrary::View::CSoundLibraryPanel* panel = panes ? panes->GetPanel() : nullptr;
    const Orsk::SoundLibrary::View::CSoundLibraryUnconnectedSelectorPanel* selector =
        panes ? panes->GetSelector() : nullptr;
    enable("ID_MENUITEM_FOCUS_CATEGORY",
           m_bankList->IsShownOnScreen() || (selector && selector->IsShownOnScreen()));
    enable("ID_MENUITEM_FOCUS_SOUND_LIB", panel && panel->IsShownOnScreen());
    enable("ID_MENUITEM_FOCUS_INSTRUMENT", m_notebookPanel->IsShownOnScreen());
}
