#include "orsk/filemanager/util/filenames/containerrewrite.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "orsk/filestream/binfileoutputstream.h"
#include "orsk/filestream/iconvert.h"
#include "orsk/filestream/mbin/mbinheader.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/openinputstream.h"
#include "orsk/filestream/ulvofileinputstream.h"
#include "orsk/filestream/ulvofilestreambase.h"
#include "orsk/filestream/uspheader.h"
#include "orsk/stream/iinput.h"
#include "tavik/crc/crc32.h"

namespace Orsk::FileManager::Util {

namespace {

constexpr size_t kBlockSize = 65536;

// Copies exactly size bytes and takes the CRC-32 of what went through; false when the input
// ends early or the output refuses bytes.
bool CopyPayload(Stream::IInput& input, Stream::IOutput& output, int64_t size,
                 Tavik::CRC::CCRC32X& crc)
{
    std::vector<char> block(kBlockSize);
    int64_t left = size;
    while (left > 0) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(left, kBlockSize));
        if (input.Read(block.data(), want).LastRead() != want)
            return false;
        crc.Update(reinterpret_cast<const uint8_t*>(block.data()), want);
        if (output.Write(block.data(), want).LastWrite() != want)
            return false;
        left -= static_cast<int64_t>(want);
    }
    return true;
}

bool IsContainer(const Stream::IInput& input)
{
    const auto* file = dynamic_cast<const FileStream::CUlvoFileStreamBase*>(&input);
    return file != nullptr && file->GetStreamType() == FileStream::CUlvoFileStreamBase::STREAM_MBIN;
}

// Opens the file as it is stored; input is null when it cannot be opened.
FileStream::EResult OpenStored(const wxString& path, FileStream::CMetaData& meta, bool verify,
                               std::unique_ptr<Stream::IInput>& input)
{
    Stream::IInput* opened = nullptr;
    const FileStream::EResult status = FileStream::OpenInputStream(
        path, &opened, &meta, FileStream::IConvert::GetDefault(), !verify);
    input.reset(opened);
    if (status != FileStream::FS_SUCCESS)
        input.reset();
    return status;
}

} // namespace

int ReadStoredMetaData(const wxString& path, FileStream::CMetaData* meta)
{
    std::unique_ptr<Stream::IInput> input;
    return OpenStored(path, *meta, false, input);
}

bool ReadContainerPlace(const wxString& path, int* bank, int* location)
{
    FileStream::CMetaData meta;
    FileStream::CUlvoFileInputStream raw(path, &meta);
    FileStream::SMBINHeader header;
    if (!raw.IsOk() || FileStream::ReadMBINHeader(raw, header) != FileStream::FS_SUCCESS)
        return false;
    *bank = header.bank;
    *location = header.location;
    return true;
}

int RewriteMetaData(const wxString& path, int bank, int location, bool verify)
{
    FileStream::CMetaData meta;
    std::unique_ptr<Stream::IInput> input;
    const FileStream::EResult status = OpenStored(path, meta, verify, input);
    if (status != FileStream::FS_SUCCESS)
        return status;
    return RewriteMetaData(*input, meta, path, bank, location);
}

int RewriteMetaData(Stream::IInput& input, const FileStream::CMetaData& meta, const wxString& path,
                    int bank, int location)
{
    if (meta.GetBank() == bank && meta.GetLocation() == location)
        return REWRITE_DONE;

    // The copy gets a CRC of its own, so a container whose payload no longer matches its
    // check must not pass through: its CRC (asked now, which checks an unverified file) is
    // compared with what is copied.
    const bool container = IsContainer(input);
    const int32_t expected = container ? meta.GetCRC() : FileStream::CMetaData::kUnknown;
    if (container && expected == FileStream::CMetaData::kUnknown)
        return FileStream::FS_CHECKSUM_ERROR;

    FileStream::CMetaData rewritten = meta;
    rewritten.SetBank(bank);
    rewritten.SetLocation(location);
    rewritten.SetHook(nullptr);

    // The stream writes the copy beside the file and renames it over the file's entry (a
    // link there included, as for any rename) only once it is complete.
    bool written = false;
    bool intact = true;
    if (rewritten.GetSize() >= 0 && (rewritten.GetSize() == 0 || input.Seek(0) != -1)) {
        FileStream::CBINFileOutputStream output(path, &rewritten, 1,
                                                FileSystem::REPLACE_ENTRY);
        Tavik::CRC::CCRC32X crc;
        const bool copied = output.IsOk() && CopyPayload(input, output, rewritten.GetSize(), crc);
        intact = !copied || !container || static_cast<int32_t>(crc.GetValue()) == expected;
        written = copied && intact && output.Close();
    }
    if (written)
        return REWRITE_DONE;
    return intact ? int(REWRITE_FAILED) : int(FileStream::FS_CHECKSUM_ERROR);
}

bool ReadStreamVersion(const wxString& path, int* value)
{
    FileStream::CMetaData meta;
    std::unique_ptr<Stream::IInput> input;
    if (OpenStored(path, meta, false, input) != FileStream::FS_SUCCESS)
        return false;
    const auto* file = dynamic_cast<const FileStream::CUlvoFileStreamBase*>(input.get());
    if (file == nullptr || file->GetStreamType() == FileStream::CUlvoFileStreamBase::STREAM_RAW)
        return false;
    int number = 0;
    if (FileStream::ReadUSPBank(*input, &number) != FileStream::FS_SUCCESS)
        return false;
    *value = number;
    return true;
}

} // namespace Orsk::FileManager::Util
