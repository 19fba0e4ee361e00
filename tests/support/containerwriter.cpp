#include "tests/support/containerwriter.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

#include <wx/filename.h>

#include "orsk/filestream/binfileoutputstream.h"
#include "orsk/filestream/mbinheader.h"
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
    std::unique_ptr<Orsk::Stream::IInput> owned(stream);
    if (result != Orsk::FileStream::FS_SUCCESS)
        owned.reset();
    return owned;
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
    if (!out.Close())
        throw std::runtime_error("cannot write a test container");
}

std::string PianoPayload(int pianoType)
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
    uint32_t sum = 0;
    for (size_t i = 22; i < usp.size(); ++i)
        sum += static_cast<uint8_t>(usp[i]);
    for (int i = 0; i < 4; ++i)
        usp[6 + i] = static_cast<char>(sum >> (24 - 8 * i));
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
    for (size_t i = 130; i < usp.size(); ++i)
        usp[i] = static_cast<uint8_t>(i * 7 + seed * 13 + i / 251);
    uint32_t sum = 0;
    for (size_t i = 22; i < usp.size(); ++i)
        sum += usp[i];
    for (int i = 0; i < 4; ++i)
        usp[6 + i] = static_cast<uint8_t>(sum >> (24 - 8 * i));
    return usp;
}

} // namespace Sorvel::Test
