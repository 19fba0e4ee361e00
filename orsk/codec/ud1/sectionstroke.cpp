#include "orsk/codec/ud1/sectionstroke.h"

#include <cmath>
#include <cstdlib>

#include "orsk/codec/binstream.h"
#include "orsk/codec/codecformat.h"
#include "orsk/codec/internal/codecparams.h"
#include "orsk/codec/internal/legacyzonetable.h"
#include "orsk/codec/internal/strokelayout.h"
#include "orsk/codec/internal/valueconversions.h"
#include "orsk/codec/smpencode.h"
#include "orsk/codec/smpheader.h"
#include "orsk/codec/strokeinfo.h"
#include "orsk/codec/ud1/sectionbody.h"
#include "orsk/codec/ud1/sectiondescriptor.h"
#include "orsk/codec/ud1/sectionframing.h"
#include "orsk/codec/ud1/sectionvalues.h"

namespace Orsk::Codec::UD1 {

namespace {

constexpr uint32_t kNoDecay = 0x800000;
constexpr int32_t kNoDecayCoefficient = -8388608;
constexpr double kDecayRate = 21700.0;
constexpr uint32_t kMaxRate = 0xFFFF;
constexpr uint32_t kWithV11Values = 11;
// Zero bytes after the fields: variant 1, and the newer container with and without the
// version-11 values.
constexpr uint32_t kVariant1Tail = 36;
constexpr uint32_t kNewerTailWithV11 = 5;
constexpr uint32_t kNewerTail = 10;
constexpr uint32_t kNewerZeroWords = 4;
// The gain's reference: the scale factor's 2^14 and the instruments' 0.9 decades.
constexpr int32_t kGainScaleBits = 14;
constexpr double kGainReference = 7.943282347242815; // 10^0.9
// The stored gain: a 24-bit mantissa and an 8-bit exponent.
constexpr int64_t kMaxGainMantissa = 0xFFFFFF;
constexpr int32_t kMaxGainExponent = 0xFF;

bool HasV11Values(int32_t variant, uint32_t version)
{
    return variant == 4 || (variant == 3 && version == kWithV11Values);
}

uint32_t TailSize(int32_t variant, bool v11)
{
    if (variant == 1)
        return kVariant1Tail;
    if (variant == 2)
        return 0;
    return v11 ? kNewerTailWithV11 : kNewerTail;
}

// A gain as the section stores it.
struct SStoredGain {
    uint32_t mantissa = 0;
    int32_t exponent = 0;
};

// The decibels a stored gain stands for: mantissa x 2^(exponent - 33) x 10^0.9, relative
// to values at the decoded resolution.
double StoredGainToDecibel(uint32_t mantissa, int32_t exponent)
{
    return 20.0 * std::log10(ScaleMantissa(int(mantissa), exponent - 24 + kGainScaleBits) * kGainReference);
}

SStoredGain CheckedGain(int64_t mantissa, int32_t exponent)
{
    if (mantissa < 0 || mantissa > kMaxGainMantissa || exponent < 0 || exponent > kMaxGainExponent)
        throw CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE;
    return {uint32_t(mantissa), exponent};
}

// The stored gain that reads back as the stroke's gain. Values coded at another resolution
// than the decoded one, or shifted by the encoder, read back louder or softer by that many
// bits, so that the stroke sounds as loud as its source; the exponent carries them. A gain
// read from a file and left as it was is stored as it was: decoding and encoding again
// neither moves nor scales it. Any other gain of a file whose gains are scaled is
// multiplied by 8192 / |largest level|.
SStoredGain StoreGain(const SStrokeInfo& info, const SSmpHeader& header, const SStrokeLayout& layout,
                      SStrokeGainScale scale)
{
    const int32_t resolution = kGainScaleBits - header.bits - layout.m_shift;
    if (info.m_gainStored &&
        float(StoredGainToDecibel(uint32_t(info.m_storedGainMantissa), info.m_storedGainExponent)) == info.m_gainDb)
        return CheckedGain(info.m_storedGainMantissa, info.m_storedGainExponent + resolution);

    const int64_t largest = std::llabs(int64_t(scale.largestLevel));
    const double factor = scale.scaleGains && !info.m_gainStored
                              ? PowerOfTwo(kGainScaleBits) / double(largest != 0 ? largest : 1)
                              : 1.0;
    const SMantissa split = SplitMantissa(factor);
    // mantissa x 2^(exponent - 33) x 10^0.9 = 10^(gain / 20) x factor x 2^resolution.
    int32_t exponent = split.exponent + 24 - header.bits - layout.m_shift;
    double mantissa = std::pow(10.0, info.m_gainDb / 20.0) / kGainReference * std::ldexp(factor, 23 - split.exponent);
    if (!std::isfinite(mantissa))
        throw CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE;
    // A mantissa too large for its 24 bits gives its excess to the exponent.
    while (std::llround(mantissa) > kMaxGainMantissa && exponent <= kMaxGainExponent) {
        mantissa /= 2.0;
        ++exponent;
    }
    return CheckedGain(std::llround(mantissa), exponent);
}

// The four word positions, each followed by its decay slot or zeros.
struct SPositions {
    uint32_t start = 0;
    uint32_t firstEnd = 0;
    uint32_t loopStart = 0;
    uint32_t end = 0;
};

// What the section stores besides the stroke's records: read first, then checked and
// turned into the records.
struct SStoredFields {
    uint16_t rate = 0;
    uint8_t channels = 0;
    uint32_t mantissa = 0;
    uint8_t exponent = 0;
    SPositions positions;
    uint32_t coefficient = 0;
};

// The fields behind the section's header, in the order the section holds them; those
// that are the records' own go straight into info and layout. A section cut short leaves
// the stream failed.
SStoredFields ReadFields(const SCodecFormat& format, uint32_t version, CBinStream& in, SStrokeInfo& info,
                         SStrokeLayout& layout)
{
    SStoredFields fields;
    info.m_id = in.ReadU32BE();
    info.m_byteA = in.ReadU8();
    info.m_rootKey = in.ReadU8();
    fields.rate = in.ReadU16BE();
    fields.channels = in.ReadU8();
    fields.mantissa = in.ReadU24BE();
    fields.exponent = in.ReadU8();
    layout.m_level = format.IsOlderContainer() ? int32_t(in.ReadU24BE()) : ReadS24BE(in);
    in.ReadU16BE();
    fields.positions.start = in.ReadU32BE();
    const uint32_t slot1 = in.ReadU24BE();
    in.ReadU16BE();
    fields.positions.firstEnd = in.ReadU32BE();
    in.ReadU24BE();
    in.ReadU16BE();
    fields.positions.loopStart = in.ReadU32BE();
    const uint32_t slot3 = in.ReadU24BE();
    in.ReadU16BE();
    fields.positions.end = in.ReadU32BE();
    in.ReadU16BE();
    fields.coefficient = format.variant == 1 ? slot1 : slot3;
    const bool v11 = HasV11Values(format.variant, version);
    if (v11) {
        info.m_v11Word = in.ReadU32BE();
        info.m_v11Byte = in.ReadU8();
    }
    if (format.IsNewerContainer()) {
        in.ReadU8();
        ReadFloatBE(in); // the gain is recomputed from mantissa and exponent
        in.ReadU8();
        info.m_decayTime = ReadFloatBE(in);
        in.ReadU8();
        in.ReadU16BE();
        in.ReadU8();
        for (uint32_t i = 0; i < kNewerZeroWords; ++i)
            in.ReadU32BE();
        layout.m_layoutWord = in.ReadU32BE();
        layout.m_shift = in.ReadU8();
    } else {
        info.m_decayTime = float(CoefficientToTime(int(fields.coefficient), kDecayRate));
    }
    for (uint32_t i = 0; i < TailSize(format.variant, v11); ++i)
        in.ReadU8();
    return fields;
}

// The fields only the newer containers hold: the gain in decibels as the stored gain reads
// back, and the decay time.
void WriteNewerFields(CBinStream& out, const SStoredGain& gain, float decayTime)
{
    out.WriteU8(0);
    WriteFloatBE(out, float(StoredGainToDecibel(gain.mantissa, gain.exponent)));
    out.WriteU8(0);
    WriteFloatBE(out, decayTime);
    out.WriteU8(0);
    out.WriteU16BE(0);
    out.WriteU8(0);
    WriteZeros(out, kNewerZeroWords * 4);
    // The layout word and the shift: the shift is already in the gain exponent.
    out.WriteU32BE(0);
    out.WriteU8(0);
}

} // namespace

CSectionStroke::CSectionStroke(uint32_t id, SStrokeInfo& info, SSmpHeader& header, SStrokeLayout& layout,
                               CLegacyZoneTable* legacy)
    : m_id(id), m_info(info), m_header(header), m_layout(layout), m_legacy(legacy)
{
}

CSectionStroke::CSectionStroke(SStrokeInfo& info, SSmpHeader& header, SStrokeLayout& layout, CBinStream& frames,
                               SStrokeGainScale scale)
    : CSectionStroke(
          info, header, layout, frames.GetLength(),
          [&frames](CBinStream& out) {
              out.CopyFrom(frames);
              return true;
          },
          scale)
{
}

CSectionStroke::CSectionStroke(SStrokeInfo& info, SSmpHeader& header, SStrokeLayout& layout, uint64_t framesBytes,
                               std::function<bool(CBinStream& out)> writeFrames, SStrokeGainScale scale)
    : m_id(0xFFFFFFFFu), m_info(info), m_header(header), m_layout(layout), m_framesBytes(framesBytes),
      m_writeFrames(std::move(writeFrames)), m_scale(scale)
{
}

uint32_t CSectionStroke::FixedSize(int32_t variant)
{
    switch (variant) {
    case 1: return 96;
    case 2: return 60;
    default: return 108;
    }
}

void CSectionStroke::Write(const SCodecFormat& format, const SCodecParams& params, CBinStream& out)
{
    const auto descriptor = SelectDescriptor(SECTION_STROKE, format);
    if (!descriptor || !m_writeFrames)
        return;

    const double rate = std::trunc(std::pow(2.0, m_info.m_tuneCents / 1200.0) * m_header.rate);
    if (!(rate >= 0 && rate <= kMaxRate))
        throw CSmpEncode::EXCEPTION_UNSUPPORTED_SOURCE;

    const SStoredGain gain = StoreGain(m_info, m_header, m_layout, m_scale);
    const int32_t coefficient =
        m_info.m_decayOn ? TimeToCoefficient(m_info.m_decayTime, kDecayRate) : kNoDecayCoefficient;
    // Word positions count from the start of the container; the frames follow the fixed
    // part and A words of padding that put the loop start on the alignment.
    const uint64_t position = out.Tell();
    const int64_t v = int64_t((FixedSize(format.variant) + position) / uint64_t(params.bytesPerWord));
    const int64_t align = params.alignWords;
    const int64_t w = ((m_layout.m_loopStart + v) % align + align) % align;
    const int64_t padWords = w == 0 ? 0 : align - w;
    const int64_t shift = v + padWords;

    // The body's length is known before it is written: the fixed part, the padding, the
    // frames and the zeros that align the section's end.
    CSectionFraming framing(format, params, out);
    framing.OpenPadded(*descriptor, FixedSize(format.variant) - framing.HeaderSize() +
                                        uint64_t(padWords) * uint64_t(params.bytesPerWord) + m_framesBytes);
    out.WriteU32BE(m_info.m_id);
    out.WriteU8(uint8_t(m_info.m_byteA));
    out.WriteU8(uint8_t(m_info.m_rootKey));
    out.WriteU16BE(uint32_t(rate));
    out.WriteU8(uint8_t(m_header.channels));
    out.WriteU24BE(gain.mantissa);
    out.WriteU8(uint8_t(gain.exponent));
    out.WriteU24BE(format.IsOlderContainer() ? uint32_t(std::llabs(int64_t(m_layout.m_level)))
                                             : uint32_t(m_layout.m_level));
    out.WriteU16BE(0);
    out.WriteU32BE(uint32_t(m_layout.m_start + shift));
    out.WriteU24BE(format.variant == 1 ? uint32_t(coefficient) : kNoDecay);
    out.WriteU16BE(0);
    out.WriteU32BE(uint32_t(m_layout.m_firstEnd + shift));
    out.WriteU24BE(kNoDecay);
    out.WriteU16BE(0);
    out.WriteU32BE(uint32_t(m_layout.m_loopStart + shift));
    out.WriteU24BE(uint32_t(coefficient));
    out.WriteU16BE(0);
    out.WriteU32BE(uint32_t(m_layout.m_end + shift));
    out.WriteU16BE(0);
    const bool v11 = HasV11Values(format.variant, descriptor->version);
    if (v11) {
        out.WriteU32BE(m_info.m_v11Word);
        out.WriteU8(uint8_t(m_info.m_v11Byte));
    }
    if (format.IsNewerContainer())
        WriteNewerFields(out, gain, m_info.m_decayTime);
    WriteZeros(out, TailSize(format.variant, v11) + uint64_t(padWords) * uint64_t(params.bytesPerWord));
    if (!m_writeFrames(out))
        return;
    framing.Close();
}

ESectionResult CSectionStroke::Read(const SCodecFormat& format, const SCodecParams& params, CBinStream& in)
{
    const auto descriptor = SelectDescriptor(SECTION_STROKE, format);
    if (!descriptor)
        return SECTION_VARIANT_NOT_HANDLED;
    CSectionFraming framing(format, params, in);
    if (framing.OpenFirst() != SECTION_READ)
        return SECTION_NOT_FOUND;
    bool seen = false;
    for (;;) {
        if (framing.SeekSection(descriptor->tag) != SECTION_READ)
            return seen ? SECTION_NO_SUCH_STROKE : SECTION_NOT_FOUND;
        seen = true;
        if (IsOwnSection(in))
            break;
    }
    return ReadBody(format, params, in, framing, descriptor->version);
}

ESectionResult CSectionStroke::ReadAt(const SCodecFormat& format, const SCodecParams& params, CBinStream& in,
                                      uint32_t headerAt)
{
    const auto descriptor = SelectDescriptor(SECTION_STROKE, format);
    if (!descriptor)
        return SECTION_VARIANT_NOT_HANDLED;
    CSectionFraming framing(format, params, in);
    if (framing.OpenAt(headerAt) != SECTION_READ || framing.GetHeader().tag != descriptor->tag)
        return SECTION_NOT_FOUND;
    if (!IsOwnSection(in))
        return SECTION_NO_SUCH_STROKE;
    return ReadBody(format, params, in, framing, descriptor->version);
}

bool CSectionStroke::IsOwnSection(CBinStream& in) const
{
    const uint32_t position = in.Tell();
    const uint32_t id = in.ReadU32BE();
    in.Seek(position);
    return id == m_id && !in.IsFailed();
}

ESectionResult CSectionStroke::ReadBody(const SCodecFormat& format, const SCodecParams& params, CBinStream& in,
                                        CSectionFraming& framing, uint32_t expectedVersion)
{
    const uint32_t version = framing.GetHeader().version;
    if (version != expectedVersion)
        return SECTION_VERSION_MISMATCH;
    if (BodyBytesLeft(framing) < FixedSize(format.variant) - framing.HeaderSize())
        return SECTION_LENGTH_MISMATCH;

    SStrokeInfo info = m_info;
    SStrokeLayout layout = m_layout;
    const SStoredFields fields = ReadFields(format, version, in, info, layout);
    if (in.IsFailed())
        return SECTION_LENGTH_MISMATCH;
    const SPositions& positions = fields.positions;
    const uint32_t coefficient = fields.coefficient;
    const uint32_t mantissa = fields.mantissa;
    const uint8_t exponent = fields.exponent;
    // Frames that would start outside the stream cannot belong to this container.
    const uint64_t framesAt = uint64_t(positions.start) * uint64_t(params.bytesPerWord);
    if (framesAt > in.GetLength())
        return SECTION_LENGTH_MISMATCH;

    info.m_tuneCents = 0;
    info.m_loop = positions.loopStart != positions.end;
    info.m_decayOn = coefficient != kNoDecay;
    info.m_gainDb = float(StoredGainToDecibel(mantissa, exponent));
    info.m_gainStored = true;
    info.m_storedGainMantissa = int32_t(mantissa);
    info.m_storedGainExponent = exponent;
    layout.m_start = int32_t(positions.start);
    layout.m_firstEnd = int32_t(positions.firstEnd);
    layout.m_loopStart = int32_t(positions.loopStart);
    layout.m_end = int32_t(positions.end);
    layout.m_gainMantissa = int32_t(mantissa);
    layout.m_gainExponent = exponent;

    m_info = info;
    m_layout = layout;
    m_header.rate = fields.rate;
    m_header.channels = fields.channels;
    m_header.bits = m_header.firstEnd = m_header.loopStart = m_header.end = m_header.level = 0;
    if (format.IsOlderContainer() && m_legacy != nullptr)
        m_legacy->SetRootKey(m_id, info.m_rootKey);
    in.Seek(uint32_t(framesAt));
    return SECTION_READ;
}

} // namespace Orsk::Codec::UD1
