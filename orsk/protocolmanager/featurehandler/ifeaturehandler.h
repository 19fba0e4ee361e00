#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/progress/progressanswer.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
struct SQueueProgress;
}

namespace Orsk::ProtocolManager {

// What the feature handler passes on to the session of the features' reports; the flag
// names the reporting feature's kind (CFeatureHandler::EFeature).
class IFeatureHandler {
public:
    // A feature run starts: the session turns busy.
    virtual void OnFeatureStarting(int flag) = 0;
    // A feature run ended: while the instrument is connected the session announces that
    // it is ready and ends the busy state; whether it did.
    virtual bool OnFeatureReady(int flag) = 0;
    virtual void ShowStatus(const wxString& text) = 0;
    virtual void ShowError(const wxString& text, const wxString& title) = 0;
    virtual void SetProgressMode(bool measurable) = 0;
    virtual void RefreshLocations(const std::vector<Protocol::FileTransfer::SFileLocation>& locations) = 0;
    // Cancel when the user asked to cancel.
    virtual Progress::EProgressAnswer OnFeatureProgress(const FileManager::SQueueProgress& progress) = 0;
    virtual ~IFeatureHandler() = default;
};

} // namespace Orsk::ProtocolManager
