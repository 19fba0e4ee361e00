#pragma once

#include "orsk/product/scaps.h"
#include "sim/instrumentprofile.h"

namespace Sim::Demo {

// What the program learns of a virtual instrument of this profile when it connects: the
// capabilities by which it chooses its model of the unit.
Orsk::Product::SCaps CapsOf(const SInstrumentProfile& profile);

} // namespace Sim::Demo
