#include "orsk/codec/categoryorder.h"

#include <array>

namespace Orsk::Codec {

namespace {

constexpr std::array<SCategory, CCategoryOrder::kCount> kOrder{{
    {9, 2},  // Strings Ensemble
    {9, 1},  // Strings Solo
    {12, 2}, // Brass Ensemble
    {12, 1}, // Brass Solo
    {18, 2}, // Wind Ensemble
    {18, 1}, // Wind Solo
    {13, 0}, // Orchestral
    {1, 0},  // Bass
    {5, 0},  // Guitar/Plucked
    {7, 1},  // Percussion Tuned
    {8, 0},  // Piano
    {6, 0},  // Organ
    {3, 0},  // Accordion/Harm
    {11, 0}, // Choir
    {9, 3},  // Strings Analog
    {16, 0}, // Mellotron
    {10, 4}, // Synth Classic
    {10, 1}, // Synth Pad
    {10, 7}, // Synth Lead
    {10, 3}, // Synth Bass
    {17, 0}, // Rhythmic
    {2, 0},  // Drums
    {4, 0},  // Effects
    {14, 0}, // Misc
    {15, 0}, // User
    {0, 0},  // Undefined
}};

} // namespace

SCategory CCategoryOrder::Get() const
{
    return m_position < kCount ? kOrder[m_position] : SCategory();
}

} // namespace Orsk::Codec
