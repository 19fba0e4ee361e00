/*
 * Turns the requests logged during one run into points at which a later run can be stopped.
 * TakeRequests appends the requests to a vector, StepsOf reduces that vector to numbered steps,
 * and ArmStop sets up the instrument for one of them. Steps are numbered from the start of the
 * vector, so the batches taken during a run belong in one vector, in order, before StepsOf sees
 * it.
 */
#include "tests/orsk/filemanager/feature/requeststeps.h"

#include <map>

#include "sim/displayserver.h"
#include "sim/fileserver.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbdevice.h"
#include "tavik/port/portusbbase.h"
#include "tavik/protocol/ui/uimessages.h"

namespace Sorvel::Test {

std::string Describe(const SRequestStep& step)
{
    return "slot " + std::to_string(step.request.first) + " code " + std::to_string(step.request.second) + " #" +
           std::to_string(step.nth);
}

void TakeRequests(Sim::CVirtualUSBDevice& device, std::vector<Request>& requests)
{
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        for (const Sim::CVirtualInstrument::SLogEntry& entry : instrument.Log()) {
            const Sim::Bytes& frame = entry.frame;
            if (entry.direction != Sim::CVirtualInstrument::FROM_COMPUTER ||
                frame.size() < Tavik::Port::CPortUSBBase::kHeaderSize)
                continue;
            // Reads four bytes, most significant first: 00 00 01 02 gives 258. It checks no bounds
            // itself and relies on the size test above.
            const auto u32 = [&](size_t at) {
                return static_cast<int32_t>(uint32_t{frame[at]} << 24 | uint32_t{frame[at + 1]} << 16 |
                                            uint32_t{frame[at + 2]} << 8 | frame[at + 3]);
            };
            const Request request{u32(4), u32(12)};
            const bool bracket = request.first == kDisplaySlot &&
                                 (request.second == Tavik::Protocol::UI::CODE_REQ_BEGIN ||
                                  request.second == Tavik::Protocol::UI::CODE_REQ_END);
            if (request.first == kTransferSlot || bracket)
                requests.push_back(request);
        }
        // Without this the next call would append the same requests again and shift every later
        // count.
        instrument.ClearLog();
    });
}

std::vector<SRequestStep> StepsOf(const std::vector<Request>& requests)
{
    std::map<Request, int> seen;
    std::vector<SRequestStep> steps;
    for (size_t i = 0; i < requests.size(); ++i) {
        // Counts over the whole run, not within one repeat: A A A B A gives A #1, A #3, B #1, A
        // #4.
        const int nth = ++seen[requests[i]];
        const bool first = i == 0 || requests[i - 1] != requests[i];
        const bool last = i + 1 == requests.size() || requests[i + 1] != requests[i];
        if (first || last)
            steps.push_back({requests[i], nth});
    }
    return steps;
}

void ArmStop(Sim::CVirtualInstrument& instrument, const SRequestStep& step, EStop stop,
             const std::shared_ptr<std::atomic<bool>>& cancel)
{
    const auto [slot, code] = step.request;
    switch (stop) {
    case STOP_UNPLUG: instrument.UnplugAtFrame(slot, code, step.nth); break;
    // An answer carries its request's code plus one. The frame passes unchanged, and the lambda
    // shares ownership of the flag, which may be set long after this call returns.
    case STOP_CANCEL:
        // The answer to the request goes out, and the user cancels at the next report.
        instrument.InjectFaultAt(
            slot, code + 1,
            [cancel](Sim::Bytes frame) {
                *cancel = true;
                return std::vector<Sim::Bytes>{std::move(frame)};
            },
            step.nth);
        break;
    case STOP_REFUSAL:
        if (slot == kDisplaySlot)
            instrument.Display()->AnswerStatus(code, static_cast<uint32_t>(kRefusal), step.nth);
        else
            instrument.FileServer()->AnswerStatus(code, kRefusal, step.nth);
        break;
    case STOP_KINDS: break;
    }
}

std::multiset<std::string> Beyond(const std::multiset<std::string>& more, const std::multiset<std::string>& less)
{
    std::multiset<std::string> beyond;
    // Visits each distinct name once: {a, a, a, b} against {a} leaves {a, a, b}.
    for (auto it = more.begin(); it != more.end(); it = more.upper_bound(*it))
        for (size_t n = less.count(*it); n < more.count(*it); ++n)
            beyond.insert(*it);
    return beyond;
}

} // namespace Sorvel::Test
