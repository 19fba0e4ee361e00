#include "orsk/codec/ud1/sectionvalues.h"

#include <bit>

#include <wx/string.h>

#include "orsk/codec/internal/binstream.h"

namespace Orsk::Codec::UD1 {

namespace {

constexpr size_t kNameField = 33;
constexpr size_t kNameChars = 32;

} // namespace

int32_t ReadS24BE(CBinStream& stream)
{
    return int32_t(stream.ReadU24BE() << 8) >> 8;
}

float ReadFloatBE(CBinStream& stream)
{
    return std::bit_cast<float>(stream.ReadU32BE());
}

void WriteFloatBE(CBinStream& stream, float value)
{
    stream.WriteU32BE(std::bit_cast<uint32_t>(value));
}

void WriteName33(CBinStream& stream, const wxString& text)
{
    size_t written = 0;
    for (auto it = text.begin(); it != text.end() && written < kNameChars; ++it, ++written) {
        const wxUniChar c = *it;
        stream.WriteU8(c.GetValue() < 0x80 ? uint8_t(c.GetValue()) : uint8_t('_'));
    }
    for (; written < kNameField; ++written)
        stream.WriteU8(0);
}

wxString ReadName33(CBinStream& stream)
{
    char buffer[kNameField] = {};
    for (size_t i = 0; i < kNameChars; ++i)
        buffer[i] = char(stream.ReadU8());
    stream.ReadU8();
    return wxString(buffer, wxConvISO8859_1);
}

} // namespace Orsk::Codec::UD1
