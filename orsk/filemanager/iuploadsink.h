#pragma once

#include <memory>

#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/stream/ioutput.h"

namespace Orsk::FileStream {
class CMetaData;
}

namespace Orsk::FileManager {

// Takes the files of an upload one after another, each into a stream it opens for it (an
// entry of an archive being written), so that no file needs a file of its own on disk.
class IUploadSink {
public:
    virtual ~IUploadSink() = default;

    // The stream the file at location goes into; record is what the upload learns of the file
    // and lives until the stream is closed. The upload ends with a successful Close; a stream
    // deleted unclosed (a fault, a cancel, a retry that opens the file again) leaves nothing
    // of the file. nullptr when the file cannot be taken.
    virtual std::unique_ptr<Stream::IOutput> OpenUpload(const Protocol::FileTransfer::SFileLocation& location,
                                                        FileStream::CMetaData* record) = 0;
};

} // namespace Orsk::FileManager
