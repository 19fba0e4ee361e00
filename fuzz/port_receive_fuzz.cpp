// A received frame, as hostile as it gets, through the port's checks and every
// registered endpoint's message parsing. The first byte picks the mode: odd means "take
// the rest as it is", even means "mend the rest's length and CRC first", so that the
// message parsers behind the checks get fuzzed as hard as the checks themselves.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzzport.h"
#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/portusbbase.h"
#include "tavik/protocol/ctrl/ctrlbase.h"

namespace {

using Sorvel::Fuzz::CFuzzPort;

using namespace Tavik::Protocol::Ctrl;

class CCtrlSink : public CCtrlBase {
public:
    using CCtrlBase::CCtrlBase;
    void OnMessage(CReqSetSerial&) override {}
    void OnMessage(CQryVersionSpec&) override {}
    void OnMessage(CReqBoot&) override {}
    void OnMessage(CReqReboot&) override {}
    void OnMessage(CQryProtocol&) override {}
    void OnMessage(CQryVersion&) override {}
    void OnMessage(CAckSetSerial&) override {}
    void OnMessage(CRpyVersionSpec&) override {}
    void OnMessage(CRpyProtocol&) override {}
    void OnMessage(CRpyVersion&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFuzzPort port;
    static CCtrlSink ctrl(&port);
    static const bool registered = (port.RegisterProtocol(&ctrl), true);
    (void)registered;

    if (size == 0)
        return 0;
    const bool mend = (data[0] & 1) == 0;
    // An exactly sized copy, so that any read past the frame is caught.
    std::vector<uint8_t> frame(data + 1, data + size);
    if (mend && frame.size() >= Tavik::Port::CPortUSBBase::kMinFrameSize) {
        Tavik::CBitStreamO out(frame.data(), static_cast<uint32_t>(frame.size() * 8));
        out.SetBitPos(static_cast<uint32_t>(frame.size() - 2) * 8);
        port.WriteTrailer(&ctrl, out);
    }
    Tavik::CBitStreamI stream(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    port.Receive(stream);
    return 0;
}
