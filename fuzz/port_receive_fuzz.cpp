// A received frame, as hostile as it gets, through the port's checks, every protocol's
// message parsing and the clients waiting for their replies. The first byte picks the
// mode: odd means "take the rest as it is", even means "mend the rest's length and CRC
// first", so that the parsers behind the checks get fuzzed as hard as the checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/init.h>

#include "fuzz/fuzzport.h"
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


// Partition 0 opened, as the instrument would acknowledge it, so that every request that
// works on the open partition can be waiting.
void OpenPartition(CFuzzPort& port, CFileTransfer& client)
{
    client.Begin(0);
    Tavik::Protocol::FileTransfer::CAckBegin ack(&client);
    ack.m_status = 0;
    ack.m_partition = 0;
    std::vector<uint8_t> frame(64);
    Tavik::CBitStreamO out(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    frame.resize(ack.Write(out));
    Tavik::CBitStreamI in(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    port.Receive(in);
}

// The file-transfer request that waits for the fuzzed reply.
void StartRequest(CFileTransfer& client, unsigned choice, Sorvel::Test::CMemoryInput& input,
                  Sorvel::Test::CMemoryOutput& output, CFile& file)
{
    const SFileLocation at(0, 0, 0);
    switch (choice % 16) {
    case 0: client.QueryPartitionList(); break;
    case 1: client.QueryPartitionStateAndFileList(0); break;
    case 2: client.GetFileInfo(at); break;
    case 3: client.GetDependency(at); break;
    case 4: client.Download(file, input); break;
    case 5: client.Upload(at, file, output); break;
    case 6: client.EraseBlock(0, 4); break;
    case 7: client.EraseAll(0); break;
    case 8: client.Delete(at); break;
    case 9: client.Copy(at, {0, 1, 1}); break;
    case 10: client.Move(at, {0, 1, 1}); break;
    case 11: client.Swap(at, {0, 1, 1}); break;
    case 12: client.Rename(at, "Fuzz"); break;
    case 13: client.Convert(at); break;
    case 14: client.GetFocus(0); break;
    default: client.Reset(); break;
    }
}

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
    files.SetVersion(3 + (data[1] >> 5));
    Sorvel::Test::CMemoryInput input(std::vector<uint8_t>(100, 0x5A));
    Sorvel::Test::CMemoryOutput output;
    CFile file(SFileLocation(0, 0, 0));
    file.SetName("Fuzz");
    file.SetSize(100);
    port.NotifyConnected();
    OpenPartition(port, files);
    StartRequest(files, (data[1] >> 1) & 0x0F, input, output, file);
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
