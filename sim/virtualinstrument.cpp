#include "sim/virtualinstrument.h"

#include "sim/ctrlserver.h"
#include "sim/instrumentport.h"

namespace Sim {

SInstrumentProfile SInstrumentProfile::Generic(uint8_t fileTransferVersion)
{
    SInstrumentProfile profile;
    profile.slots[6] = {true, 1};
    profile.slots[7] = {true, 0};
    profile.slots[10] = {true, 3};
    profile.slots[12] = {true, fileTransferVersion};
    profile.slots[13] = {true, 0};
    return profile;
}

CVirtualInstrument::CVirtualInstrument(SInstrumentProfile profile)
    : m_profile(std::move(profile)), m_port(std::make_unique<CInstrumentPort>(m_profile.maxMessageSize))
{
    m_port->SetOutput([this](const Bytes& frame) { Emit(frame); });
    m_ctrl = std::make_unique<CCtrlServer>(m_port.get(), m_profile);
}

CVirtualInstrument::~CVirtualInstrument() = default;

void CVirtualInstrument::Receive(const Bytes& frame)
{
    m_log.push_back({FROM_COMPUTER, frame, 0});
    const size_t entry = m_log.size() - 1;
    const int32_t result = m_port->Receive(frame);
    m_log[entry].receiveResult = result;
}

void CVirtualInstrument::DropNextReply()
{
    InjectFault([](Bytes) { return std::vector<Bytes>{}; });
}

void CVirtualInstrument::CorruptNextReplyCrc()
{
    InjectFault([](Bytes frame) {
        frame.back() ^= 0xFF;
        return std::vector<Bytes>{frame};
    });
}

void CVirtualInstrument::TruncateNextReply(size_t length)
{
    InjectFault([length](Bytes frame) {
        frame.resize(std::min(length, frame.size()));
        return std::vector<Bytes>{frame};
    });
}

void CVirtualInstrument::AppendToNextReply(const Bytes& trailing)
{
    InjectFault([trailing](Bytes frame) {
        frame.insert(frame.end(), trailing.begin(), trailing.end());
        return std::vector<Bytes>{frame};
    });
}

void CVirtualInstrument::DuplicateNextReply()
{
    InjectFault([](Bytes frame) { return std::vector<Bytes>{frame, frame}; });
}

void CVirtualInstrument::HoldReplies() { m_holding = true; }

void CVirtualInstrument::ReleaseHeld()
{
    m_holding = false;
    std::vector<Bytes> held;
    held.swap(m_held);
    for (const Bytes& frame : held)
        SendRaw(frame);
}

void CVirtualInstrument::SendRaw(const Bytes& frame)
{
    m_log.push_back({TO_COMPUTER, frame, 0});
    if (m_output)
        m_output(frame);
}

void CVirtualInstrument::Emit(Bytes frame)
{
    std::vector<Bytes> frames{std::move(frame)};
    if (!m_faults.empty()) {
        frames = m_faults.front()(std::move(frames.front()));
        m_faults.pop_front();
    }
    for (Bytes& out : frames) {
        if (m_holding)
            m_held.push_back(std::move(out));
        else
            SendRaw(out);
    }
}

} // namespace Sim
