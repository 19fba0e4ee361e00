#include "orsk/zip/ziparchive.h"

#include <wx/datetime.h>
#include <wx/zipstrm.h>

namespace Orsk::Zip {

CZipArchive::CZipArchive(const wxString& archivePath, IZip* progress)
    : m_archivePath(archivePath), m_progress(progress)
{
}

CZipArchive::EResult CZipArchive::Fail(const wxString& detail)
{
    m_errorDetail = detail;
    return Result_Failed;
}

void CZipArchive::SetEntryTimeExtra(wxZipEntry& entry, const wxDateTime& time)
{
    char marker = '0';
    if (time.IsValid()) {
        wxDateTime stored;
        stored.SetFromDOS(time.GetAsDOS());
        if (stored != time)
            marker = '1';
    }
    entry.SetExtra(&marker, 1);
}

wxString CZipArchive::GetResultText(EResult result)
{
    switch (result) {
    case Result_Done:
        return "Done";
    case Result_Failed:
        return "The archive could not be processed";
    case Result_Cancelled:
        return "Cancelled";
    }
    return "Unknown result";
}

} // namespace Orsk::Zip
