#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "orsk/filemanager/iuploadsink.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager::Feature {

// Files read back from an instrument that reports no CRC of its own, so that a restore can
// tell an unchanged file from one edited on the instrument: each file's payload is kept in
// memory while it arrives (the files read are small) and only its CRC-32 is kept, the one a
// local file's metadata gives. Nothing is written to disk.
class CReadBackCrcs : public IUploadSink {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    void Clear() { m_crcs.clear(); }
    // The CRC of the file read whole from the place; -1 when none was.
    int32_t Find(const SFileLocation& location) const;

    // IUploadSink
    std::unique_ptr<Stream::IOutput> OpenUpload(const SFileLocation& location, FileStream::CMetaData* record) override;

private:
    std::map<SFileLocation, int32_t> m_crcs;
};

} // namespace Orsk::FileManager::Feature
