#pragma once

#include <array>
#include <cstdint>

namespace Orsk::FileManager::Feature {

// The progress of a run of several steps, each step taking a share of the whole in
// proportion to its weight. A run declares its steps first (Reset, then AddStep per step in
// order); the shares are fixed by the first Map, and steps added later count only after the
// next Reset.
class CProgressSteps {
public:
    static constexpr uint32_t kMaxSteps = 128;

    CProgressSteps() { Reset(); }

    void Reset();
    // False (nothing added) when the run already holds kMaxSteps steps.
    bool AddStep(uint32_t weight);
    // The run goes on with the next step.
    void NextStep() { ++m_current; }
    // The percent of the whole run at percent (0 to 100) of the current step. Past the last
    // step declared, the whole run is done: 100.
    double Map(double percent);

    uint32_t GetCount() const { return m_count; }
    uint32_t GetCurrent() const { return m_current; }

private:
    void Compute();

    uint32_t m_count = 0;
    uint32_t m_current = 0;
    std::array<uint32_t, kMaxSteps> m_weight{};
    std::array<double, kMaxSteps> m_start{};
    std::array<double, kMaxSteps> m_share{};
    // How many steps the shares were computed for; the shares hold once computed.
    uint32_t m_computedCount = 0;
    bool m_computed = false;
};

} // namespace Orsk::FileManager::Feature
