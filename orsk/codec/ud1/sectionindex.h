#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace Orsk::Codec::UD1 {

// Where one walk over a file's chain of sections found the first section with each tag.
// Sections behind the strokes, or missing, are then read without walking the chain again:
// in a file of thousands of strokes each such walk reads thousands of headers.
class CSectionIndex {
public:
    // Forgets the sections, and that the chain was walked.
    void Clear()
    {
        m_first.clear();
        m_walked = false;
    }
    // A walk has begun: a tag it does not add is one the file does not have.
    void MarkWalked() { m_walked = true; }
    bool IsWalked() const { return m_walked; }
    // Keeps the first header position added for each tag, as a walk from the start finds it.
    void Add(uint32_t tag, uint32_t headerAt) { m_first.emplace(tag, headerAt); }
    std::optional<uint32_t> Find(uint32_t tag) const
    {
        const auto found = m_first.find(tag);
        return found != m_first.end() ? std::optional<uint32_t>(found->second) : std::nullopt;
    }

private:
    std::map<uint32_t, uint32_t> m_first;
    bool m_walked = false;
};

} // namespace Orsk::Codec::UD1
