/*
 * Loads a local file into one vector sized from the stream's length, so the result is either
 * complete or nullopt.
 */
#include "orsk/filemanager/util/transfercheck/localfilebytes.h"

#include "orsk/filemanager/localfileptr.h"
#include "orsk/filestream/result.h"
#include "orsk/stream/iinput.h"

namespace Orsk::FileManager::Util {

std::optional<std::vector<uint8_t>> ReadLocalFileBytes(const CLocalFilePtr& file)
{
    const CLocalFilePtr own = CLocalFile::Create(file->GetFullPath());
    FileStream::EResult status = FileStream::FS_SUCCESS;
    Stream::IInput* input = own->GetStream(&status, true);
    // A negative length must be caught here, because as a size_t it would become a huge
    // allocation.
    if (status != FileStream::FS_SUCCESS || input == nullptr || input->GetLength() < 0)
        return std::nullopt;
    std::vector<uint8_t> data(static_cast<size_t>(input->GetLength()));
    input->Read(data.data(), data.size());
    // A short read counts as failure: 60 bytes out of 100 give nullopt.
    if (!input->IsOk() || input->LastRead() != data.size())
        return std::nullopt;
    return data;
}

} // namespace Orsk::FileManager::Util
