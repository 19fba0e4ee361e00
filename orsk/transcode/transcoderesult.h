#pragma once

class wxString;

namespace Orsk::Transcode {

// The result of converting a list of sample files.
enum ETranscodeResult {
    TRANSCODE_SUCCESS = 0,
    TRANSCODE_FILE_ERROR = 1,
    TRANSCODE_DECODE_ERROR = 2,
    TRANSCODE_ENCODE_ERROR = 3,
    TRANSCODE_BUSY = 4,
    TRANSCODE_CANCELLED = 5,
};

// The result's text; a decode or encode error is followed by the failed file's own text.
wxString GetTranscodeResultText(ETranscodeResult result, const wxString& fileStatus);

} // namespace Orsk::Transcode
