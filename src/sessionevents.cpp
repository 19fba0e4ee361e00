/*
 * Carries out on the main window what the session reports. Building the partition views creates
 * the pages, readiness then enables the menus and starts the work that waited for the content, and
 * a disconnect turns these off and brings back the library tabs. Operation start and end bracket
 * each operation: the start clears the stored error, ShowError fills it, and the end hands it to
 * the library's transfers. The session, the menu handler, the sound library and the banner may be
 * null, so they are fetched from the host and checked where they are used.
 */
#include "src/sessionevents.h"

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/wupdlock.h>
#include <wx/xrc/xmlres.h>

#include "orsk/filemanager/view/fileview/inspector.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/soundlibrary/instrumenttransfers.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "orsk/util/util.h"
#include "src/commandline/startupoptions.h"
#include "src/ipartitionpage.h"
#include "src/menuhandler.h"
#include "src/notebook.h"
#include "src/pageswitch.h"
#include "src/partitionpages.h"
#include "src/sessioneventshost.h"
#include "src/statusbartexts.h"
#include "src/tabrow.h"
#include "src/transferprogress.h"
#include "src/updatebannerpanel.h"
#include "src/viewpanes.h"
#include "src/windowlogic/partitionpageplan.h"

using Orsk::Protocol::FileTransfer::SFileLocation;

CSessionEvents::CSessionEvents(ISessionEventsHost& host, wxFrame& window, CViewPanes& panes, CTabRow& tabs,
                               CPartitionPages& pages, CTransferProgress& progress, CPageSwitch& pageSwitch,
                               CStatusBarTexts& status)
    : m_host(host),
      m_window(window),
      m_panes(panes),
      m_tabs(tabs),
      m_pages(pages),
      m_progress(progress),
      m_pageSwitch(pageSwitch),
      m_status(status),
      m_icons(window)
{
}

void CSessionEvents::BuildPartitionViews()
{
    // Holds back repainting until the method returns, so the half-built pages are not seen.
    wxWindowUpdateLocker frozen(&m_window);
    IInstrumentSession* session = m_host.GetSession();
    CNotebook& book = *m_panes.GetNotebook();
    m_panes.GetInspector()->SetFileManager(session ? session->GetCommand() : nullptr);
    // Read before Rebuild changes the pages: the plan needs the old index to choose the new one.
    const int previous = book.GetSelection();
    // No session counts as version 0, which fails the tests for 6 below and keeps export and
    // bundles off.
    const int version = session ? session->GetFileTransferVersion() : 0;
    const Orsk::Product::CProductBase* model = Orsk::Product::GetProduct();
    if (CMenuHandler* menus = m_host.GetMenuHandler()) {
        menus->SetExportEnabled(version >= 6);
        menus->SetBundleEnabled(version >= 6);
        menus->SetSoundPartitions(model && model->HasSoundPartitions());
    }
    const SPartitionPagePlan plan = m_pages.Rebuild({m_host.GetOptions().all, m_host.IsMenuChecked("ID_MENUITEM_SPLIT_PANE"),
                                                     m_host.IsMenuChecked("ID_MENUITEM_LOADONARROWKEYS")});
    const int selected = plan.PageToSelect(previous);
    // An index outside the book leaves the selection alone: with three pages, 0 to 2 are accepted
    // and -1 is not. ChangeSelection sends no page events, which is why HandlePageChanged is
    // called below.
    if (selected >= 0 && static_cast<size_t>(selected) < book.GetPageCount())
        book.ChangeSelection(static_cast<size_t>(selected));
    // Only ever hides: an inspector that the plan offers stays as it was, shown or hidden.
    if (!plan.inspectorOffered)
        m_panes.ShowInspector(false);
    m_pageSwitch.HandlePageChanged();
    m_panes.UpdateWelcomeScreen();
}

void CSessionEvents::OnPartitionUpdated(int partition)
{
    if (IPartitionPage* page = m_pages.Find(partition))
        page->RefreshContents();
    // The bank list counts the current page's files per bank, once the page's panes hold
    // the new contents too.
    m_window.CallAfter([this, partition] {
        // The page is looked up again because another may be in front, or a rebuild may have
        // replaced it, by the time this runs. If partition 1 changed while partition 0 is in
        // front, nothing is done.
        if (IPartitionPage* current = m_host.GetCurrentPage(); current && current->GetPartitionIndex() == partition)
            current->AttachBankSelector();
    });
    if (IPartitionPage* current = m_host.GetCurrentPage(); current && m_panes.GetInspector()->IsShown())
        m_panes.RefreshInspectorSoon();
}

// The Downloads pane learns of each file sent that it arrived, whatever name the instrument
// gave it, where a look-up by the file's own name would call it lost.
void CSessionEvents::OnFileArrived(const wxString& path)
{
    if (Orsk::SoundLibrary::CSoundLibrary* library = m_host.GetSoundLibrary())
        library->GetTransfers().OnFileArrived(path);
}

void CSessionEvents::OnPartitionContentCheck(int partition, EContentCheck state, const wxString& message)
{
    if (m_pages.ShowContentCheck(partition, state, message))
        m_pageSwitch.HandlePageChanged();
}

void CSessionEvents::SelectFiles(const std::vector<SFileLocation>& locations) { m_pages.SelectLocations(locations); }

void CSessionEvents::ShowPartition(int partition, int bank) { m_pages.Show(partition, bank); }

void CSessionEvents::CloseWindow()
{
    // Destroy sends no close event, so no handler can refuse it, and a frame is deleted only after
    // its pending events have been handled.
    m_window.Destroy();
}

void CSessionEvents::OnInstrumentReady(bool keepStatus)
{
    wxWindowUpdateLocker frozen(&m_window);
    if (!keepStatus)
        SetStatus(wxEmptyString, 0);
    if (CMenuHandler* menus = m_host.GetMenuHandler())
        menus->EnableCommands(true);
    if (CUpdateBannerPanel* banner = m_host.GetUpdateBanner())
        banner->ShowUpdateBanner();
    // The pages were built before the contents arrived; now the book comes forward.
    m_pageSwitch.HandlePageChanged();
    m_panes.LayoutMainPanel();
    // For timing a start to the content (WXTRACE=content; bench/startup.sh).
    wxLogTrace("content", "The instrument's content is shown.");
    // Switched off again in OnInstrumentDisconnected.
    m_pages.MakePanesWhenIdle(true);
    // The sound library's list update waited for the first picture (CSoundLibraryConnection).
    if (Orsk::SoundLibrary::CSoundLibrary* library = m_host.GetSoundLibrary())
        library->StartListUpdate();
    m_icons.Complete();
}

void CSessionEvents::OnInstrumentDisconnected()
{
    wxWindowUpdateLocker frozen(&m_window);
    SetStatus(wxEmptyString, 0);
    SetStatus(wxEmptyString, 3);
    SetStatus(wxEmptyString, 2);
    if (CMenuHandler* menus = m_host.GetMenuHandler())
        menus->EnableCommands(false);
    // Follows EnableCommands(false), so that with several devices the user can still choose
    // another one. The item is looked up first because wxMenuBar::Enable asserts on an id it does
    // not have.
    if (m_host.GetOptions().multiple)
        if (wxMenuBar* menuBar = m_window.GetMenuBar(); menuBar && menuBar->FindItem(XRCID("ID_MENUITEM_SELECT_DEVICE")))
            menuBar->Enable(XRCID("ID_MENUITEM_SELECT_DEVICE"), true);
    // The menu check, the tool button and the organize mode are reset together so that they cannot
    // disagree.
    if (m_host.IsMenuChecked("ID_MENUITEM_SHOW_EMPTY")) {
        m_panes.CheckMenu("ID_MENUITEM_SHOW_EMPTY", false);
        m_panes.SetToolToggle(3, false);
        m_panes.SetOrganizeModeAll(false);
    }
    m_progress.OnInstrumentDisconnected();
    m_panes.UpdateBankSelector();
    m_panes.HidePages();
    m_tabs.ShowLibraryTabs();
    m_panes.UpdateSoundLibraryAvailability();
    m_tabs.ShowRow(m_host.IsMenuChecked("ID_MENUITEM_SOUND_LIBRARY"));
    m_pages.ForgetConversions();
    m_pages.MakePanesWhenIdle(false);
    m_panes.GetInspector()->ShowSelection({});
    if (CUpdateBannerPanel* banner = m_host.GetUpdateBanner())
        banner->ShowUpdateBanner();
    m_panes.UpdateWelcomeScreen();
    m_panes.LayoutMainPanel();
}

// Paired with OnOperationEnd, which allows sleep again and gives the menus back. The error is
// cleared here so that an earlier operation's failure is not blamed for this one's transfers.
void CSessionEvents::OnOperationStart()
{
    Orsk::Util::AllowSystemSleep(false);
    m_operationError.clear();
    m_progress.OnOperationStart();
    if (CMenuHandler* menus = m_host.GetMenuHandler())
        menus->EnableCommands(false);
    SetStatus(wxEmptyString, 3);
}

void CSessionEvents::OnOperationEnd()
{
    Orsk::Util::AllowSystemSleep(true);
    m_host.ForgetCloseAttempts();
    // The Downloads pane tells of every library file sent in the operation what came of it.
    if (Orsk::SoundLibrary::CSoundLibrary* library = m_host.GetSoundLibrary())
        library->GetTransfers().SettleTransfers(m_progress.IsCancelRequested(), m_operationError);
    // Comes after the library's transfers are settled, since that step still asks m_progress
    // whether a cancel was requested.
    m_progress.OnOperationEnd();
    // Makes up for the pane change noted by ReselectAfterOperation. The handler is called directly
    // with an event made here, so no other handler sees it. The flag is cleared below even without
    // a current page, so an old request cannot act after a later operation.
    if (m_reselectPaneAfterBusy && m_host.GetCurrentPage()) {
        wxCommandEvent changed(EVT_PARTITION_ACTIVE_PANE);
        changed.SetEventObject(m_host.GetCurrentPage()->GetWindow());
        m_pageSwitch.OnPageSelectionChanged(changed);
    }
    m_reselectPaneAfterBusy = false;
    CMenuHandler* menus = m_host.GetMenuHandler();
    if (menus)
        menus->EnableCommands(true);
    const SConversionState::ERestriction settled = m_pages.SettleRestriction();
    if (settled == SConversionState::RESTRICTION_UNCHANGED)
        return;
    const IInstrumentSession* session = m_host.GetSession();
    // Bundles return only when the restriction is lifted and the version is at least 6: a lift at
    // version 5 gives false, and so does any other change at version 6.
    const bool bundles =
        settled == SConversionState::RESTRICTION_LIFT && session && session->GetFileTransferVersion() >= 6;
    if (menus)
        menus->SetBundleEnabled(bundles);
    // Without the menu check nothing happens, so an inspector the user has turned off does not
    // open when the restriction lifts.
    if (m_host.IsMenuChecked("ID_MENUITEM_INSPECTOR"))
        m_panes.ShowInspector(bundles);
    // Run a second time because the first call came before SetBundleEnabled.
    if (menus)
        menus->EnableCommands(true);
}

void CSessionEvents::SetStatus(const wxString& text, int field) { m_status.Set(text, field); }

void CSessionEvents::SetCancellable(bool cancellable) { m_progress.SetCancellable(cancellable); }

bool CSessionEvents::OnTransferProgress(const STransferProgress& progress) { return m_progress.OnTransferProgress(progress); }

void CSessionEvents::ShowError(const wxString& message, const wxString& caption)
{
    // An error without a text or a caption is neither shown nor stored.
    if (message.empty() || caption.empty())
        return;
    // Stored before the box opens: ShowModal runs its own event loop, and an operation that ends
    // meanwhile must already find the message. A later error replaces an earlier one.
    m_operationError = message;
    wxMessageDialog box(&m_window, message, caption, wxOK | wxICON_ERROR | wxCENTRE);
    box.ShowModal();
}
