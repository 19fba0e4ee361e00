#include "orsk/protocolmanager/keepalive.h"

#include <utility>

namespace Orsk::ProtocolManager {

CKeepAlive::CCall::CCall(CKeepAlive& keepAlive) : m_keepAlive(keepAlive) { ++m_keepAlive.m_calls; }

// The last call to return leaves what was kept to the event loop, which runs it once the
// file layer's call below has returned as well.
CKeepAlive::CCall::~CCall()
{
    if (--m_keepAlive.m_calls == 0 && !m_keepAlive.m_kept.empty())
        m_keepAlive.m_deferred.CallAfter([keepAlive = &m_keepAlive] { keepAlive->DeleteKept(); });
}

void CKeepAlive::Release(std::shared_ptr<void> object)
{
    if (object && m_calls > 0)
        m_kept.push_back(std::move(object));
}

void CKeepAlive::DeleteKept()
{
    if (m_calls > 0)
        return;  // the end of that call comes back here
    // A file manager that goes may report once more on its way: nothing is kept anew then.
    const std::vector<std::shared_ptr<void>> kept = std::move(m_kept);
    m_kept.clear();
}

} // namespace Orsk::ProtocolManager
