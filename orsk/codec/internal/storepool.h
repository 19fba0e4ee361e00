#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

namespace Orsk::Codec {

// Stores (vectors) that the coding of a stroke fills and empties, kept for the next stroke
// whichever thread codes it: a long stroke's frame lists are megabytes, and fresh pages for
// them are zeroed by the system on first touch, on the thread that touches them, which for
// the list that joins the pieces' frames is one thread while the others wait. A store taken
// is the taker's alone until it keeps it again. At most kKept stores are kept, the largest.
template <typename TStore>
class CStorePool {
public:
    static constexpr size_t kKept = 16;

    // The pool of this kind of store the process shares.
    static CStorePool& Shared()
    {
        static CStorePool pool;
        return pool;
    }

    // The kept store of the largest capacity, emptied; a new one when none is kept.
    TStore Take()
    {
        const std::lock_guard lock(m_mutex);
        if (m_kept.empty())
            return TStore();
        const auto largest = std::max_element(m_kept.begin(), m_kept.end(), [](const TStore& a, const TStore& b) {
            return a.capacity() < b.capacity();
        });
        TStore store = std::move(*largest);
        m_kept.erase(largest);
        store.clear();
        return store;
    }

    // Keeps the store for a later Take, unless kKept larger ones are kept already.
    void Keep(TStore&& store)
    {
        if (store.capacity() == 0)
            return;
        const std::lock_guard lock(m_mutex);
        m_kept.push_back(std::move(store));
        if (m_kept.size() > kKept) {
            const auto smallest = std::min_element(m_kept.begin(), m_kept.end(), [](const TStore& a, const TStore& b) {
                return a.capacity() < b.capacity();
            });
            m_kept.erase(smallest);
        }
    }

private:
    std::mutex m_mutex;
    std::vector<TStore> m_kept;
};

} // namespace Orsk::Codec
