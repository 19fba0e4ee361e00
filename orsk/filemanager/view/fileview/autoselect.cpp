/*
 * Holds back a request to select a file on the instrument until the arrow keys pause. Start checks
 * that there is a row to move to and arms the timer; OnTimer, heard through the list, posts the
 * request to the list.
 */
#include "orsk/filemanager/view/fileview/autoselect.h"

#include <wx/listctrl.h>

#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/filemanager/view/fileview/filelistevents.h"
#include "orsk/filemanager/view/fileview/filelistselection.h"

namespace Orsk::FileManager::View {

CAutoSelect::CAutoSelect(wxListView& list, const CFileListSelection& selection, const CFileListModel& model)
    : m_list(list), m_selection(selection), m_model(model), m_timer(std::make_unique<wxTimer>(&list))
{
    m_list.Bind(wxEVT_TIMER, &CAutoSelect::OnTimer, this);
}

CAutoSelect::~CAutoSelect()
{
    m_list.Unbind(wxEVT_TIMER, &CAutoSelect::OnTimer, this);
}

void CAutoSelect::SetTimer(std::unique_ptr<wxTimer> timer)
{
    m_timer = std::move(timer);
    // OnTimer is bound to the list, so a replacement timer has to report there too.
    m_timer->SetOwner(&m_list);
}

void CAutoSelect::Start(bool down)
{
    if (!m_on || !m_model.GetFeatures().protocolAbove3)
        return;
    std::vector<long> rows;
    m_selection.GetSelectedRows(rows);
    if (rows.empty() && m_list.GetFocusedItem() != -1)
        rows.push_back(m_list.GetFocusedItem());
    if (CRowSelection(m_model, std::move(rows)).AutoSelectTarget(down) < 0)
        return;
    // Starting a running timer begins its delay anew. When it can't be started, the request goes
    // out at once.
    if (!m_timer->Start(kDelayMs, wxTIMER_ONE_SHOT)) {
        wxTimerEvent now(*m_timer);
        OnTimer(now);
    }
}

void CAutoSelect::OnTimer(wxTimerEvent&)
{
    // Tested again, since the list may have been disabled during the delay.
    if (m_list.IsEnabled() && m_model.GetFeatures().protocolAbove3)
        PostFileListEvent(m_list, EVT_FILE_LIST_SELECT_IN_INSTRUMENT, -1);
}

} // namespace Orsk::FileManager::View
