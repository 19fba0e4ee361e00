/*
 * Decides at each mouse motion whether the status under the pointer fits its column, and sets or
 * removes the tooltip of the rows window to match.
 */
#include "orsk/filemanager/view/fileview/statustooltip.h"

#include <wx/event.h>
#include <wx/listctrl.h>
#include <wx/tooltip.h>

#include "orsk/application/dpiscale.h"
#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/filemanager/view/fileview/ifilelistrows.h"

namespace Orsk::FileManager::View {

namespace {

// Pixels at 96 DPI a cell keeps beside its text.
constexpr int kCellMargin = 8;

} // namespace

void CStatusTooltip::operator()(wxMouseEvent& event) const
{
    // Skipped first, so the list's own motion handling runs whichever way this returns.
    event.Skip();
    wxWindow& rows = *m_list->GetRowsWindow();
    const long row = m_list->HitRow(event.GetX(), event.GetY());
    const wxString status = row >= 0 ? m_list->GetModel().GetCellText(row, COLUMN_STATUS) : wxString();
    // At 96 DPI a text of 95 pixels needs 103, so a column of 100 counts as cutting it.
    const bool cut = !status.empty() &&
                     rows.GetTextExtent(status).x + DpiScale(kCellMargin) > m_list->GetListWindow().GetColumnWidth(COLUMN_STATUS);
    const wxString tip = cut ? status : wxString();
    if (rows.GetToolTipText() == tip)
        return;
    if (tip.empty())
        rows.UnsetToolTip();
    else
        rows.SetToolTip(tip);
}

} // namespace Orsk::FileManager::View
