#pragma once

#include <vector>

#include <wx/string.h>

#include "orsk/progress/progressanswer.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager {
struct SQueueProgress;
}

namespace Orsk::FileManager::Feature {

class CFeatureBase;

// How a feature reports to the session that runs it; every call names the reporting
// feature. GUI thread only.
class IFeature {
public:
    // The run starts: the session turns busy, then sends the file layer's notifications
    // to this feature.
    virtual void Begin(CFeatureBase* feature) = 0;
    // The run is over: the feature no longer receives the notifications. Whether the
    // session announced that it is ready again (false when the instrument has gone).
    virtual bool End(CFeatureBase* feature) = 0;
    virtual void SetStatusText(CFeatureBase* feature, const wxString& text) = 0;
    // A modal error box; nothing is shown when the text or the title is empty.
    virtual void ShowError(CFeatureBase* feature, const wxString& text, const wxString& title) = 0;
    // Cancel when the user asked to cancel.
    virtual Progress::EProgressAnswer Progress(CFeatureBase* feature, const SQueueProgress& progress) = 0;
    // Whether the running operation reports measurable progress.
    virtual void SetProgressMode(CFeatureBase* feature, bool measurable) = 0;
    // The views read these instrument locations again.
    virtual void RefreshLocations(CFeatureBase* feature,
                                  const std::vector<Protocol::FileTransfer::SFileLocation>& locations) = 0;

protected:
    ~IFeature() = default;
};

} // namespace Orsk::FileManager::Feature
