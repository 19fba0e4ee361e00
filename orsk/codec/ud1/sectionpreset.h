#pragma once

#include <cstdint>

#include "orsk/codec/ud1/sectiongbase.h"

namespace Orsk::Codec::UD1 {

// The preset section ("sty") in the layout the container selects: compact (9 bytes),
// full (24 bytes) or the variant-4 layout (105 bytes); reading one derives the others.
class CSectionPreset : public CSectionGBase {
public:
    enum ELayout { LAYOUT_NONE, LAYOUT_COMPACT, LAYOUT_FULL, LAYOUT_V4 };

    using CSectionGBase::CSectionGBase;

    static ELayout SelectLayout(const SCodecFormat& format);

    ESectionResult Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in) override;
    // A model without a preset record is written with the default preset.
    void Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out) override;

    // The container variant of the last successful read; 0 before one.
    int32_t GetReadVariant() const { return m_readVariant; }

private:
    int32_t m_readVariant = 0;
};

} // namespace Orsk::Codec::UD1
