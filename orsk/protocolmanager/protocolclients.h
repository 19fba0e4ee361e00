#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>

#include "orsk/protocol/instrctrl/iinstrctrl.h"
#include "orsk/protocol/midix/imidix.h"
#include "orsk/uimanager/icallback.h"

namespace Orsk::Port {
class CPortUSB;
}
namespace Orsk::Protocol::InstrCtrl {
class CInstrCtrl;
}
namespace Orsk::Protocol::MIDIX {
class CMIDIX;
}
namespace Orsk::UIManager {
class CUIManager;
}
namespace Orsk::USB {
struct SPortDeviceInfo;
}

namespace Orsk::ProtocolManager {

class ICallback;

// The protocols a session speaks with the instrument: the versions each one must have,
// and the clients of the display, MIDIX and instrument control protocols, made for a
// connection once their versions passed and listened to while it lasts.
class CProtocolClients : public UIManager::ICallback,
                         public Protocol::MIDIX::IMIDIX,
                         public Protocol::InstrCtrl::IInstrCtrl {
public:
    // What the session speaks to the instrument (the session's option bits).
    enum EOption : int {
        OPTION_FILE_TRANSFER = 2,
        OPTION_DISPLAY = 4,
        OPTION_MIDIX = 8,
        OPTION_INSTRCTRL = 16,
    };

    // The port slots of the protocols the session checks.
    static constexpr int kSlotFileTransfer = 12;
    static constexpr int kSlotDisplay = 6;
    static constexpr int kSlotMIDIX = 13;
    static constexpr int kSlotInstrCtrl = 10;
    // The file-transfer versions the session speaks; the newest is the client's own.
    static constexpr int kMinFileTransferVersion = 3;
    static constexpr int kMaxFileTransferVersion = 10;
    // The versions of the optional protocols the session speaks.
    static constexpr int kDisplayVersion = 1;
    static constexpr int kMIDIXVersion = 0;
    static constexpr int kMinInstrCtrlVersion = 2;
    static constexpr int kMaxInstrCtrlVersion = 3;

    // What the clients' answers ask of the session: the running queue goes on, and whether
    // the connection is still synchronising.
    struct SSession {
        ProtocolManager::ICallback* callback = nullptr;
        std::function<void()> drainQueue;
        std::function<bool()> synchronising;
    };

    CProtocolClients(int options, SSession session);
    ~CProtocolClients() override;

    bool HasOption(int option) const { return (m_options & option) != 0; }
    // Checks the version of every protocol the options name. Each optional protocol that
    // passes gets its client on port; a file-transfer version that passes goes to
    // makeFileManager. False, after telling the main window what is missing, when any failed.
    bool Check(const USB::SPortDeviceInfo& device, Port::CPortUSB* port,
               const std::function<void(int version)>& makeFileManager);
    // Whether any client of the last connection still stands.
    bool Any() const { return m_display || m_midix || m_instrCtrl; }
    void Close();

    // Null while there is no client of the protocol.
    UIManager::CUIManager* Display() const { return m_display.get(); }
    Protocol::MIDIX::CMIDIX* MIDIX() const { return m_midix.get(); }
    Protocol::InstrCtrl::CInstrCtrl* InstrCtrl() const { return m_instrCtrl.get(); }

    // UIManager::ICallback
    void OnInfoDone(UIManager::ICallback::EStatus status, unsigned count,
                    const Tavik::Protocol::UI::SDisplayEntry* entries) override;
    void OnBeginDone(UIManager::ICallback::EStatus status) override;
    void OnEndDone(UIManager::ICallback::EStatus status) override;

    // IMIDIX
    void OnUpstreamEnabled(int status) override;
    void OnMIDIXEvent(Protocol::MIDIX::CMIDIXEvent& event) override;

    // IInstrCtrl
    void OnInstrCtrlResult(int code, const wxString& text) override;
    void OnStroke(Protocol::InstrCtrl::CStrokeEvent& event) override;

private:
    // Each adds to the report what the instrument lacks: false when it lacks anything.
    bool CheckFileTransfer(const USB::SPortDeviceInfo& device, wxString& report,
                           const std::function<void(int version)>& makeFileManager);
    bool CheckDisplay(const USB::SPortDeviceInfo& device, Port::CPortUSB* port, wxString& report);
    bool CheckMIDIX(const USB::SPortDeviceInfo& device, Port::CPortUSB* port, wxString& report);
    bool CheckInstrCtrl(const USB::SPortDeviceInfo& device, Port::CPortUSB* port, wxString& report);

    int m_options;
    SSession m_session;
    std::unique_ptr<UIManager::CUIManager> m_display;
    std::unique_ptr<Protocol::MIDIX::CMIDIX> m_midix;
    std::unique_ptr<Protocol::InstrCtrl::CInstrCtrl> m_instrCtrl;
};

} // namespace Orsk::ProtocolManager
