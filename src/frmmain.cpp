/*
 * Builds the main window, owns its parts and answers the commands' requests by passing them on to
 * those parts. The constructor works in order of need: the layout, the panels, the prompt and
 * launcher with their users, and last the commands, which bind themselves to the finished window.
 * Many parts hold references or plain pointers to others, so the destructor takes the sensitive
 * ones down in a fixed order. The program converter is shared by the whole program and outlives
 * the window, so whatever it borrows from here is taken back at the end.
 */
#include "src/frmmain.h"

#include <wx/accel.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/wupdlock.h>
#include <wx/xrc/xmlres.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/prompt/wxlauncher.h"
#include "orsk/prompt/box/wxprompt.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "programconverter/service/programconverter.h"
#include "src/commands/backupcommands.h"
#include "src/commands/devicecommands.h"
#include "src/commands/downloadcommands.h"
#include "src/commands/exportcommand.h"
#include "src/commands/helpcommands.h"
#include "src/commands/pagecommands.h"
#include "src/commands/preferencescommand.h"
#include "src/commands/replacecommands.h"
#include "src/commands/soundlibrarycommands.h"
#include "src/commands/uploadcommands.h"
#include "src/commands/viewcommands.h"
#include "src/mainwindowlayout.h"
#include "src/menuhandler.h"
#include "src/ipartitionpage.h"
#include "src/notebook.h"
#include "src/pageswitch.h"
#include "src/partitionpages.h"
#include "src/layoutpanel.h"
#include "src/sessionevents.h"
#include "src/statusbartexts.h"
#include "src/soundlibraryconnection.h"
#include "src/tabrow.h"
#include "src/toolbar.h"
#include "src/transferprogress.h"
#include "src/viewpanes.h"
#include "src/updatebannerpanel.h"

// The commands' menu items and buttons are not in this table: they are bound at run time, so that
// they can be unbound when a command goes.
wxBEGIN_EVENT_TABLE(CFrmMain, wxFrame)
    EVT_CLOSE(CFrmMain::OnClose)
    EVT_SYS_COLOUR_CHANGED(CFrmMain::OnSysColourChanged)
wxEND_EVENT_TABLE()

CFrmMain::CFrmMain(const wxString& title)
{
    // Has to come first, because BuildPanels looks up named panels inside this window and uses
    // them without a test.
    BuildMainWindow(*this);
    SetTitle(title);
    BuildPanels();
    m_prompt = std::make_unique<Orsk::Prompt::CWxPrompt>(this);
    // Takes the prompt, the progress display and the panes by reference, so it is made after them
    // and the destructor drops it before they go.
    m_library = std::make_unique<CSoundLibraryConnection>(*this, *this, *m_prompt, *m_progress, *m_panes);
    m_launcher = std::make_unique<Orsk::Prompt::CWxLauncher>();
    // The pages only borrow the launcher; the window owns it. SetLauncher has to tell every
    // borrower when it is exchanged.
    m_pages->SetLauncher(m_launcher.get());
    // Every conversion asks over this window and opens its report through its launcher,
    // whichever pane, dialog or command starts it.
    programConverter::CProgramConverter& converter = programConverter::CProgramConverter::GetInstance();
    converter.SetPrompt(*m_prompt);
    converter.SetLauncher(*m_launcher);
    // The banner gets a function rather than a value, so the instrument is described as it is at
    // the time of asking. The product's fields are read only when a session is ready and a product
    // is known; otherwise they keep their defaults.
    m_updateBanner = std::make_unique<CUpdateBannerPanel>(*this, *m_panes, *m_launcher, [this] {
        CUpdateBanner::SInstrument instrument;
        const Orsk::Product::CProductBase* product = Orsk::Product::GetProduct();
        instrument.connected = m_session && m_session->IsReady() && product;
        if (instrument.connected) {
            instrument.productId = static_cast<int>(product->GetCaps().productId);
            instrument.osVersion = static_cast<int>(product->GetCaps().osVersion);
            instrument.name = product->GetName();
        }
        return instrument;
    });
    m_updateBanner->ShowUpdateBanner();
    // CViewCommands takes the panes by reference, so the panels must exist by now.
    MakeCommands();
    // Exit closes as the close button does, and may be refused the same way.
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            wxCloseEvent close(wxEVT_CLOSE_WINDOW, GetId());
            close.SetEventObject(this);
            // Allows OnClose to veto the event, as it can when the close button is used.
            close.SetCanVeto(true);
            OnClose(close);
        },
        wxID_EXIT);
    // The menu shows F2 for Rename, as file managers have it; Ctrl+N, its key before, still
    // renames for those used to it.
    wxAcceleratorEntry renameKey(wxACCEL_CTRL, 'N', XRCID("ID_MENUITEM_RENAME"));
    // The key sends the same menu command id as the Rename item, so it needs no handler of its
    // own. The table copies the entry, and the local may go.
    SetAcceleratorTable(wxAcceleratorTable(1, &renameKey));
    // For timing a start to the window (WXTRACE=content; bench/startup.sh): the toolkit
    // tells the window when the display has mapped it.
    Bind(wxEVT_SHOW, [](wxShowEvent& event) {
        if (event.IsShown())
            wxLogTrace("content", "The main window is shown.");
        // Leaves the event to any other handler of it; without Skip it would end here.
        event.Skip();
    });
}

// Constructing a command is enough to bind it. The commands are members of the window, so they go,
// and unbind, while the wxFrame base still exists. The tool ids are plain integers: two in the
// wrong order would compile and swap the buttons' actions.
void CFrmMain::MakeCommands()
{
    m_commands.push_back(std::make_unique<CBackupCommands>(*this, ID_TOOL_BACKUP, ID_TOOL_RESTORE));
    m_commands.push_back(std::make_unique<CExportCommand>(*this));
    m_commands.push_back(std::make_unique<CUploadCommands>(*this, ID_TOOL_SOUND_UPLOAD, ID_TOOL_BUNDLE_UPLOAD));
    m_commands.push_back(std::make_unique<CDownloadCommands>(*this, ID_TOOL_SOUND_DOWNLOAD, ID_TOOL_BUNDLE_DOWNLOAD));
    m_commands.push_back(std::make_unique<CReplaceCommands>(*this, ID_TOOL_SUBSTITUTE, ID_TOOL_RELINK));
    m_commands.push_back(std::make_unique<CPageCommands>(*this, ID_TOOL_RENAME, ID_TOOL_DELETE));
    m_commands.push_back(std::make_unique<CDeviceCommands>(*this, m_options));
    m_commands.push_back(std::make_unique<CSoundLibraryCommands>(*this));
    m_commands.push_back(std::make_unique<CPreferencesCommand>(*this));
    m_commands.push_back(std::make_unique<CHelpCommands>(*this));
    // STools is filled by position, so this order must match its declaration: Info, sound library,
    // second list, Organize, Auto Select.
    m_commands.push_back(std::make_unique<CViewCommands>(
        *this, *m_panes, CViewCommands::STools{ID_TOOL_INFO, ID_TOOL_SOUND_LIBRARY, ID_TOOL_DUAL_VIEW, ID_TOOL_ORGANIZE,
                                     ID_TOOL_AUTO_SELECT}));
}

// The pointers are borrowed and stay valid only as long as the window keeps its commands.
std::vector<const CWindowCommand*> CFrmMain::GetCommands() const
{
    std::vector<const CWindowCommand*> commands;
    for (const std::unique_ptr<CWindowCommand>& command : m_commands)
        commands.push_back(command.get());
    return commands;
}

Orsk::Prompt::IPrompt* CFrmMain::GetPrompt() const { return m_prompt.get(); }

CNotebook* CFrmMain::GetNotebook() const { return m_panes->GetNotebook(); }

std::vector<IPartitionPage*> CFrmMain::GetPages() const { return m_pages->GetPages(); }

IPartitionPage* CFrmMain::GetCurrentPage() const { return m_pages->GetCurrent(); }

void CFrmMain::SelectPartitionTab(int index) { m_pageSwitch->SelectPartitionTab(index); }

// An unknown name, a missing item and a missing menu bar all give false. FindItem is asked first
// because wxMenuBar's IsChecked expects the item to exist.
bool CFrmMain::IsMenuChecked(const char* name) const
{
    const int id = wxXmlResource::GetXRCID(name);
    const wxMenuBar* menuBar = GetMenuBar();
    return menuBar && menuBar->FindItem(id) && menuBar->IsChecked(id);
}

// Null until the constructor has made the library connection and again once the destructor has
// dropped it, so callers test for it.
Orsk::SoundLibrary::CSoundLibrary* CFrmMain::GetSoundLibrary() const
{
    return m_library ? &m_library->GetLibrary() : nullptr;
}

// GetPanes yields a reference, so this is null only while there is no library connection.
CSoundLibraryPanes* CFrmMain::GetSoundLibraryPanes() const { return m_library ? &m_library->GetPanes() : nullptr; }

CSoundLibraryPanes* CFrmMain::FindSoundLibraryPanes() const { return m_library ? m_library->FindPanes() : nullptr; }

// The launcher must not be null. All borrowers are moved to the new one first; only the last line
// destroys the old one, so none of them is left pointing at it.
void CFrmMain::SetLauncher(std::unique_ptr<Orsk::Prompt::ILauncher> launcher)
{
    m_updateBanner->SetLauncher(*launcher);
    programConverter::CProgramConverter::GetInstance().SetLauncher(*launcher);
    m_pages->SetLauncher(launcher.get());
    m_launcher = std::move(launcher);
}

// The order is written out here instead of being left to the members' order of declaration,
// because some of these parts still call others while they end.
CFrmMain::~CFrmMain()
{
    // The library's worker must not report to a window that is going.
    m_updateBanner.reset();
    m_library.reset();
    // The session goes next: it may still report to the window while it ends.
    programConverter::CProgramConverter::GetInstance().SetProgress(nullptr);
    m_session.reset();
    // The panes hold a plain pointer to the handler, so it is cleared before the handler is
    // destroyed.
    m_panes->SetMenuHandler(nullptr);
    m_menuHandler.reset();
    // The prompt and the launcher are destroyed after this body, while the converter lives on; it
    // must let go of both here.
    programConverter::CProgramConverter::GetInstance().ResetPromptAndLauncher();
}

// The rate setting goes straight to the progress display, which the constructor has made by then.
void CFrmMain::SetOptions(const SStartupOptions& options)
{
    m_options = options;
    m_progress->SetShowRate(options.rate);
}

// The window owns the handler; the panes and the library connection only borrow it, so both must
// be told of a new one.
void CFrmMain::SetMenuHandler(std::unique_ptr<CMenuHandler> handler)
{
    m_menuHandler = std::move(handler);
    m_panes->SetMenuHandler(m_menuHandler.get());
    // The Sound Library menu follows the panel's selection, as the panel's buttons do.
    if (m_library)
        m_library->SetMenu(m_menuHandler.get());
}

// The order follows the references: the panes need the tab row and toolbar, the pages need the
// panes, the page switch needs the pages, and the session events need nearly all of them.
void CFrmMain::BuildPanels()
{
    m_toolBar = std::make_unique<CToolBar>(this);
    // The two callbacks name m_pageSwitch and m_panes, which do not exist yet. That works because
    // they capture the window and read those members only when a button is used.
    m_tabRow = std::make_unique<CTabRow>(*this, *FindLayoutPanel(*this, "ID_PANEL_NOTEBOOK_BUTTONS"),
                                         [this](int index) { m_pageSwitch->OnTabButton(index); }, [this] {
                                             // Holds back drawing until the callback ends, so the
                                             // changed layout appears in one step.
                                             wxWindowUpdateLocker frozen(this);
                                             m_panes->ShowDownloads(!IsMenuChecked("ID_MENUITEM_DOWNLOADS"));
                                         });
    m_panes = std::make_unique<CViewPanes>(*this, *m_tabRow, *m_toolBar,
                                           CViewPanes::SIds{ID_NOTEBOOK, ID_REFRESH_TIMER, ID_WELCOME_TIMER});
    m_pages = std::make_unique<CPartitionPages>(*this, *m_panes, *m_tabRow);
    m_progress = std::make_unique<CTransferProgress>(*this, *FindLayoutPanel(*this, "ID_PROGRESS"), ID_CANCEL);
    m_status = std::make_unique<CStatusBarTexts>(*this);
    m_pageSwitch = std::make_unique<CPageSwitch>(*this, *this, *m_panes, *m_tabRow, *m_pages);
    m_sessionEvents = std::make_unique<CSessionEvents>(*this, *this, *m_panes, *m_tabRow, *m_pages, *m_progress,
                                                       *m_pageSwitch, *m_status);
    m_tabRow->ApplyColours();
}

// The base handler passes the change on to the child windows. The members are tested because the
// event can arrive while the window is still being built or is already being taken down.
void CFrmMain::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    wxFrame::OnSysColourChanged(event);
    if (m_updateBanner)
        m_updateBanner->OnSysColourChanged();
    if (m_tabRow)
        m_tabRow->ApplyColours();
}

// Takes the place of the frame's own SetStatusText, so callers that know only the frame also go
// through m_status. It can be used only once BuildPanels has made that member.
void CFrmMain::SetStatusText(const wxString& text, int field) { m_status->Post(text, field); }

void CFrmMain::SetStatus(const wxString& text, int field) { m_status->Set(text, field); }

void CFrmMain::ShowError(const wxString& message, const wxString& caption)
{
    m_sessionEvents->ShowError(message, caption);
}

void CFrmMain::ReselectAfterOperation() { m_sessionEvents->ReselectAfterOperation(); }
