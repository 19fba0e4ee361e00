#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/codec/samplefile.h"
#include "orsk/codec/util/encodestatistics.h"
#include "orsk/codec/util/inotifydecode.h"
#include "orsk/codec/util/inotifyencode.h"
#include "orsk/codec/util/iprogress.h"
#include "orsk/codec/file/strokedata.h"
#include "orsk/transcode/transcodeformat.h"

namespace Orsk::Codec::Util {
class CDecodeBundle;
class CEncodeBundle;
}

namespace Orsk::Transcode {

class ITranscode;

// Converts one sample file: decodes it whole into memory, then encodes it in the target
// format at the output path, letting each sample's values go once they are coded. Its owner
// hears OnFinished once per Start that returned DECODE_SUCCESS: TRANSCODE_SUCCESS,
// TRANSCODE_DECODE_ERROR, TRANSCODE_ENCODE_ERROR or TRANSCODE_CANCELLED, with the status text
// saying why. A cancelled or failed file leaves nothing at the output path.
class CTranscode final : public Codec::Util::IProgress,
                         public Codec::Util::INotifyEncode,
                         public Codec::Util::INotifyDecode {
public:
    CTranscode(const STranscodeFormat& format, const wxString& input, const wxString& output, ITranscode& owner);
    ~CTranscode() override;

    // DECODE_SUCCESS when the decode is under way, else why it could not begin.
    Codec::EDecodeResult Start();

    // The running step stops at its next stroke or frame; the owner then hears
    // TRANSCODE_CANCELLED. Nothing happens once the owner has heard the end.
    void Cancel();

    const wxString& GetStatusText() const { return m_status; }
    // True when no step is under way or due to report.
    bool IsIdle() const;

    // The encode's progress in percent of its strokes.
    void OnProgress(int percent) override;
    void OnLog(const wxString&) override {}
    void OnDecodeFinished(Codec::EDecodeResult result) override;
    void OnEncodeFinished(Codec::EEncodeResult result) override;

private:
    STranscodeFormat m_format;
    wxString m_input;
    wxString m_output;
    ITranscode& m_owner;
    std::unique_ptr<Codec::Util::CDecodeBundle> m_decode;
    std::unique_ptr<Codec::Util::CEncodeBundle> m_encode;
    wxString m_status = "Unknown";
    bool m_cancelled = false;
    Codec::Util::SEncodeStatistics m_statistics;
    Codec::SSampleFile m_file;
    std::vector<Codec::File::SStrokeData> m_strokes;
};

} // namespace Orsk::Transcode
