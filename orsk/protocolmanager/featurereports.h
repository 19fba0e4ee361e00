#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

#include "orsk/protocolmanager/featurehandler/ifeaturehandler.h"

namespace Orsk::FileManager {
class ICallback;
}
namespace Orsk::Progress {
class IProgress;
}

namespace Orsk::ProtocolManager {

class ICallback;

// What the features report to the session, passed on to the main window: a feature run
// turns the session busy and, while the instrument is still connected, ready again at its
// end; its status texts, errors and progress go where the queues' go. GUI thread only.
class CFeatureReports : public IFeatureHandler {
public:
    // What the reports reach; none is owned, all outlive the reports.
    struct SServices {
        ProtocolManager::ICallback& window;
        Progress::IProgress& progress;
        // The receiver of the file layer's notifications now (the active feature, else the
        // partitions' listeners).
        std::function<FileManager::ICallback&()> notices;
        // Whether the port holds an open instrument.
        std::function<bool()> portOpen;
    };

    explicit CFeatureReports(SServices services);

    // IFeatureHandler
    void OnFeatureStarting(int flag) override;
    bool OnFeatureReady(int flag) override;
    void ShowStatus(const wxString& text) override;
    void ShowError(const wxString& text, const wxString& title) override;
    void SetProgressMode(bool measurable) override;
    void RefreshLocations(const std::vector<Protocol::FileTransfer::SFileLocation>& locations) override;
    Progress::EProgressAnswer OnFeatureProgress(const FileManager::SQueueProgress& progress) override;

private:
    SServices m_services;
};

} // namespace Orsk::ProtocolManager
