#pragma once

#include <memory>

#include <wx/string.h>

#include "orsk/filestream/result.h"

namespace Orsk::Stream {
class IInput;
}

namespace Orsk::FileStream {

class CMetaData;
class CUlvoFileInputStreamBase;
class IConvert;

// Opens a local file as what it is (MBIN container, USP file or raw file), fills meta
// from it and lets convert remap the stored bank and location to the connected model.
// A stream is always created and stored in *stream; it belongs to the caller even when
// the result is not 0 (a missing file gives 15). An MBIN container carrying a USP file
// whose payload is not one opens with 7, 8 or 17. meta must outlive the stream.
EResult OpenInputStream(const wxString& path, Stream::IInput** stream, CMetaData* meta,
                        IConvert& convert, bool skipVerify);
// The same, handing over the stream as the file stream it is, which can give up its
// operating-system file between uses (Suspend, Resume).
EResult OpenInputStream(const wxString& path, std::unique_ptr<CUlvoFileInputStreamBase>& stream,
                        CMetaData* meta, IConvert& convert, bool skipVerify);

} // namespace Orsk::FileStream
