#include "orsk/codec/internal/strokeextents.h"

#include <algorithm>
#include <stdexcept>

namespace Orsk::Codec {

namespace {

bool ById(const CStrokeExtents::TEntry& a, const CStrokeExtents::TEntry& b) { return a.first < b.first; }

} // namespace

void CStrokeExtents::Order()
{
    // The files this program writes hold their sections in the order of the ids, and for
    // them this is a check.
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), ById))
        std::stable_sort(m_entries.begin(), m_entries.end(), ById);
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end(),
                                [](const TEntry& a, const TEntry& b) { return a.first == b.first; }),
                    m_entries.end());
}

void CStrokeExtents::KeepOnly(const std::vector<uint32_t>& ids)
{
    // Both in order: one pass over each.
    auto wanted = ids.begin();
    size_t kept = 0;
    for (const TEntry& entry : m_entries) {
        while (wanted != ids.end() && *wanted < entry.first)
            ++wanted;
        if (wanted != ids.end() && *wanted == entry.first)
            m_entries[kept++] = entry;
    }
    m_entries.resize(kept);
}

CStrokeExtents::const_iterator CStrokeExtents::find(uint32_t id) const
{
    if (m_entries.empty())
        return m_entries.end();
    // Each sample is looked up twice as it is decoded, by ids that follow no pattern the
    // branch predictor could learn: the half is chosen by a conditional move, not a branch
    // that half of the steps would mispredict.
    const TEntry* first = m_entries.data();
    for (size_t count = m_entries.size(); count > 1;) {
        const size_t half = count / 2;
        first = first[half - 1].first < id ? first + half : first;
        count -= half;
    }
    first = first->first < id ? first + 1 : first;
    const auto found = m_entries.begin() + (first - m_entries.data());
    return found != m_entries.end() && found->first == id ? found : m_entries.end();
}

const SStrokeExtent& CStrokeExtents::at(uint32_t id) const
{
    const auto found = find(id);
    if (found == m_entries.end())
        throw std::out_of_range("no stroke of that sample");
    return found->second;
}

} // namespace Orsk::Codec
