#include "orsk/filemanager/view/fileview/cutcelltooltip.h"

#include <wx/dcclient.h>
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

// The columns whose texts may be longer than any width the list gives them.
constexpr int kCutColumns[] = {COLUMN_NAME, COLUMN_STATUS};

} // namespace

void CCutCellTooltip::operator()(wxMouseEvent& event) const
{
    event.Skip();
    wxWindow& rows = *m_list->GetRowsWindow();
    const long row = m_list->HitRow(event.GetX(), event.GetY());
    const wxString tip = row >= 0 ? TipOf(row) : wxString();
    if (rows.GetToolTipText() == tip)
        return;
    if (tip.empty())
        rows.UnsetToolTip();
    else
        rows.SetToolTip(tip);
}

wxString CCutCellTooltip::TipOf(long row) const
{
    // Measured in the row's own font: a row in transfer is drawn bold, and wider.
    wxClientDC dc(m_list->GetRowsWindow());
    dc.SetFont(m_list->GetRowFont(row));
    wxString tip;
    for (const int column : kCutColumns) {
        const wxString text = m_list->GetModel().GetCellText(row, column);
        if (text.empty() ||
            dc.GetTextExtent(text).x + DpiScale(kCellMargin) <= m_list->GetListWindow().GetColumnWidth(column))
            continue;
        if (!tip.empty())
            tip += '\n';
        tip += text;
    }
    return tip;
}

} // namespace Orsk::FileManager::View
