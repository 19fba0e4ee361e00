/*
 * Opens a file as plain bytes and takes its metadata from the path and the length; a file that
 * cannot be opened still has its metadata filled, with size -1, before the failure is set.
 */
#include "orsk/filestream/ulvofileinputstream.h"

#include <wx/filename.h>

#include "orsk/filestream/metadata.h"

namespace Orsk::FileStream {

CUlvoFileInputStream::CUlvoFileInputStream(const wxString& path, CMetaData* meta)
    : CUlvoFileInputStreamBase(path, meta)
{
    FillNameAndTime();
    Meta().SetSize(static_cast<int32_t>(FileLength()));
    Meta().SetBank(-1);
    Meta().SetLocation(-1);
    Meta().SetCategory(-1);
    Meta().SetVersion(0);
    Meta().SetType(STypeCode::FromString(wxFileName(path).GetExt()));
    SetResult(FileOk() ? FS_SUCCESS : FS_STREAM_ERROR);
}

} // namespace Orsk::FileStream
