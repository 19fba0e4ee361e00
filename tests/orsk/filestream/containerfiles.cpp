/*
 * Builds container images in memory and gives tests a scratch folder to keep them in. The builders
 * lay fields at fixed offsets through the two byte-order helpers and take each checksum from the
 * bytes it covers, so a test that alters a covered byte afterwards holds a broken image. Payload
 * bytes come from a seeded generator, so the same size and seed give the same bytes again.
 */
#include "tests/orsk/filestream/containerfiles.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <wx/filename.h>

namespace Sorvel::Test {

namespace {

void PutLE(Bytes& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void PutBE(uint8_t* out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t(value >> (8 * (bytes - 1 - i)));
}

} // namespace

// Works from the highest bit down, starts at 0xFFFF and inverts nothing at the end, so empty input
// returns 0xFFFF.
uint16_t BitwiseCrc16(const uint8_t* data, size_t n)
{
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= uint16_t(data[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = uint16_t(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

uint32_t ZlibCrc32(const Bytes& data)
{
    const uint32_t crc = uint32_t(crc32(0, data.data(), uInt(data.size())));
    // As a signed value 0xFFFFFFFF is -1, which the metadata record reads as no CRC known, so 0
    // takes its place.
    return crc == 0xFFFFFFFF ? 0 : crc;
}

Bytes MakeMBIN(const SMBINFields& fields, const Bytes& payload)
{
    Bytes out = {'M', 'B', 'I', 'N'};
    PutLE(out, fields.headerVersion, 4);
    // The type fills exactly four bytes: a shorter one is padded with zeros, a longer one cut.
    for (size_t i = 0; i < 4; ++i)
        out.push_back(i < fields.type.size() ? uint8_t(fields.type[i]) : 0);
    PutLE(out, fields.bank, 2);
    PutLE(out, fields.location, 2);
    PutLE(out, uint32_t(fields.category), 4);
    PutLE(out, uint32_t(fields.version), 4);
    if (fields.headerVersion == 1) {
        PutLE(out, ZlibCrc32(payload), 4);
        // The fields and the CRC end at 24 + 4 = 28; zeros fill the header up to 44, where the
        // payload starts.
        out.resize(44, 0);
    }
    out.insert(out.end(), payload.begin(), payload.end());
    // The trailer covers header and payload; it is computed before its own two bytes are appended.
    if (fields.headerVersion != 1)
        PutLE(out, BitwiseCrc16(out.data(), out.size()), 2);
    return out;
}

Bytes MakeUSP(const SUSPFields& fields, size_t size)
{
    Bytes out = Pattern(size, 7);
    std::copy_n("MUSP", 4, out.begin());
    PutBE(&out[4], fields.formatCode, 2);
    PutBE(&out[22], fields.contentCode, 2);
    out[24] = fields.bank;
    out[26] = fields.minorDigit;
    out[124] = fields.locationPlusOne;
    // Has to come last, because the fields from offset 22 on are part of the sum.
    FixByteSum(out);
    return out;
}

void FixByteSum(Bytes& usp)
{
    uint32_t sum = 0;
    for (size_t i = 22; i < usp.size(); ++i)
        sum += usp[i];
    // The sum sits in bytes 6 to 9, before the summed range, so storing it does not change it.
    PutBE(&usp[6], sum, 4);
}

Bytes Pattern(size_t n, uint8_t seed)
{
    Bytes out(n);
    uint32_t state = seed;
    for (auto& byte : out) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly, so the byte is taken from bits 16 to
        // 23.
        byte = uint8_t(state >> 16);
    }
    return out;
}

CContainerFolder::CContainerFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "sorvel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch folder");
    // mkdtemp has replaced the X's in place, so the pattern is now the real path.
    m_path = pattern;
}

CContainerFolder::~CContainerFolder() { std::filesystem::remove_all(m_path); }

wxString CContainerFolder::Path(const wxString& name) const
{
    return wxFileName(wxString(m_path), name).GetFullPath();
}

std::vector<std::string> CContainerFolder::List() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // The directory iterator gives no fixed order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteBytes(const wxString& path, const Bytes& bytes)
{
    std::ofstream out(std::string(path.fn_str()), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ReadBytes(const wxString& path)
{
    std::ifstream in(std::string(path.fn_str()), std::ios::binary);
    // A file that cannot be opened reads as empty, just like an empty one.
    return Bytes{std::istreambuf_iterator<char>(in), {}};
}

} // namespace Sorvel::Test
