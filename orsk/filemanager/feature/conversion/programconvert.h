#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/featurekinds.h"

namespace Orsk::Prompt {
class IPrompt;
}

namespace Orsk::FileManager::Feature {

// Has the instrument convert its programs of an older format itself: after a
// synchronisation the programs below their model's conversion version are put to the
// instrument's convert command inside a snapshot, which is released only when the user
// agrees to go on with programs whose sounds are missing. No program data passes through
// the computer. GUI thread only.
class CProgramConvert : public CProgramConvertFeature {
public:
    enum EState : int {
        STATE_IDLE = 0,
        STATE_SYNC = 1,
        STATE_CONVERTING = 2,
        STATE_CONVERTED = 3,   // every requested program has reported
        STATE_CANCELLED = 4,
        STATE_CHECKING = 5,    // the instrument is listed again for the end check
    };

    // Up to this many converted programs are re-read one by one; more, and the views read
    // their partitions whole.
    static constexpr size_t kMaxRefreshedLocations = 19;

    CProgramConvert(ICommandEx* manager, IFeature* handler, Prompt::IPrompt& prompt);

    // CProgramConvertFeature
    EConvertResult Convert(const std::vector<uint32_t>& partitions) override;
    EState GetState() const { return m_state; }

    // ICallback
    void OnStateChanged(int partition, ICallback::EState state, const wxString& text) override;
    void OnOperationStarted(int partition, EFileOperation operation, const wxString& text) override;
    Progress::EProgressAnswer OnProgress(int partition, EFileOperation operation,
                                         const SQueueProgress& progress) override;
    void OnOperationDone(const SProgressInfo& info) override;

    // CFeatureBase
    void OnReady() override;
    void Finish(const wxString& text) override;

private:
    void Run();
    // Both end the run once: the state is idle afterwards and a second call does nothing.
    void Done(const wxString& text);
    void Fail(const wxString& text);
    void Clear();

    Prompt::IPrompt& m_prompt;
    EState m_state = STATE_IDLE;
    int m_pending = 0;
    wxString m_failure;  // the first failed conversion's text
    std::vector<Protocol::FileTransfer::SFileLocation> m_converted;
    std::vector<uint32_t> m_partitions;
    // Each converted program keeps its place and name and plays what it played.
    std::optional<EndCheck::CExpectedEnd> m_end;
};

} // namespace Orsk::FileManager::Feature
