#pragma once

namespace Orsk::Codec {
class CBinStream;
struct SPresetV4;
}

namespace Orsk::Codec::UD1 {

class CSectionFraming;

// The 105-byte body of a variant-4 preset section. Of the first 24 values it stores only
// values 21 and 23. A marker word separates the values an older writer did not know;
// a body without it leaves them at their defaults.
class CPresetV4Body {
public:
    // False when the section cannot hold the body.
    static bool Read(CSectionFraming& framing, SPresetV4& v4);
    static void Write(CBinStream& out, const SPresetV4& v4);
};

} // namespace Orsk::Codec::UD1
