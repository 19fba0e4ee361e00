#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "orsk/codec/hugepages.h"

namespace Orsk::Codec {

// An allocator for vectors of the codec's large buffers: their storage comes from
// AllocateLargeBlock (huge pages for a large one), and elements a resize adds are left
// uninitialised, for a writer that writes them all.
template <typename T>
struct SLargeBlockAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = SLargeBlockAllocator<U>;
    };
    SLargeBlockAllocator() = default;
    template <typename U>
    SLargeBlockAllocator(const SLargeBlockAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n) { return static_cast<T*>(AllocateLargeBlock(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { FreeLargeBlock(p, n * sizeof(T)); }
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

} // namespace Orsk::Codec
