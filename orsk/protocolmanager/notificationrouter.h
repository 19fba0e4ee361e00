#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <wx/string.h>

#include "orsk/filemanager/isessionreplyhook.h"
#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/icommand.h"

namespace Orsk::FileManager {
class CFileManager;
}
namespace Orsk::Product {
class CProductBase;
}
namespace Orsk::Progress {
class IProgress;
}
namespace Orsk::Protocol::FileTransfer {
class CFileMap;
struct SPartitionInfo;
}
namespace Orsk::SoundLibrary {
class CSoundNames;
}

namespace Orsk::ProtocolManager {

class CFeatureHandler;
class CFileCommands;
class CInvalidate;
class CKeepAlive;
class CNotifier;
class CProtocolClients;
class CQueueRunner;
class ICallback;
class ICommandSession;

// Routes the file layer's notifications to the active feature, else to the notifier of the
// partitions' listeners, and learns from them on the way: the running queue's failures and
// cancels, the instrument display's texts, the sound names of the instrument's files, the
// model's verdict on a partition's content, the model's partition rules once the instrument
// has listed its partitions, the instrument's change notices and whether the model knows its
// content layout. The session passes it to its file manager as that manager's listener and
// hook. GUI thread only.
class CNotificationRouter : public FileManager::ICallback, public FileManager::ISessionReplyHook {
public:
    // What the router works with; none is owned, all outlive the router.
    struct SServices {
        CProtocolClients& clients;
        CFeatureHandler& features;
        ProtocolManager::ICallback& window;
        CFileCommands& commands;
        CInvalidate& invalidate;
        // Covers each notification handed on.
        CKeepAlive& keepAlive;
        // The notifier's.
        Progress::IProgress* progress;
        // The running queue's runner; null between queues.
        std::function<CQueueRunner*()> runner;
        // Shows why the connected instrument cannot be served and refuses it, once the file
        // layer's call has returned.
        std::function<void(const wxString& text, const wxString& title)> refuse;
    };

    CNotificationRouter(ICommandSession& session, SServices services);
    ~CNotificationRouter() override;

    CNotificationRouter(const CNotificationRouter&) = delete;
    CNotificationRouter& operator=(const CNotificationRouter&) = delete;

    // A connection's notifier stands as long as its file manager; it goes through the
    // keep-alive, as the file manager does.
    void OpenNotifier();
    void CloseNotifier();
    // Registers a listener of a partition's notifications; the first one of a partition has
    // the file manager send that partition's notifications here. None is kept while no
    // notifier stands.
    FileManager::ICommand::EResult AddListener(int partition, FileManager::ICallback* listener);
    // The receiver of the file layer's notifications: the active feature, else the
    // notifier, else nobody.
    FileManager::ICallback& Target();
    // Files of the listened partitions that miss a dependency in the partition just
    // downloaded to are re-read later.
    void RefreshMissingDependencies(unsigned partition);

    // FileManager::ICallback
    void OnStateChangedEx(int partition, FileManager::ICallback::EState state,
                          FileManager::ICallback::EState otherState, const wxString& text) override;
    void OnStateChanged(int partition, FileManager::ICallback::EState state, const wxString& text) override;
    void OnOperationStarted(int partition, FileManager::EFileOperation operation, const wxString& text) override;
    Progress::EProgressAnswer OnProgress(int partition, FileManager::EFileOperation operation,
                                         const FileManager::SQueueProgress& progress) override;
    void OnOperationDone(const FileManager::SProgressInfo& info) override;
    void OnPartitionUpdated(int partition, FileManager::EResultKind resultKind,
                            const Protocol::FileTransfer::SPartitionInfo& info,
                            const Protocol::FileTransfer::CFileMap& files, const wxString& text,
                            bool localUpdate) override;
    void OnFileChanged(int partition, const Protocol::FileTransfer::CFile& file) override;
    // Also ISessionReplyHook's.
    void OnContentVersion(uint32_t version, uint32_t value1, uint32_t value2) override;

    // ISessionReplyHook
    void OnPartitionListReceived() override;
    void OnInvalidateFile(const Protocol::FileTransfer::SFileLocation& location) override;
    void OnInvalidatePartition(int32_t partition, int32_t bank) override;

private:
    class CDiscardingNotifier;

    void DrainRunner();
    void LearnSoundNames(const Protocol::FileTransfer::SPartitionInfo& info,
                         const Protocol::FileTransfer::CFileMap& files);
    // Runs the model's content checks on the live partition and tells the main window.
    void CheckPartitionContent(int partition);
    // Hands the file manager the model's four-location and bank-bound partitions, once the
    // instrument has listed its partitions.
    void ApplyPartitionRules(FileManager::CFileManager& files, const Product::CProductBase& model);

    ICommandSession& m_session;
    SServices m_services;
    std::unique_ptr<CNotifier> m_notifier;
    SoundLibrary::CSoundNames& m_soundNames;
};

} // namespace Orsk::ProtocolManager
