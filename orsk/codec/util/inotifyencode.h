#pragma once

#include "orsk/codec/encoderesult.h"

namespace Orsk::Codec::Util {

// Hears how a whole-file encode ended, once per run, on the GUI thread. The listener may
// delete the runner during the call.
class INotifyEncode {
public:
    virtual ~INotifyEncode() = default;
    virtual void OnEncodeFinished(EEncodeResult result) = 0;
};

} // namespace Orsk::Codec::Util
