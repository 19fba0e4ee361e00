#pragma once

namespace Orsk::Codec::Util {

// Hears how a whole-file decode ended, once per run, on the GUI thread. The listener may
// delete the runner during the call.
class INotifyDecode {
public:
    virtual ~INotifyDecode() = default;
    // A decode result (EDecodeResult).
    virtual void OnDecodeFinished(int result) = 0;
};

} // namespace Orsk::Codec::Util
