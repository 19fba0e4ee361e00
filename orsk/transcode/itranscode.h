#pragma once

#include "orsk/transcode/transcoderesult.h"

class wxString;

namespace Orsk::Codec::Util {
struct SEncodeStatistics;
}

namespace Orsk::Transcode {

// Hears how a conversion of sample files goes, on the GUI thread.
class ITranscode {
public:
    virtual ~ITranscode() = default;
    // Once per conversion: the result and the figures of the last file encoded.
    virtual void OnFinished(ETranscodeResult result, const Codec::Util::SEncodeStatistics& statistics) = 0;
    virtual void OnProgress(int percent) = 0;
    // kind 1: an error text.
    virtual void OnMessage(int kind, const wxString& text) = 0;
};

} // namespace Orsk::Transcode
