/*
 * Turns a conversion's result into text. Only decode and encode errors use the file's status,
 * appended after the colon; a value outside the enum gives "Unknown error" rather than an empty
 * text.
 */
#include "orsk/transcode/transcoderesult.h"

#include <wx/string.h>

namespace Orsk::Transcode {

wxString GetTranscodeResultText(ETranscodeResult result, const wxString& fileStatus)
{
    switch (result) {
    case TRANSCODE_SUCCESS:
        return "Success";
    case TRANSCODE_FILE_ERROR:
        return "File error";
    case TRANSCODE_DECODE_ERROR:
        return "Decode error: " + fileStatus;
    case TRANSCODE_ENCODE_ERROR:
        return "Encode error: " + fileStatus;
    case TRANSCODE_BUSY:
        return "Busy";
    case TRANSCODE_CANCELLED:
        return "Cancelled";
    default:
        return "Unknown error";
    }
}

} // namespace Orsk::Transcode
