#include "tests/sim/instrumentscript.h"

#include <algorithm>

namespace Sorvel::Test {

CInstrumentScript::CInstrumentScript(Sim::SInstrumentProfile profile) : m_instrument(std::move(profile))
{
    m_computer.SetVersion(m_instrument.Profile().FileTransferVersion());
    m_instrument.SetOutput([this](const Bytes& frame) { m_out.push_back(frame); });
}

std::vector<Bytes> CInstrumentScript::Send(const Bytes& request)
{
    m_out.clear();
    m_instrument.Receive(request);
    return std::move(m_out);
}

void CInstrumentScript::Expect(const Bytes& request, const std::vector<Bytes>& replies, const char* step)
{
    const std::vector<Bytes> actual = Send(request);
    for (size_t i = 0; i < std::max(actual.size(), replies.size()); ++i) {
        if (i >= actual.size()) {
            ADD_FAILURE() << step << ": reply " << i << " missing; expected " << ToHex(replies[i]);
            return;
        }
        if (i >= replies.size()) {
            ADD_FAILURE() << step << ": unexpected reply " << i << ": " << ToHex(actual[i]);
            return;
        }
        const auto [a, e] = std::mismatch(actual[i].begin(), actual[i].end(), replies[i].begin(), replies[i].end());
        if (a != actual[i].end() || e != replies[i].end()) {
            ADD_FAILURE() << step << ": reply " << i << " differs at byte " << (a - actual[i].begin()) << "\n  got      "
                          << ToHex(actual[i]) << "\n  expected " << ToHex(replies[i]);
            return;
        }
    }
}

} // namespace Sorvel::Test
