#pragma once

#include <cstdint>
#include <vector>

#include "sim/bytes.h"
#include "sim/storedfile.h"

namespace Sim::Demo {

// A program's or preset's data as a new one of its kind holds it, naming the sounds it
// plays (in the virtual instrument's dependency block). A kind whose layout the program
// knows gets a freshly built image of that layout; any other kind a short block of the
// same build: two unused bytes, the format number big-endian, then its settings. The
// version is the format number.
struct SDemoImage {
    Bytes data;
    uint32_t version = 0;
};
SDemoImage ProgramImage(uint32_t typeCode, uint32_t formatNumber, uint32_t seed,
                        const std::vector<Tavik::Protocol::FileTransfer::SDepSpec>& sounds);

} // namespace Sim::Demo
