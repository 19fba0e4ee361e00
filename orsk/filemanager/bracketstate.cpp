/*
 * Keeps the begin count from falling below zero and clears the left-open flag whenever that count
 * reaches zero.
 */
#include "orsk/filemanager/bracketstate.h"

#include <algorithm>

namespace Orsk::FileManager {

void CBracketState::LeaveOpen()
{
    if (m_beginCount <= 0)
        return;
    m_beginCount = 0;
    m_leftOpen = true;
}

void CBracketState::BracketEnded()
{
    m_beginCount = std::max(m_beginCount - 1, 0);
    if (m_beginCount == 0)
        m_leftOpen = false;
}

} // namespace Orsk::FileManager
