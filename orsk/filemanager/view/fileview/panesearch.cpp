/*
 * Filters a pane's list by the text typed into its search field. A text change restarts a one-shot
 * timer on the pane's window, and its expiry runs Apply; Escape and the clear button stop the
 * timer and run Apply directly. Apply has the host rebuild its rows, then sets the status text
 * from the match count and sends the update upward. Matches tests one file against text already in
 * lower case.
 */
#include "orsk/filemanager/view/fileview/panesearch.h"

#include <wx/srchctrl.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/fileview/ipanehost.h"
#include "orsk/filemanager/view/fileview/spaneservices.h"
#include "orsk/filemanager/view/fileview/librarianevents.h"
#include "orsk/filemanager/view/filelistmodel/librariantexts.h"

namespace Orsk::FileManager::View {

CPaneSearch::CPaneSearch(IPaneHost& host, const SPaneServices& services)
    : m_host(host),
      m_services(services),
      m_ctrl(new wxSearchCtrl(&host.GetWindow(), kId, wxEmptyString, wxDefaultPosition, wxSize(DpiScale(150), -1), 0,
                              wxDefaultValidator, "searchCtrl")),
      m_timer(std::make_unique<wxTimer>(&host.GetWindow(), kTimerId))
{
    m_ctrl->ShowCancelButton(true);
    host.GetWindow().Bind(wxEVT_TEXT, &CPaneSearch::OnText, this, kId);
    m_ctrl->Bind(wxEVT_KEY_DOWN, &CPaneSearch::OnKey, this);
    m_ctrl->Bind(wxEVT_SEARCHCTRL_CANCEL_BTN, &CPaneSearch::OnCancel, this);
    host.GetWindow().Bind(wxEVT_TIMER, &CPaneSearch::OnTimer, this, kTimerId);
}

CPaneSearch::~CPaneSearch()
{
    m_timer->Stop();
}

void CPaneSearch::SetTimer(std::unique_ptr<wxTimer> timer)
{
    m_timer = std::move(timer);
    // The new timer reports to the same window under the same id, so the binding made in the
    // constructor still brings its expiry to OnTimer.
    m_timer->SetOwner(&m_host.GetWindow(), kTimerId);
}

void CPaneSearch::Find()
{
    m_ctrl->SetFocus();
    if (!m_ctrl->GetValue().empty())
        m_ctrl->SelectAll();
}

wxString CPaneSearch::GetText() const
{
    return m_ctrl->GetValue().Lower();
}

bool CPaneSearch::Matches(const Protocol::FileTransfer::CFile& file, const wxString& text) const
{
    if (file.GetName().Lower().Contains(text))
        return true;
    const SPartitionFeatures& features = m_host.GetFeatures();
    if (features.searchCategories &&
        features.formatter->FormatCategory(static_cast<uint32_t>(file.GetCategory())).Lower().Contains(text))
        return true;
    CFileListModel& model = m_host.GetList().GetModel();
    const CItem row(file, nullptr, &model);
    return model.GetStatusText(row).Lower().Contains(text);
}

void CPaneSearch::OnText(wxCommandEvent&)
{
    // Starting a running timer begins its delay anew: changes at 0 and 100 ms give one rebuild, at
    // 350 ms.
    m_timer->Start(kDelayMs, wxTIMER_ONE_SHOT);
}

void CPaneSearch::OnKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    Clear();
}

void CPaneSearch::OnCancel(wxCommandEvent&)
{
    Clear();
}

// An emptied field lists the whole partition at once: no typing follows that would.
void CPaneSearch::Clear()
{
    m_timer->Stop();
    // ChangeValue sends no text event, so OnText does not start the timer again for a second
    // rebuild.
    m_ctrl->ChangeValue(wxString());
    Apply();
}

void CPaneSearch::OnTimer(wxTimerEvent&)
{
    Apply();
}

void CPaneSearch::Apply()
{
    m_host.Rebuild();
    const bool active = !m_ctrl->GetValue().empty();
    // The status is blanked only when the field turns empty after a search; later runs with an
    // empty field leave other status text alone.
    if (active)
        m_services.SetStatus(CLibrarianTexts::MatchesText(m_host.GetMatchCount()));
    else if (m_active)
        m_services.SetStatus(wxString());
    m_active = active;
    m_host.SendUpward(EVT_LIBRARIAN_UPDATED, m_host.GetWindow().GetId());
}

} // namespace Orsk::FileManager::View
