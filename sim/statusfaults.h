#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>

namespace Sim {

// Statuses a test wants the instrument to answer in place of doing a request: one each, for
// the next requests of a message code, in order. A status for the nth request lets the ones
// before it be done as usual.
class CStatusFaults {
public:
    void Add(int32_t code, int32_t status, int nth = 1)
    {
        std::deque<std::optional<int32_t>>& statuses = m_statuses[code];
        statuses.insert(statuses.end(), static_cast<size_t>(nth > 1 ? nth - 1 : 0), std::nullopt);
        statuses.push_back(status);
    }

    std::optional<int32_t> Take(int32_t code)
    {
        const auto found = m_statuses.find(code);
        if (found == m_statuses.end() || found->second.empty())
            return std::nullopt;
        const std::optional<int32_t> status = found->second.front();
        found->second.pop_front();
        return status;
    }

    // Whether a status added is still to be answered.
    bool Pending() const
    {
        for (const auto& [code, statuses] : m_statuses)
            if (!statuses.empty())
                return true;
        return false;
    }

private:
    std::map<int32_t, std::deque<std::optional<int32_t>>> m_statuses;
};

} // namespace Sim
