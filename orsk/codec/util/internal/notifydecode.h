#pragma once

#include "orsk/codec/util/inotifydecode.h"

namespace Orsk::Codec::Util {

// A decode listener that ignores what it hears, for runners whose caller asks for the
// results itself.
class CNotifyDecode final : public INotifyDecode {
public:
    static CNotifyDecode& Get();

    void OnDecodeFinished(EDecodeResult) override {}
};

} // namespace Orsk::Codec::Util
