/*
 * Makes byte payloads for test files, wraps them in containers on disk and reads such containers
 * back. The payload builders work in memory alone; WriteContainer takes whatever payload its
 * caller chose. Reading goes two ways: ReadPayload through the general input stream,
 * ReadStoredPlace straight to the header. In the sounds the byte sum must come last, since it
 * covers nearly all that is written before it.
 */
#include "tests/support/containerwriter.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include <wx/filename.h>

#include "orsk/filestream/binfileoutputstream.h"
#include "orsk/filestream/mbin/mbinheader.h"
#include "orsk/filestream/ulvofileinputstream.h"
#include "orsk/filestream/iconvert.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/openinputstream.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/filestream/stypecode.h"
#include "orsk/stream/iinput.h"

namespace Sorvel::Test {

namespace {

std::unique_ptr<Orsk::Stream::IInput> Open(const wxString& path, Orsk::FileStream::CMetaData& meta)
{
    Orsk::Stream::IInput* stream = nullptr;
    const auto result = Orsk::FileStream::OpenInputStream(
        path, &stream, &meta, Orsk::FileStream::IConvert::GetDefault(), false);
    // Takes ownership before the result is looked at, so a stream handed out along with an error
    // is still deleted.
    std::unique_ptr<Orsk::Stream::IInput> owned(stream);
    if (result != Orsk::FileStream::FS_SUCCESS)
        owned.reset();
    return owned;
}

// Pads a sound to at least size bytes and writes the byte sum its header carries at 6.
void PadSound(std::string& usp, size_t size)
{
    if (usp.size() < size)
        usp.resize(size, 'x');
    // The sum is taken after the resize because the padding counts too. It is stored high byte
    // first: a sum of 0x1234 puts 00 00 12 34 at offsets 6 to 9.
    uint32_t sum = 0;
    for (size_t i = 22; i < usp.size(); ++i)
        sum += static_cast<uint8_t>(usp[i]);
    for (int i = 0; i < 4; ++i)
        usp[6 + i] = static_cast<char>(sum >> (24 - 8 * i));
}

} // namespace

void WriteContainer(const wxString& path, const SContainerFile& file)
{
    Orsk::FileSystem::MakeDir(wxFileName(path).GetPath());
    Orsk::FileStream::CMetaData meta;
    meta.SetType(Orsk::FileStream::STypeCode::FromString(file.type));
    meta.SetBank(file.bank);
    meta.SetLocation(file.location);
    meta.SetVersion(file.version);
    meta.SetCategory(0);
    meta.SetName(wxFileName(path).GetName());
    meta.SetSize(static_cast<int32_t>(file.payload.size()));
    Orsk::FileStream::CBINFileOutputStream out(path, &meta, 1);
    out.Write(file.payload.data(), file.payload.size());
    // The result of Close alone decides whether the container counts as written.
    if (!out.Close())
        throw std::runtime_error("cannot write a test container");
}

std::string PianoPayload(int pianoType, size_t size)
{
    // "MUSP", format 4.50, the byte sum of everything from offset 22 at 6, content 4.50 at
    // 22, the type at 24, a minor digit at 26 and the location plus one at 124.
    std::string usp(160, '\0');
    usp.replace(0, 4, "MUSP");
    usp[4] = 0x04;
    usp[5] = 0x50;
    usp[22] = 0x04;
    usp[23] = 0x50;
    usp[24] = static_cast<char>(pianoType);
    usp[26] = 1;
    usp[124] = 1;
    for (size_t i = 130; i < usp.size(); ++i)
        usp[i] = static_cast<char>(i * 7);
    PadSound(usp, size);
    return usp;
}

SStoredPlace ReadStoredPlace(const wxString& path)
{
    Orsk::FileStream::CMetaData meta;
    Orsk::FileStream::CUlvoFileInputStream raw(path, &meta);
    Orsk::FileStream::SMBINHeader header;
    if (!raw.IsOk() || Orsk::FileStream::ReadMBINHeader(raw, header) != Orsk::FileStream::FS_SUCCESS)
        return {};
    return {header.bank, header.location};
}

std::string ReadPayload(const wxString& path)
{
    Orsk::FileStream::CMetaData meta;
    auto stream = Open(path, meta);
    // A negative size must be turned away before the cast to size_t, which would make it enormous.
    // A short read also gives an empty string, just as a container with no payload does.
    if (!stream || meta.GetSize() < 0)
        return {};
    std::string payload(static_cast<size_t>(meta.GetSize()), '\0');
    stream->Read(payload.data(), payload.size());
    if (stream->LastRead() != payload.size())
        return {};
    return payload;
}

std::vector<uint8_t> SoundData(uint32_t size, uint32_t seed)
{
    std::vector<uint8_t> usp(std::max<uint32_t>(size, 160), 0);
    const uint8_t magic[] = {'M', 'U', 'S', 'P', 0x04, 0x50};
    std::copy(std::begin(magic), std::end(magic), usp.begin());
    usp[22] = 0x04;
    usp[23] = 0x50;
    usp[26] = 1;
    usp[124] = 1;
    // The first term repeats every 256 bytes; i / 251 shifts it so that longer data does not. With
    // seed 1, offset 130 holds 910 + 13 + 0 = 923, cut to 155. Seeds that differ by 256 give the
    // same data.
    for (size_t i = 130; i < usp.size(); ++i)
        usp[i] = static_cast<uint8_t>(i * 7 + seed * 13 + i / 251);
    uint32_t sum = 0;
    for (size_t i = 22; i < usp.size(); ++i)
        sum += usp[i];
    for (int i = 0; i < 4; ++i)
        usp[6 + i] = static_cast<uint8_t>(sum >> (24 - 8 * i));
    return usp;
}

namespace {

// Appends the low width bytes of value, high byte first: 0x554453 with width 3 becomes 55 44 53.
// Width may be 4 at most, the size of the value.
void Put(std::vector<uint8_t>& data, uint32_t value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        data.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

std::vector<uint8_t> SampleData(int variant, uint32_t version, uint8_t category, uint8_t subCategory, size_t size)
{
    std::vector<uint8_t> data;
    const bool newer = variant >= 3;
    const size_t word = newer ? 4 : 3;
    // A section: its tag, version and length (the body with its padding to a whole word).
    auto section = [&](uint32_t tag, uint32_t sectionVersion, std::vector<uint8_t> body) {
        Put(data, tag, newer ? 4 : 3);
        Put(data, sectionVersion, newer ? 4 : 2);
        // Tag and version are already in data, so the 4 stands for the length field still to come.
        // For variant 3 the common section starts at 16: 16 + 8 + 4 + 109 = 137, so three zeros
        // are added and the length says 112.
        while ((data.size() + 4 + body.size()) % word)
            body.push_back(0);
        Put(data, static_cast<uint32_t>(body.size()), 4);
        data.insert(data.end(), body.begin(), body.end());
    };
    if (newer)
        section(0x55534D50, variant == 4 ? 40 : 30, {0, 2, 0, 12});
    else
        section(0x554453, variant == 2 ? 11 : 8, {});
    // Both branches put three bytes here, so the version number starts at offset 6 of the body in
    // every variant.
    std::vector<uint8_t> common;
    if (newer) {
        Put(common, 0, 1);
        Put(common, 0, 2);
    } else {
        Put(common, 0, 3);
    }
    Put(common, 0, 3);
    Put(common, version, 3);
    common.resize(newer ? 109 : 111);
    section(0x686472, static_cast<uint32_t>(variant + 7), common);
    if (variant >= 2)
        section(0x636174, newer ? 7 : 5, {category, subCategory, 0, 0, 0, 0, 0, 0});
    std::vector<uint8_t> map(64);
    for (size_t i = 0; i < map.size(); ++i)
        map[i] = static_cast<uint8_t>(i * 5 + version);
    const size_t header = newer ? 12 : 9;
    // The map takes up whatever is missing, so it has to be the last section. Variant 1 has 129
    // bytes by now; for size 1000 the map grows to 862, and the section's own padding then brings
    // the total to 1002.
    if (data.size() + header + map.size() < size)
        map.resize(size - data.size() - header, 0x5A);
    section(0x6D6170, 21, map);
    return data;
}

std::string KindPayload(const std::string& type, int version, size_t size)
{
    if (type == "usmp") {
        // Version 250 gives variant 2 with number 50; hundreds outside 1 to 4 go to the nearest
        // variant, so 520 gives variant 4 with number 20.
        const int variant = std::clamp(version / 100, 1, 4);
        const auto data = SampleData(variant, static_cast<uint32_t>(version % 100), 1, 0, size);
        return std::string(data.begin(), data.end());
    }
    if (type == "upno" || type == "usp" || type == "updl" || type == "upip") {
        const uint16_t format = version / 100 == 4 ? 0x0440 : version / 100 == 6 ? 0x0464 : 0x0450;
        std::string usp = PianoPayload(0);
        usp[4] = static_cast<char>(format >> 8);
        usp[5] = static_cast<char>(format);
        usp[26] = static_cast<char>(version % 100 / 10);
        // PianoPayload has already stored a sum, but the minor digit at 26 lies within the summed
        // range, so it is computed again even when no padding is needed.
        PadSound(usp, size);
        return usp;
    }
    // At least four bytes, because the version goes into bytes 2 and 3, high byte first: 300 is
    // stored as 01 2C.
    std::string program(std::max<size_t>(size, 4), 'x');
    program[2] = static_cast<char>(version >> 8);
    program[3] = static_cast<char>(version);
    return program;
}

} // namespace Sorvel::Test
