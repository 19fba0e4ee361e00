/*
 * Builds the archive through a CZipWriter: opening, adding files and committing run in that order,
 * and the first step to fail supplies the error text, while a cancel returns before Commit.
 */
#include "orsk/zip/ziparchive.h"
#include "orsk/zip/zipwriter.h"

namespace Orsk::Zip {

CZipArchive::EResult CZipArchive::Create(const wxArrayString& files, const wxString& baseFolder)
{
    m_errorDetail.clear();
    CZipWriter writer(m_archivePath);
    const EResult added = writer.IsOk() ? writer.AddFiles(files, baseFolder, m_progress) : Result_Failed;
    if (added == Result_Cancelled)
        return added;  // the archive is dropped, an older one stays
    if (added != Result_Done || !writer.Commit())
        return Fail(writer.GetError());
    return Result_Done;
}

} // namespace Orsk::Zip
