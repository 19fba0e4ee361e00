#include "sim/filedata.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "sim/contentdependencies.h"

namespace Sim {

namespace {

constexpr uint32_t Code(std::string_view text)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | (i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    return value;
}

uint32_t BigEndian(const Bytes& data, size_t at, size_t width)
{
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = (value << 8) | data[at + i];
    return value;
}

bool StartsWith(const Bytes& data, std::string_view text)
{
    return data.size() >= text.size() && std::memcmp(data.data(), text.data(), text.size()) == 0;
}

// A piano sound's header: "MUSP", the format code, a checksum, then a block at 22 whose
// byte 26 is the minor digit.
std::optional<uint32_t> PianoVersion(const Bytes& data)
{
    constexpr size_t kHeaderEnd = 125;
    if (!StartsWith(data, "MUSP") || data.size() < kHeaderEnd)
        return std::nullopt;
    uint32_t major = 0;
    switch (BigEndian(data, 4, 2)) {
    case 0x0440: major = 4; break;
    case 0x0450: major = 5; break;
    case 0x0464: major = 6; break;
    default: return std::nullopt;
    }
    return major * 100 + data[26] * 10u;
}

// A sample container: sections of {tag, version, length} headers (3 + 2 + 4 bytes in the
// older variants, 4 + 4 + 4 in the newer), each body padded to the variant's word.
class CSampleSections {
public:
    explicit CSampleSections(const Bytes& data) : m_data(data)
    {
        if (data.size() >= 9 && StartsWith(data, "UDS")) {
            const uint32_t version = BigEndian(data, 3, 2);
            m_variant = version == 8 ? 1 : version == 11 ? 2 : 0;
            m_tagWidth = 3;
            m_versionWidth = 2;
        } else if (data.size() >= 12 && StartsWith(data, "USMP")) {
            const uint32_t version = BigEndian(data, 4, 4);
            m_variant = version == 30 ? 3 : version == 40 ? 4 : 0;
        }
    }

    int Variant() const { return m_variant; }

    // Where the body of the first section with the tag starts, and its length.
    std::optional<std::pair<size_t, size_t>> Find(std::string_view tag) const
    {
        const uint32_t wanted = Code(tag) >> (8 * (4 - tag.size()));
        const size_t header = m_tagWidth + m_versionWidth + 4;
        size_t at = 0;
        while (at + header <= m_data.size()) {
            const uint32_t found = BigEndian(m_data, at, m_tagWidth);
            const size_t length = BigEndian(m_data, at + m_tagWidth + m_versionWidth, 4);
            const size_t body = at + header;
            if (at > 0 && found == wanted)
                return body + length <= m_data.size() ? std::optional(std::pair{body, length}) : std::nullopt;
            if (length > m_data.size() - body)
                return std::nullopt;
            at = body + length;
        }
        return std::nullopt;
    }

private:
    const Bytes& m_data;
    int m_variant = 0;
    size_t m_tagWidth = 4;
    size_t m_versionWidth = 4;
};

void ReadSample(const Bytes& data, SFileFacts& facts)
{
    const CSampleSections sections(data);
    const int variant = sections.Variant();
    if (variant == 0)
        return;
    if (variant == 1) {
        // The first variant keeps its version in the file name only; its containers all
        // count as format 8, and its sounds as "Misc".
        facts.version = 8;
        facts.category = 14 << 16;
        return;
    }
    // Flags (or kind and application version) take the first six bytes of the "hdr" body.
    if (const auto common = sections.Find("hdr"); common && common->second >= 9)
        facts.version = static_cast<uint32_t>(variant) * 100 + BigEndian(data, common->first + 6, 3);
    if (const auto category = sections.Find("cat"); category && category->second >= 2)
        facts.category = static_cast<int32_t>(data[category->first] << 16 | data[category->first + 1]);
}

} // namespace

bool IsSoundKind(uint32_t typeCode)
{
    return typeCode == Code("upno") || typeCode == Code("usp") || typeCode == Code("usmp") ||
           typeCode == Code("updl") || typeCode == Code("upip");
}

SFileFacts ReadFileFacts(uint32_t typeCode, const Bytes& data)
{
    SFileFacts facts;
    if (typeCode == Code("usmp")) {
        ReadSample(data, facts);
    } else if (IsSoundKind(typeCode)) {
        facts.version = PianoVersion(data);
    } else {
        if (data.size() >= 4)
            facts.version = BigEndian(data, 2, 2);
        facts.dependencies = DependenciesInData(data);
    }
    return facts;
}

bool TakeFactsFromData(SStoredFile& file, bool keepsDependencies)
{
    SFileFacts facts = ReadFileFacts(file.typeCode, file.data);
    if (facts.version)
        file.fileVersion = *facts.version;
    if (facts.category)
        file.category = *facts.category;
    if (facts.dependencies && keepsDependencies)
        file.dependencies = std::move(*facts.dependencies);
    return facts.version.has_value();
}

} // namespace Sim
