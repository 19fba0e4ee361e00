#pragma once

namespace Orsk::FileManager::View {

// The rows a file list shows as the target of a drag: a run of rows from the first, or none.
class CDropHighlight {
public:
    // A first row below 0 marks none.
    void Set(long first, long count);
    void Clear() { Set(-1, 0); }
    // -1 while none is marked.
    long GetFirst() const { return m_first; }
    long GetCount() const { return m_count; }
    bool Contains(long row) const { return m_first >= 0 && row >= m_first && row < m_first + m_count; }

private:
    long m_first = -1;
    long m_count = 0;
};

} // namespace Orsk::FileManager::View
