#pragma once

#include <functional>
#include <memory>

namespace Orsk::USB {

class IUSBBackend;

using CUSBBackendMaker = std::function<std::unique_ptr<IUSBBackend>()>;

// The program says once, when it starts, which platform backend its USB factories use
// (real instruments, or the virtual instrument); the choice is made at run time.
void SetUSBBackendMaker(CUSBBackendMaker maker);
// A new backend from the maker set; without one there is nothing to talk to, which is a
// fault of the program's start-up (asserted) and answered with a backend that finds no
// device.
std::unique_ptr<IUSBBackend> MakeUSBBackend();

} // namespace Orsk::USB
