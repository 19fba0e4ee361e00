#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Sim {
class CVirtualInstrument;
class CVirtualUSBDevice;
}

namespace Sorvel::Test {

constexpr int32_t kDisplaySlot = 1;
constexpr int32_t kTransferSlot = 12;
// The status the instrument refuses a request with.
constexpr int32_t kRefusal = 13;

// How a run is stopped at one of its requests: the cable pulled as the request goes out,
// the user's cancel at the next progress report after its answer, or the instrument
// refusing it.
enum EStop { STOP_UNPLUG, STOP_CANCEL, STOP_REFUSAL, STOP_KINDS };
inline constexpr const char* kStopNames[] = {"unplugged at", "cancelled after", "refused"};

// A request of the computer: protocol slot and message code.
using Request = std::pair<int32_t, int32_t>;

// One step of a run: the nth request of its slot and code since the run began.
struct SRequestStep {
    Request request;
    int nth;
};

std::string Describe(const SRequestStep& step);

// The requests of the run that the instrument's log holds, in order: every file-transfer
// request and the display's brackets. The log is emptied, so that a long run never
// overflows it.
void TakeRequests(Sim::CVirtualUSBDevice& device, std::vector<Request>& requests);

// The steps of a run that sent these requests: every request, and where one repeats back to
// back (the blocks of a file, the polls of an erase, the queries of a listing) the first and
// the last of the repeats.
std::vector<SRequestStep> StepsOf(const std::vector<Request>& requests);

// Has the instrument stop the next run at the step as the kind says; a cancel is asked for
// by setting the flag once the answer to the step's request goes out.
void ArmStop(Sim::CVirtualInstrument& instrument, const SRequestStep& step, EStop stop,
             const std::shared_ptr<std::atomic<bool>>& cancel);

// Of the files in more, those beyond what less holds, each as often as it is beyond.
std::multiset<std::string> Beyond(const std::multiset<std::string>& more, const std::multiset<std::string>& less);

} // namespace Sorvel::Test
