#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Orsk::Product {

// An ordered list that owns its elements. Elements are added as clones (T::Clone), so the
// caller keeps its own object; the list deletes its copies through T's virtual destructor.
template <class T>
class CListBase {
public:
    using Storage = std::vector<std::unique_ptr<T>>;

    CListBase() = default;
    CListBase(CListBase&&) noexcept = default;
    CListBase& operator=(CListBase&&) noexcept = default;
    virtual ~CListBase() = default;

    void Add(const T& element) { m_elements.push_back(element.Clone()); }

    // Puts a clone before the element at position (at the end when position is past it).
    void Insert(size_t position, const T& element)
    {
        const size_t at = position < m_elements.size() ? position : m_elements.size();
        m_elements.insert(m_elements.begin() + static_cast<std::ptrdiff_t>(at), element.Clone());
    }

    // Deletes the element at position; a position past the end changes nothing.
    void Remove(size_t position)
    {
        if (position < m_elements.size()) {
            m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(position));
        }
    }

    void Clear() { m_elements.clear(); }

    size_t Size() const { return m_elements.size(); }
    bool IsEmpty() const { return m_elements.empty(); }
    const T& At(size_t position) const { return *m_elements.at(position); }

    typename Storage::const_iterator begin() const { return m_elements.begin(); }
    typename Storage::const_iterator end() const { return m_elements.end(); }

private:
    Storage m_elements;
};

} // namespace Orsk::Product
