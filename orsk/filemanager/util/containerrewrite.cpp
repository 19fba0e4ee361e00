/*
 * Reads the metadata of stored files and changes their bank and location by writing a new copy.
 * OpenStored serves all three public functions and hands over a stream that closes when its owner
 * goes. RewriteMetaData copies the payload into a temporary file next to the original and moves it
 * over the original only when everything was written, so a failure before the move leaves the
 * original as it was.
 */
#include "orsk/filemanager/util/containerrewrite.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "orsk/filestream/binfileoutputstream.h"
#include "orsk/filestream/iconvert.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filestream/openinputstream.h"
#include "orsk/filestream/ulvofilestreambase.h"
#include "orsk/filestream/uspheader.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/stream/iinput.h"

namespace Orsk::FileManager::Util {

namespace {

constexpr size_t kBlockSize = 65536;

// Copies exactly size bytes; false when the input ends early or the output refuses bytes.
bool CopyPayload(Stream::IInput& input, Stream::IOutput& output, int64_t size)
{
    std::vector<char> block(kBlockSize);
    int64_t left = size;
    while (left > 0) {
        // The last block may be short: 150000 bytes go as 65536, 65536 and 18928. A size of 0
        // copies nothing and succeeds.
        const size_t want = static_cast<size_t>(std::min<int64_t>(left, kBlockSize));
        if (input.Read(block.data(), want).LastRead() != want)
            return false;
        if (output.Write(block.data(), want).LastWrite() != want)
            return false;
        left -= static_cast<int64_t>(want);
    }
    return true;
}

// Opens the file as it is stored; input is null when it cannot be opened.
FileStream::EResult OpenStored(const wxString& path, FileStream::CMetaData& meta, bool verify,
                               std::unique_ptr<Stream::IInput>& input)
{
    Stream::IInput* opened = nullptr;
    const FileStream::EResult status = FileStream::OpenInputStream(
        path, &opened, &meta, FileStream::IConvert::GetDefault(), !verify);
    // Ownership is taken before the status is checked, so a stream handed out along with an error
    // is freed too.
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

// Returns the open status when the file cannot be opened, otherwise REWRITE_DONE or
// REWRITE_FAILED.
int RewriteMetaData(const wxString& path, int bank, int location, bool verify)
{
    const wxString temporary = path + ".temp";
    FileStream::CMetaData meta;
    std::unique_ptr<Stream::IInput> input;
    const FileStream::EResult status = OpenStored(path, meta, verify, input);
    if (status != FileStream::FS_SUCCESS)
        return status;
    // Nothing to change, so the file is not written at all.
    if (meta.GetBank() == bank && meta.GetLocation() == location)
        return REWRITE_DONE;

    FileStream::CMetaData rewritten = meta;
    rewritten.SetBank(bank);
    rewritten.SetLocation(location);
    // The input's CRC hook goes with the input; the payload is the same, so the stored CRC
    // stays valid, and an unknown one is computed from the copy.
    rewritten.SetHook(nullptr);

    // A negative size leaves this false and ends in REWRITE_FAILED. The inner scope destroys the
    // output before the file is moved.
    bool written = false;
    if (rewritten.GetSize() >= 0) {
        FileStream::CBINFileOutputStream output(temporary, &rewritten, 1);
        // Close counts as well, since buffered bytes may fail to reach the disk only then.
        written = output.IsOk() && CopyPayload(*input, output, rewritten.GetSize()) &&
                  output.Close();
    }
    // The original must be closed first; Windows, for one, does not replace a file that is held
    // open.
    input.reset();
    if (written && FileSystem::MoveFile(temporary, path))
        return REWRITE_DONE;
    FileSystem::RemoveFile(temporary);
    return REWRITE_FAILED;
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
    // Read into a local, so that value stays untouched on every failure.
    int number = 0;
    if (FileStream::ReadUSPBank(*input, &number) != FileStream::FS_SUCCESS)
        return false;
    *value = number;
    return true;
}

} // namespace Orsk::FileManager::Util
