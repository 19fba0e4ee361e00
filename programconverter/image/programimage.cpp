/*
 * Keeps a program's data block and reaches its parameters through tables of bit-field descriptors.
 * The constructor runs the layout builder first, since the block's size, length bytes and defaults
 * all derive from the descriptors. FindParam and SetParam then share one bit numbering and the
 * IsInside check, which measures against the block as it is now, so the tables can outlive a Load
 * that brings in a shorter block. Save recomputes the checksum before it encodes the header that
 * carries it.
 */
#include "programconverter/image/programimage.h"

#include <algorithm>
#include <fstream>

#include "orsk/filestream/mbin/iofilestream.h"
#include "tavik/crc/crc16.h"
#include "tavik/crc/crc32.h"

namespace programConverter {

namespace {

// Fields of a layout never start this far in; a larger offset is no buffer's first field.
constexpr int32_t kFirstOffsetLimit = 65535;

uint32_t Crc32(const std::vector<uint8_t>& data)
{
    Tavik::CRC::CCRC32X crc;
    crc.Update(data.data(), data.size());
    return crc.GetValue();
}

// Position 0 is the top bit of byte 0; position 10 is in byte 1, shifted down by 5. The position
// is not checked here, so callers must have established that the field lies inside the block.
int Bit(const std::vector<uint8_t>& data, int64_t position)
{
    return data[size_t(position / 8)] >> (7 - position % 8) & 1;
}

} // namespace

CProgramImage::CProgramImage(const SProgramDefinition& definition)
    : m_definition(definition), m_header(definition.header)
{
    if (!m_definition.buildLayout)
        return;
    m_definition.buildLayout(*this);

    // The block ends where the furthest field ends, rounded up to whole bytes: a field at bit 37
    // with 7 bits ends at 44 and needs 6 bytes. Absent entries come to -1 and never raise the
    // maximum.
    int64_t end = 0;
    for (const CBufferLayout& table : m_layouts)
        for (const SParamDescriptor& descriptor : table)
            end = std::max(end, int64_t(descriptor.bitOffset) + descriptor.bitCount);
    m_data.assign(size_t((end + 7) / 8), 0);

    WriteLengthBytes();
    // SetParam applies its range check here too, so a default outside the field's own minimum and
    // maximum is not stored.
    for (size_t buffer = 0; buffer < m_layouts.size(); ++buffer)
        for (size_t param = 0; param < m_layouts[buffer].size(); ++param)
            if (m_layouts[buffer][param].IsPresent())
                SetParam(int(buffer), int(param), m_layouts[buffer][param].defaultValue);

    // Written last, so that no default of a field lying over bytes 2 and 3 can replace the format
    // number.
    SetFormatNumber(m_definition.formatWord.Number());
}

uint16_t CProgramImage::GetFormatNumber() const
{
    return m_data.size() > 4 ? uint16_t(m_data[2] << 8 | m_data[3]) : 0;
}

void CProgramImage::SetFormatNumber(uint16_t number)
{
    if (m_data.size() <= 4)
        return;
    m_data[2] = uint8_t(number >> 8);
    m_data[3] = uint8_t(number);
}

// The byte before a buffer's first field counts the whole bytes from that field to the
// end of the field with the largest offset.
void CProgramImage::WriteLengthBytes()
{
    for (const CBufferLayout& table : m_layouts) {
        const SParamDescriptor* first = nullptr;
        const SParamDescriptor* last = nullptr;
        for (const SParamDescriptor& descriptor : table) {
            if (!descriptor.IsPresent())
                continue;
            // The limit applies only to the first field; a field beyond it can still be the last
            // one and so set the length.
            if (descriptor.bitOffset < kFirstOffsetLimit && (!first || descriptor.bitOffset < first->bitOffset))
                first = &descriptor;
            if (!last || descriptor.bitOffset > last->bitOffset)
                last = &descriptor;
        }
        // Without a first field, or with one that starts in byte 0, there is no preceding byte to
        // hold a length.
        if (!first || first->bitOffset < 8)
            continue;
        // With the first field at bit 40 and the last at bit 97 with 6 bits, the span is 103 - 40
        // = 63 bits, so 7 goes into byte 4. An incomplete last byte is not counted.
        const int64_t length = (int64_t(last->bitOffset) + last->bitCount - first->bitOffset) / 8;
        m_data[size_t(first->bitOffset / 8 - 1)] = uint8_t(length);
    }
}

CBufferLayout& CProgramImage::GetBufferLayout(int buffer)
{
    if (buffer < 0 || buffer > kMaxIndex) {
        thread_local CBufferLayout scratch;
        scratch.clear();
        return scratch;
    }
    // Growing the list can move the tables, so a reference from an earlier call must not be kept
    // across a call with a higher index.
    if (size_t(buffer) >= m_layouts.size())
        m_layouts.resize(size_t(buffer) + 1);
    return m_layouts[size_t(buffer)];
}

const SParamDescriptor& CProgramImage::FindDescriptor(int buffer, int param) const
{
    if (buffer < 0 || size_t(buffer) >= m_layouts.size())
        return kAbsentDescriptor;
    const CBufferLayout& table = m_layouts[size_t(buffer)];
    if (param < 0 || size_t(param) >= table.size())
        return kAbsentDescriptor;
    return table[size_t(param)];
}

bool CProgramImage::IsInside(const SParamDescriptor& descriptor) const
{
    // The sum is formed in 64 bits, so a very large offset cannot wrap round and pass as inside.
    return descriptor.IsPresent()
           && int64_t(descriptor.bitOffset) + descriptor.bitCount <= int64_t(m_data.size()) * 8;
}

std::optional<int> CProgramImage::FindParam(int buffer, int param) const
{
    const SParamDescriptor& descriptor = FindDescriptor(buffer, param);
    if (!IsInside(descriptor))
        return std::nullopt;
    // Bit by bit, so that reserved fields wider than 32 bits read too: they give their
    // last 32 bits, all zero in every program written here.
    uint32_t bits = 0;
    for (int64_t i = 0; i < descriptor.bitCount; ++i)
        bits = bits << 1 | uint32_t(Bit(m_data, descriptor.bitOffset + i));
    // A 4-bit signed field holding 1110 reads as 14, has its top bit set and becomes -2 once the
    // higher bits are filled with ones. A 32-bit field needs no filling, and shifting by 32 would
    // be undefined.
    if (descriptor.isSigned && m_definition.readSignedAsUnsigned != 1 && descriptor.bitCount < 32
        && (bits >> (descriptor.bitCount - 1) & 1))
        bits |= ~uint32_t(0) << descriptor.bitCount;
    // The subtraction is unsigned so that it wraps instead of overflowing: contents 3 with bias 64
    // give -61.
    return int(bits - uint32_t(descriptor.bias));
}

int CProgramImage::GetParam(int buffer, int param) const
{
    const std::optional<int> value = FindParam(buffer, param);
    if (!value)
        throw kAbsentParameter;
    return *value;
}

bool CProgramImage::SetParam(int buffer, int param, int value)
{
    const SParamDescriptor& descriptor = GetDescriptor(GetBufferLayout(buffer), param);
    // The limits apply to the value before the bias is added, not to what ends up in the field.
    if (!IsInside(descriptor) || value < descriptor.minValue || value > descriptor.maxValue)
        return false;
    const uint32_t stored = uint32_t(value) + uint32_t(descriptor.bias);
    for (int64_t i = 0; i < descriptor.bitCount; ++i) {
        const int64_t weight = descriptor.bitCount - 1 - i;
        // The field's first bit has the highest weight. In a field wider than 32 bits the leading
        // ones have no counterpart in the value and are cleared, which also avoids an undefined
        // shift.
        const int bit = weight < 32 ? int(stored >> weight & 1) : 0;
        const int64_t position = descriptor.bitOffset + i;
        uint8_t& byte = m_data[size_t(position / 8)];
        // Only this one bit of the byte changes, so neighbouring fields sharing the byte keep
        // their contents: position 10 gives mask 0x20 in byte 1.
        const uint8_t mask = uint8_t(0x80 >> (position % 8));
        byte = bit ? uint8_t(byte | mask) : uint8_t(byte & ~mask);
    }
    return true;
}

CProgramImage::ELoadResult CProgramImage::Load(const wxString& path)
{
    std::ifstream stream(path.fn_str(), std::ios::binary);
    // This is the only failure that leaves the image untouched; from the read onwards the raw
    // bytes, data and header are replaced even when the result is LOAD_CORRUPT.
    if (!stream)
        return LOAD_CANNOT_OPEN;
    // One byte more than the largest acceptable file tells a longer one apart.
    std::vector<uint8_t> file(SBINHeader::kSizeV1 + kMaxDataSize + 2 + 1);
    // A file shorter than the buffer ends the read with the stream in a failed state, which is
    // expected here; gcount tells how many bytes arrived.
    stream.read(reinterpret_cast<char*>(file.data()), std::streamsize(file.size()));
    file.resize(size_t(stream.gcount()));

    m_raw = file;
    m_data.clear();
    SBINHeader header;
    if (!header.Decode(file.data(), file.size())) {
        m_header = header;
        return LOAD_CORRUPT;
    }
    const size_t trailer = header.headerVersion == 0 ? 2 : 0;
    if (file.size() < header.Size() + trailer) {
        m_header = header;
        return LOAD_CORRUPT;
    }
    const size_t dataSize = file.size() - header.Size() - trailer;
    m_data.assign(file.begin() + std::ptrdiff_t(header.Size()),
                  file.begin() + std::ptrdiff_t(header.Size() + std::min(dataSize, kMaxDataSize)));

    bool intact = false;
    // The version-0 checksum covers header and data, the version-1 checksum the data alone. For
    // any other version `intact` stays false and the file counts as corrupt.
    if (header.headerVersion == 0) {
        header.crc = uint32_t(file[file.size() - 2] | file[file.size() - 1] << 8);
        uint16_t crc = 0;
        Tavik::CRC::Crc16(crc, file.data(), file.size() - 2);
        intact = crc == header.crc;
    } else if (header.headerVersion == 1) {
        intact = Crc32(m_data) == header.crc;
    }
    m_header = header;
    // The size needs its own test, because the version-1 checksum is taken over data already cut
    // to kMaxDataSize and could match for an overlong file.
    return intact && dataSize <= kMaxDataSize ? LOAD_OK : LOAD_CORRUPT;
}

bool CProgramImage::Save(const wxString& path)
{
    if (m_header.headerVersion == 0)
        return false;
    m_header.crc = Crc32(m_data);
    const auto header = m_header.Encode();
    Orsk::FileStream::CIOFileStream file(std::string(path.fn_str()));
    // The chain stops at the first failure, so Commit is reached only after header and data have
    // been written in full.
    return file.IsOk() && file.Write(header.data(), header.size()) == header.size()
           && file.Write(m_data.data(), m_data.size()) == m_data.size()
           && file.Commit() == Orsk::FileStream::FS_SUCCESS;
}

void CProgramImage::SetHeader(const SBINHeader& header)
{
    // The header version is copied along with the rest, so after taking over a version-0 header
    // Save returns false.
    const auto magic = m_header.magic;
    m_header = header;
    m_header.magic = magic;
}

} // namespace programConverter
