#include "orsk/protocolmanager/requestqueue/queueentry.h"

namespace Orsk::ProtocolManager {

const char* CQueueEntry::ExecuteText(EExecute result)
{
    switch (result) {
    case EXECUTE_ACCEPTED: return "Accepted";
    case EXECUTE_REFUSED: return "Refused";
    }
    // A number cast from outside the set still gets a text rather than a null pointer.
    return "Unknown result";
}

} // namespace Orsk::ProtocolManager
