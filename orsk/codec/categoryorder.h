#pragma once

#include "orsk/codec/scategory.h"

namespace Orsk::Codec {

// The order in which sound categories are offered to the user: 26 (category,
// sub-category) pairs, from Strings Ensemble to Undefined.
//
//     for (auto it = CCategoryOrder::Begin(); it != CCategoryOrder::End(); it.Next()) ...
class CCategoryOrder {
public:
    static constexpr unsigned kCount = 26;

    static constexpr CCategoryOrder Begin() { return CCategoryOrder(0); }
    static constexpr CCategoryOrder End() { return CCategoryOrder(kCount); }

    // The pair at the current position; Undefined (0, 0) at End.
    SCategory Get() const;
    unsigned GetPosition() const { return m_position; }
    void Next() { ++m_position; }

    constexpr bool operator!=(const CCategoryOrder& other) const
    {
        return m_position != other.m_position;
    }

private:
    constexpr explicit CCategoryOrder(unsigned position) : m_position(position) {}

    unsigned m_position;
};

} // namespace Orsk::Codec
