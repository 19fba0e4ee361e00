/*
 * Stays silent for an opened report; a report that was written but not opened is told with its
 * saved path, and any other result is told as a failed write.
 */
#include "orsk/filemanager/util/autodelete/unopenedreport.h"

#include <wx/msgdlg.h>

namespace Orsk::FileManager::Util {

void TellUnopenedReport(wxWindow* parent, const SShownReport& report)
{
    if (report.result == SShownReport::REPORT_OPENED)
        return;
    const wxString text = report.result == SShownReport::REPORT_NOT_OPENED
                              ? "No application could be started to show the list.\n\nIt is saved as:\n" + report.path
                              : wxString("The list could not be written to a temporary file.");
    wxMessageDialog box(parent, text, "Report", wxOK | wxICON_INFORMATION);
    box.ShowModal();
}

} // namespace Orsk::FileManager::Util
