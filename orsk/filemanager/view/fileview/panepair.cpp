/*
 * Keeps track of which part of a page is active, the left pane (0), the right pane (1) or the
 * sound library (2), and answers the events that the panes and their lists send up to the page.
 * Changes are gathered into a single queued report, so several in a row reach the window as one.
 * The panes are made on first demand through a callback, which has to hand them over with
 * SetPanes(). Requests from the panes are either carried out here or posted again as events of the
 * page.
 */
#include "orsk/filemanager/view/fileview/panepair.h"

#include <utility>

#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/filelistselection.h"
#include "orsk/filemanager/view/fileview/librarianctrl.h"
#include "orsk/filemanager/view/fileview/librarianevents.h"
#include "orsk/filemanager/view/fileview/pagecommands.h"
#include "orsk/filemanager/view/fileview/panebanks.h"
#include "orsk/filemanager/view/fileview/pageprogress.h"
#include "orsk/filemanager/view/fileview/partitionevents.h"

namespace Orsk::FileManager::View {

// The page must outlive this object, which binds its handlers there and takes them off again in
// the destructor.
CPanePair::CPanePair(wxWindow& page, std::function<void()> makePanes, CPageCommands& commands,
                     CPageProgress& report)
    : m_page(page), m_makePanes(std::move(makePanes)), m_commands(commands), m_report(report)
{
    m_page.Bind(EVT_PARTITION_ACTIVE_PANE, &CPanePair::OnActivePaneReport, this);
    m_page.Bind(EVT_FILE_LIST_SELECTED, &CPanePair::OnListSelected, this);
    m_page.Bind(EVT_FILE_LIST_DESELECTED, &CPanePair::OnPaneChanged, this);
    m_page.Bind(EVT_FILE_LIST_REFRESH, &CPanePair::OnListRefresh, this);
    m_page.Bind(EVT_LIBRARIAN_ACTIVATED, &CPanePair::OnLibrarianActivated, this);
    m_page.Bind(EVT_LIBRARIAN_UPDATED, &CPanePair::OnPaneChanged, this);
    m_page.Bind(EVT_LIBRARIAN_SUBSTITUTE, &CPanePair::OnLibrarianRelay, this);
    m_page.Bind(EVT_LIBRARIAN_RELINK, &CPanePair::OnLibrarianRelay, this);
    m_page.Bind(EVT_LIBRARIAN_RELINK_DEPENDENCY, &CPanePair::OnLibrarianRelay, this);
    m_page.Bind(EVT_LIBRARIAN_REPLACE_WITH_FILE, &CPanePair::OnReplaceWithFile, this);
}

// Mirrors the constructor line by line: an event bound there but not unbound here would call into
// a destroyed object. A new Bind() needs its counterpart.
CPanePair::~CPanePair()
{
    m_page.Unbind(EVT_PARTITION_ACTIVE_PANE, &CPanePair::OnActivePaneReport, this);
    m_page.Unbind(EVT_FILE_LIST_SELECTED, &CPanePair::OnListSelected, this);
    m_page.Unbind(EVT_FILE_LIST_DESELECTED, &CPanePair::OnPaneChanged, this);
    m_page.Unbind(EVT_FILE_LIST_REFRESH, &CPanePair::OnListRefresh, this);
    m_page.Unbind(EVT_LIBRARIAN_ACTIVATED, &CPanePair::OnLibrarianActivated, this);
    m_page.Unbind(EVT_LIBRARIAN_UPDATED, &CPanePair::OnPaneChanged, this);
    m_page.Unbind(EVT_LIBRARIAN_SUBSTITUTE, &CPanePair::OnLibrarianRelay, this);
    m_page.Unbind(EVT_LIBRARIAN_RELINK, &CPanePair::OnLibrarianRelay, this);
    m_page.Unbind(EVT_LIBRARIAN_RELINK_DEPENDENCY, &CPanePair::OnLibrarianRelay, this);
    m_page.Unbind(EVT_LIBRARIAN_REPLACE_WITH_FILE, &CPanePair::OnReplaceWithFile, this);
}

void CPanePair::SetPanes(CLibrarianCtrl& left, CLibrarianCtrl& right)
{
    m_left = &left;
    m_right = &right;
}

// May create both panes as a side effect, so code that only wants to look asks HasPanes() first.
// The callback must have set the panes by the time it returns, as the pointer is used right after.
CLibrarianCtrl& CPanePair::GetLeft() const
{
    if (!HasPanes())
        m_makePanes();
    return *m_left;
}

CLibrarianCtrl& CPanePair::GetRight() const
{
    if (!HasPanes())
        m_makePanes();
    return *m_right;
}

void CPanePair::ActivateSoundLibrary()
{
    m_activePane = 2;
    NotifyActivePane();
}

void CPanePair::UpdateActiveHighlight()
{
    // With the sound library active, both lists keep the setting they had.
    if (m_activePane == 2 || !HasPanes())
        return;
    m_left->GetList().GetSelection().SetKeepSelection(m_activePane == 0);
    m_right->GetList().GetSelection().SetKeepSelection(m_activePane == 1);
}

// Works on the right pane when that is active and on the left one otherwise, also while the sound
// library is active. The other pane is cleared in either case, so all = false leaves nothing
// selected in both.
void CPanePair::SelectAll(bool all)
{
    CFileListSelection& chosen = (m_activePane == 1 ? GetRight() : GetLeft()).GetList().GetSelection();
    CFileListSelection& other = (m_activePane == 1 ? GetLeft() : GetRight()).GetList().GetSelection();
    if (all)
        chosen.SelectAll();
    else
        chosen.DeselectAll();
    other.DeselectAll();
}

void CPanePair::Repair()
{
    // The same request as the list's own Restore command, so that the pane restores in
    // one place.
    CLibrarianCtrl& pane = GetActiveLibrarian();
    // Carries the pane's id but the list as its object, and is handled before this method returns,
    // which is why it can live on the stack.
    wxCommandEvent restore(EVT_FILE_LIST_RESTORE, pane.GetId());
    restore.SetEventObject(&pane.GetList());
    pane.GetEventHandler()->ProcessEvent(restore);
}

// A negative bank stands for the one the pane shows now: -1 with bank 2 current selects bank 2.
void CPanePair::SelectBank(int bank)
{
    CLibrarianCtrl& pane = GetActiveLibrarian();
    pane.GetBanks().SelectBank(bank < 0 ? pane.GetCurrentBank() : bank);
}

// The event is handled after the current handler has returned; the queue owns it from then on.
void CPanePair::Post(wxEventType type, int value)
{
    auto* event = new wxCommandEvent(type, 0);
    event->SetInt(value);
    event->SetEventObject(&m_page);
    m_page.GetEventHandler()->QueueEvent(event);
}

void CPanePair::NotifyActivePane()
{
    // exchange() sets the flag and gives its old value: the first change finds false and posts,
    // while a second and third before delivery find true and add nothing.
    if (std::exchange(m_reportQueued, true))
        return;
    Post(EVT_PARTITION_ACTIVE_PANE);
}

void CPanePair::OnActivePaneReport(wxCommandEvent& event)
{
    // The report is on its way to the window: a change after this one needs a report of
    // its own.
    m_reportQueued = false;
    // Without Skip() the report would end here and not reach the window it is meant for.
    event.Skip();
}

void CPanePair::OnListSelected(wxCommandEvent& event)
{
    // Only the panes' lists send it: the panes are made.
    if (event.GetId() == GetLeft().GetId()) {
        m_activePane = 0;
        // Only one of the two panes holds a selection at a time, so a choice in one clears the
        // other.
        GetRight().GetList().GetSelection().DeselectAll();
    } else if (event.GetId() == GetRight().GetId()) {
        m_activePane = 1;
        GetLeft().GetList().GetSelection().DeselectAll();
    }
    NotifyActivePane();
}

// The active pane stays the same, but what is selected or shown in a pane has changed, and that
// calls for a report too.
void CPanePair::OnPaneChanged(wxCommandEvent&)
{
    NotifyActivePane();
}

// The left pane's partition is the one refreshed, whichever list asked for it.
void CPanePair::OnListRefresh(wxCommandEvent&)
{
    ICommand* command = m_commands.GetCommand();
    const ICommand::EResult result = command == nullptr ? ICommand::RESULT_NOT_CONNECTED
                                                        : command->RefreshPartition(GetLeft().GetPartitionIndex());
    if (result != ICommand::RESULT_SUCCESS)
        m_report.SetStatus(wxString::Format("Refresh failed: %s", m_commands.GetResultText(result)));
}

void CPanePair::OnLibrarianActivated(wxCommandEvent& event)
{
    // HasPanes() comes first because an event may carry no object, and a null object would match a
    // pane pointer not yet set. Events from elsewhere leave the active pane as it is but are still
    // reported.
    if (HasPanes() && (event.GetEventObject() == m_left || event.GetEventObject() == m_right)) {
        m_activePane = event.GetEventObject() == m_left ? 0 : 1;
        UpdateActiveHighlight();
    }
    NotifyActivePane();
}

// Serves the three events bound to it in the constructor. The last branch takes whatever is
// neither of the first two, so another event bound here would go out as a relink; it alone passes
// on the event's number.
void CPanePair::OnLibrarianRelay(wxCommandEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == EVT_LIBRARIAN_SUBSTITUTE)
        Post(EVT_PARTITION_SUBSTITUTE);
    else if (type == EVT_LIBRARIAN_RELINK)
        Post(EVT_PARTITION_SUBSTITUTE_WITH_CHOICE);
    else
        Post(EVT_PARTITION_RELINK, event.GetInt());
}

// Builds its event by hand because Post() carries a number only, and this request needs its
// string.
void CPanePair::OnReplaceWithFile(wxCommandEvent& event)
{
    auto* replace = new wxCommandEvent(EVT_PARTITION_REPLACE_WITH_FILE, 0);
    replace->SetString(event.GetString());
    replace->SetEventObject(&m_page);
    m_page.GetEventHandler()->QueueEvent(replace);
}

} // namespace Orsk::FileManager::View
