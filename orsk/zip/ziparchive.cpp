#include "orsk/zip/ziparchive.h"

#include <wx/datetime.h>

#include "orsk/zip/extractbudget.h"

namespace Orsk::Zip {

CZipArchive::CZipArchive(const wxString& archivePath, IZip* progress)
    : m_archivePath(archivePath), m_progress(progress), m_freeSpace(FreeSpaceAt)
{
}

CZipArchive::EResult CZipArchive::Fail(const wxString& detail)
{
    m_errorDetail = detail;
    return Result_Failed;
}

wxDateTime CZipArchive::ClampToDOSRange(const wxDateTime& time)
{
    // The zip time counts years from 1980 in seven bits; outside that range the field would
    // wrap (1970 reads as 2098), so the time is held at the nearest end, as other archivers
    // do. Local time, as the zip time is.
    static const wxDateTime kFirst(1, wxDateTime::Jan, 1980, 0, 0, 0);
    static const wxDateTime kLast(31, wxDateTime::Dec, 2107, 23, 59, 58);
    if (!time.IsValid())
        return time;
    if (time < kFirst)
        return kFirst;
    if (time > kLast)
        return kLast;
    return time;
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
