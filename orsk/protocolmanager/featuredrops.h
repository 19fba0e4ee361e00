#pragma once

#include "orsk/filemanager/localfilecollection.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
class ICommandEx;
struct SDownloadTarget;
}
namespace Orsk::Progress {
class IProgress;
}
namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::ProtocolManager {

class CFeatureHandler;
class ICommandSession;

// A single bundle or backup archive dropped on the instrument goes to its feature rather
// than into a partition: the bundle download, which keeps the local files the bundle asks
// for until the sound library takes them, or the restore. GUI thread only.
class CFeatureDrops {
public:
    // What the drops reach; none is owned, all outlive the drops.
    struct SServices {
        ICommandSession& session;
        // The live partitions the file is matched with.
        FileManager::ICommandEx& commands;
        CFeatureHandler& features;
        Progress::IProgress& progress;
        Prompt::IPrompt& prompt;
    };

    explicit CFeatureDrops(const SServices& services);

    CFeatureDrops(const CFeatureDrops&) = delete;
    CFeatureDrops& operator=(const CFeatureDrops&) = delete;

    // True when the file went to its feature; the target then names the bundle partition
    // shown.
    bool OfferToFeature(FileManager::SDownloadTarget& target, const FileManager::CLocalFilePtr& file);
    // The bundle feature downloads the bundle to the target; files receives the local files
    // the bundle asks for. Refused with a box while a queue runs.
    void DownloadBundle(const FileManager::CLocalFilePtr& bundle, const Protocol::FileTransfer::SFileLocation& target,
                        FileManager::CLocalFileCollection& files);
    // Hands over the local files a dropped bundle asked for, and forgets them.
    void TakePendingFiles(FileManager::CLocalFileCollection& files);

private:
    SServices m_services;
    FileManager::CLocalFileCollection m_pendingFiles;
};

} // namespace Orsk::ProtocolManager
