#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "orsk/codec/strokeextent.h"

namespace Orsk::Codec {

// The stroke sections of a container by sample id. They are added in the order a walk over
// the container finds them and put in order of their ids once it is done: a file of
// thousands of strokes then allocates nothing for each, and each is found by a search over
// a few cache lines, where a node of a map apiece missed the cache on the way to it.
class CStrokeExtents {
public:
    using TEntry = std::pair<uint32_t, SStrokeExtent>;
    using const_iterator = std::vector<TEntry>::const_iterator;

    void Add(uint32_t id, const SStrokeExtent& extent) { m_entries.emplace_back(id, extent); }
    // Orders what was added by id; of the sections of one id, the one added first stays,
    // as a walk from the start would find it.
    void Order();
    // Once ordered: keeps the strokes of ids, which are in ascending order, repeats allowed.
    void KeepOnly(const std::vector<uint32_t>& ids);
    void clear() { m_entries.clear(); }

    // Once ordered.
    const_iterator find(uint32_t id) const;
    // Throws std::out_of_range for an id that has no stroke.
    const SStrokeExtent& at(uint32_t id) const;
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    size_t size() const { return m_entries.size(); }

private:
    std::vector<TEntry> m_entries;
};

} // namespace Orsk::Codec
