// A received frame, as hostile as it gets, through the port's checks, every protocol's
// message parsing and the clients waiting for their replies. The first byte picks the
// mode: odd means "take the rest as it is", even means "mend the rest's length and CRC
// first", so that the parsers behind the checks get fuzzed as hard as the checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/init.h>

#include "fuzz/fuzzport.h"
#include "fuzz/ftrequest.h"
#include "orsk/protocol/ctrl/ctrlprotocol.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/filetransfer.h"
#include "orsk/protocol/filetransfer/ifiletransfer.h"
#include "orsk/protocol/ctrl/ictrlprotocol.h"
#include "orsk/protocol/instrctrl/iinstrctrl.h"
#include "orsk/protocol/instrctrl/instrctrl.h"
#include "orsk/protocol/midix/imidix.h"
#include "orsk/protocol/midix/midix.h"
#include "orsk/protocol/ui/iuifinish.h"
#include "orsk/protocol/ui/uiprotocol.h"
#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/portusbbase.h"
#include "tests/support/nullfiletransferlistener.h"
#include "tests/support/memorystreams.h"

namespace {

using Sorvel::Fuzz::CFuzzPort;
using namespace Orsk::Protocol::FileTransfer;

class CListeners : public Orsk::Protocol::Ctrl::ICtrlProtocol,
                   public Orsk::Protocol::UI::IUIFinish,
                   public Orsk::Protocol::InstrCtrl::IInstrCtrl,
                   public Orsk::Protocol::MIDIX::IMIDIX {
public:
    void OnProtocolQueryCompleted(int) override {}
    void OnBeginFinished(int) override {}
    void OnEndFinished(int) override {}
    void OnInfoFinished(int, unsigned, const Tavik::Protocol::UI::SDisplayEntry*) override {}
    void OnInstrCtrlResult(int, const wxString&) override {}
    void OnStroke(Orsk::Protocol::InstrCtrl::CStrokeEvent&) override {}
    void OnUpstreamEnabled(int) override {}
    void OnMIDIXEvent(Orsk::Protocol::MIDIX::CMIDIXEvent&) override {}
};


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static wxInitializer initializer;
    if (size < 2)
        return 0;

    CFuzzPort port;
    CListeners listeners;
    Orsk::Protocol::Ctrl::CCtrlProtocol ctrl(&port, &listeners);
    Orsk::Protocol::UI::CUIProtocol ui(&port, &listeners);
    Orsk::Protocol::InstrCtrl::CInstrCtrl instrCtrl(&port, 2 + (data[1] & 1), &listeners);
    Orsk::Protocol::MIDIX::CMIDIX midix(&port, &listeners);
    Sorvel::Test::CNullFileTransferListener fileListener;
    CFileTransfer files(&port, &fileListener);
    // The second byte also picks the file-transfer version (3 to 10) and request.
    files.SetProtocolVersion(3 + (data[1] >> 5));
    Sorvel::Test::CMemoryInput input(std::vector<uint8_t>(100, 0x5A));
    Sorvel::Test::CMemoryOutput output;
    CFile file(SFileLocation(0, 0, 0));
    file.SetName("Fuzz");
    file.SetSize(100);
    port.NotifyConnected();
    Sorvel::Fuzz::OpenPartition(port, files);
    Sorvel::Fuzz::StartRequest(files, (data[1] >> 1) & 0x0F, input, output, file);
    // Every client waits for a reply, so replies reach their handlers' real work.
    ctrl.QueryProtocols();
    ui.QueryInfo();
    instrCtrl.SendStrokeEnable(true);
    midix.SendUpstreamEnable(true);

    const bool mend = (data[0] & 1) == 0;
    // An exactly sized copy, so that any read past the frame is caught.
    std::vector<uint8_t> frame(data + 2, data + size);
    if (mend && frame.size() >= Tavik::Port::CPortUSBBase::kMinFrameSize) {
        Tavik::CBitStreamO out(frame.data(), static_cast<uint32_t>(frame.size() * 8));
        out.SetBitPos(static_cast<uint32_t>(frame.size() - 2) * 8);
        port.WriteTrailer(&ctrl, out);
    }
    Tavik::CBitStreamI stream(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    port.Receive(stream);
    return 0;
}
