#pragma once

#include <memory>

#include "orsk/protocol/ui/iuifinish.h"
#include "orsk/uimanager/icommand.h"

namespace Orsk::Port {
class CTimeoutHandler;
}
namespace Orsk::Protocol::UI {
class CUIProtocol;
}
namespace Tavik::Port {
class CPortBase;
}

namespace Orsk::UIManager {

class ICallback;

// The instrument's display for one session: counts the begin/end brackets it opened,
// keeps the display's width from the info answer, drops texts that do not fit, sends only
// progress values that changed, and closes an open bracket at shutdown without waiting.
// GUI thread only.
class CUIManager : public Protocol::UI::IUIFinish, public ICommand {
public:
    explicit CUIManager(Tavik::Port::CPortBase* port);
    ~CUIManager() override;

    // Where the answers go; set right after construction.
    void SetListener(ICallback* listener) { m_listener = listener; }
    // The next progress value is sent even when it equals the last one.
    void ResetProgress() { m_lastProgress = -1; }

    int GetWidth() const { return m_width; }
    int GetMode() const { return m_mode; }
    int GetNesting() const { return m_nesting; }
    // The display client's reply timer: tests fire it rather than wait for it.
    Port::CTimeoutHandler& GetReplyTimer();

    // ICommand
    ICommand::EResult QueryInfo() override;
    ICommand::EResult Begin() override;
    ICommand::EResult End() override;
    ICommand::EResult SetText(const wxString& text) override;
    ICommand::EResult SetProgress(int value) override;
    ICommand::EResult Shutdown() override;

    // IUIFinish
    void OnBeginFinished(int result) override;
    void OnEndFinished(int result) override;
    void OnInfoFinished(int result, unsigned count, const Tavik::Protocol::UI::SDisplayEntry* entries) override;

private:
    // The mode of a display on which the "Synchronizing" texts are cut to its width.
    static constexpr int kShortSyncMode = 1;
    static constexpr int kShortSyncWidth = 16;

    ICallback* m_listener = nullptr;
    std::unique_ptr<Protocol::UI::CUIProtocol> m_client;
    int m_lastProgress = -1;
    int m_nesting = 0;
    bool m_noAcknowledge = false;
    int m_width = 0;
    int m_mode = 0;
};

} // namespace Orsk::UIManager
