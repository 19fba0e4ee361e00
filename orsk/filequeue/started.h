#pragma once

namespace Orsk::FileManager::Queue {

// What starting a step did: the client's result for its request (0: sent, or no request was
// needed, or the failure is reported already) and the format ("...: %s") a refusal is
// reported in with the result's text.
struct SStarted {
    int result = 0;
    const char* refusal = "";
};

} // namespace Orsk::FileManager::Queue
