#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>

namespace Sim {

// Statuses a test wants the instrument to answer in place of doing a request: one each, for
// the next requests of a message code, in order.
class CStatusFaults {
public:
    void Add(int32_t code, int32_t status) { m_statuses[code].push_back(status); }

    std::optional<int32_t> Take(int32_t code)
    {
        const auto found = m_statuses.find(code);
        if (found == m_statuses.end() || found->second.empty())
            return std::nullopt;
        const int32_t status = found->second.front();
        found->second.pop_front();
        return status;
    }

private:
    std::map<int32_t, std::deque<int32_t>> m_statuses;
};

} // namespace Sim
