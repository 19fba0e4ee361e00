#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "orsk/codec/internal/hugepages.h"
#include "orsk/codec/smpstream.h"

namespace Orsk::Codec {

// A sample stream held in memory. Storage is allocated as values arrive and grows
// geometrically, so that the decoded streams of a whole sample set cost what their values
// need and no more.
class CSmpStreamMemory : public CSmpStream {
public:
    // Indexes from a file never make the stream grow past this (1 GiB of values); a larger
    // one throws std::length_error.
    static constexpr uint32_t kMaxValues = 1u << 28;

    uint32_t GetCursor() const override { return m_cursor; }
    void SetCursor(uint32_t cursor) override { m_cursor = cursor; }
    int32_t* At(uint32_t i) override;
    void Push(int32_t value) override;
    uint32_t GetSize() const override { return uint32_t(m_values.size()); }
    void Append(const int32_t* src, uint32_t n) override;
    void WriteAt(uint32_t pos, const int32_t* src, uint32_t n) override;
    uint32_t ReadAt(int32_t* dst, uint32_t n, uint32_t pos) const override;
    uint32_t Read(int32_t* dst, uint32_t n) override;
    const int32_t* GetValues() const override { return m_values.data(); }

    // Value i without growing; null when the stream does not hold it.
    int32_t* Ptr(uint32_t i) { return i < m_values.size() ? &m_values[i] : nullptr; }

    // Appends n values (0 until written) in one step and returns the first of them, for a
    // writer that knows how many come. Throws std::length_error past kMaxValues.
    int32_t* Grow(uint32_t n);

    // Room for n values up front, for a caller that knows how many will come.
    void Reserve(uint32_t n);
    size_t GetCapacity() const { return m_values.capacity(); }

private:
    // Grows to size values; the new ones are 0 unless the caller writes them itself.
    void GrowTo(uint64_t size, bool zero = true);

    // Values are not zeroed when the vector grows: Grow's caller writes them all, and
    // GrowTo zeroes what nobody wrote. A large store is backed by huge pages, whose first
    // touch costs a fraction of the ordinary pages'.
    template <typename T>
    struct SUninitialised : std::allocator<T> {
        template <typename U>
        struct rebind {
            using other = SUninitialised<U>;
        };
        SUninitialised() = default;
        template <typename U>
        SUninitialised(const SUninitialised<U>&) noexcept
        {
        }
        T* allocate(size_t n)
        {
            T* block = std::allocator<T>::allocate(n);
            AdviseHugePages(block, n * sizeof(T));
            return block;
        }
        template <typename U>
        void construct(U* p) noexcept
        {
            ::new (static_cast<void*>(p)) U;
        }
        template <typename U, typename... Args>
        void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };

    std::vector<int32_t, SUninitialised<int32_t>> m_values;
    uint32_t m_cursor = 0;
};

} // namespace Orsk::Codec
