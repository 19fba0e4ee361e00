/*
 * Converts a preset body between section bytes and an SPresetV4. Read and Write go through the
 * fields in the same order, so a change to one must be matched in the other and in the size
 * constants. Write puts out the long form with the marker; Read also accepts a body that stops
 * before it.
 */
#include "orsk/codec/ud1/presetv4body.h"

#include "orsk/codec/binstream.h"
#include "orsk/codec/internal/presetv4.h"
#include "orsk/codec/ud1/sectionbody.h"
#include "orsk/codec/ud1/sectionframing.h"

namespace Orsk::Codec::UD1 {

namespace {

// Up to the marker: six values, the table, nine words, nine bytes and three flags.
constexpr uint32_t kBeforeMarker = 6 + 37 + 36 + 9 + 3;
constexpr uint32_t kMarkerSize = 4;
// The flag and the last nine bytes after the marker.
constexpr uint32_t kAfterMarker = 1 + 9;
constexpr uint32_t kMarker = 1;

} // namespace

bool CPresetV4Body::Read(CSectionFraming& framing, SPresetV4& v4)
{
    // Checked before the first read, so a body under 91 bytes leaves v4 untouched.
    if (BodyBytesLeft(framing) < kBeforeMarker)
        return false;
    CBinStream& in = framing.GetStream();
    v4[21] = in.ReadU8();
    v4[23] = in.ReadU8();
    for (int32_t* value : {&v4.m_extA, &v4.m_extB, &v4.m_extC, &v4.m_extD})
        *value = in.ReadU8();
    for (int32_t& value : v4.m_tab)
        value = in.ReadU8();
    // Stored by column: element 0 of each row, then element 1, then element 2.
    for (size_t i = 0; i < 3; ++i) {
        for (auto& words : v4.m_words)
            words[i] = int32_t(in.ReadU32BE());
    }
    for (SPresetV4::Triple* bytes : {&v4.m_bytesA, &v4.m_bytesB, &v4.m_bytesC}) {
        for (int32_t& value : *bytes)
            value = in.ReadU8();
    }
    v4.m_flagA = in.ReadU8() != 0;
    v4.m_extE = in.ReadU8();
    v4.m_flagB = in.ReadU8() != 0;

    // Padding after an older writer's body is shorter than the marker, or zero.
    if (framing.BytesLeftInSection() <= kMarkerSize)
        return true;
    // Any nonzero word counts as the marker. On the early returns m_flagC and m_tail keep what the
    // caller had in them.
    if (in.ReadU32BE() == 0)
        return true;
    // Failing here leaves v4 partly filled.
    if (BodyBytesLeft(framing) < kAfterMarker)
        return false;
    // Stricter than the flags above: a byte of 2 reads as false here, but as true for m_flagA.
    v4.m_flagC = in.ReadU8() == 1;
    for (size_t k = 0; k < 3; ++k) {
        for (auto& tail : v4.m_tail)
            tail[k] = in.ReadU8();
    }
    return true;
}

void CPresetV4Body::Write(CBinStream& out, const SPresetV4& v4)
{
    out.WriteU8(uint8_t(v4[21]));
    out.WriteU8(uint8_t(v4[23]));
    // Only the low 8 bits are stored: 256 comes back as 0, -1 as 255.
    for (int32_t value : {v4.m_extA, v4.m_extB, v4.m_extC, v4.m_extD})
        out.WriteU8(uint8_t(value));
    for (int32_t value : v4.m_tab)
        out.WriteU8(uint8_t(value));
    for (size_t i = 0; i < 3; ++i) {
        for (const auto& words : v4.m_words)
            out.WriteU32BE(uint32_t(words[i]));
    }
    for (const SPresetV4::Triple* bytes : {&v4.m_bytesA, &v4.m_bytesB, &v4.m_bytesC}) {
        for (int32_t value : *bytes)
            out.WriteU8(uint8_t(value));
    }
    out.WriteU8(v4.m_flagA ? 1 : 0);
    out.WriteU8(uint8_t(v4.m_extE));
    out.WriteU8(v4.m_flagB ? 1 : 0);
    out.WriteU32BE(kMarker);
    out.WriteU8(v4.m_flagC ? 1 : 0);
    for (size_t k = 0; k < 3; ++k) {
        for (const auto& tail : v4.m_tail)
            out.WriteU8(uint8_t(tail[k]));
    }
}

} // namespace Orsk::Codec::UD1
