#pragma once

#include "orsk/codec/decoderesult.h"

namespace Orsk::Codec::Util {

// Hears how a whole-file decode ended, once per run, on the GUI thread. The listener may
// delete the runner during the call.
class INotifyDecode {
public:
    virtual ~INotifyDecode() = default;
    virtual void OnDecodeFinished(EDecodeResult result) = 0;
};

} // namespace Orsk::Codec::Util
