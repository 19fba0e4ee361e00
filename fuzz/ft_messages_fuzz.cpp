// Every file-transfer message, in every protocol version, parsed from hostile payloads. The
// first byte picks the endpoint's version (3 to 10) and the second the message code; the
// rest is the payload, framed with the right length and CRC so that it reaches the message
// parsers. Every message that parses is written again and read once more: the second
// writing must give the same frame as the first.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzzport.h"
#include "tavik/bitstreami.h"
#include "tavik/bitstreamo.h"
#include "tavik/port/portusbbase.h"
#include "tests/support/ftrecorder.h"

namespace {

using Sorvel::Fuzz::CFuzzPort;

// Receives a frame exactly as large as its bytes, so any read past it is caught.
void Receive(CFuzzPort& port, const std::vector<uint8_t>& frame)
{
    Tavik::CBitStreamI stream(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    port.Receive(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFuzzPort port;
    static Sorvel::Test::CFtRecorder endpoint(&port);
    static const bool registered = (port.RegisterProtocol(&endpoint), true);
    (void)registered;

    if (size < 2)
        return 0;
    const int32_t version = 3 + data[0] % 8;
    const int32_t code = data[1];
    endpoint.SetVersion(version);
    endpoint.m_rewritten.clear();

    std::vector<uint8_t> frame(16 + (size - 2) + 2);
    Tavik::CBitStreamO out(frame.data(), static_cast<uint32_t>(frame.size() * 8));
    out.WriteU32(0);
    out.WriteU32(static_cast<uint32_t>(endpoint.GetProtocolId()));
    out.WriteU32(static_cast<uint32_t>(version));
    out.WriteU32(static_cast<uint32_t>(code));
    out.WriteBlock(data + 2, static_cast<uint32_t>(size - 2));
    port.WriteTrailer(&endpoint, out);
    Receive(port, frame);
    if (endpoint.m_rewritten.empty())
        return 0;

    const std::vector<uint8_t> first = endpoint.m_rewritten.back();
    Receive(port, first);
    if (endpoint.m_rewritten.size() != 2 || endpoint.m_rewritten.back() != first)
        __builtin_trap();
    return 0;
}
