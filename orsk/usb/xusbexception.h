#pragma once

#include <exception>

#include "orsk/usb/result.h"

namespace Orsk::USB {

// Thrown by the USB manager's port operations when they fail; the stream and the port
// catch it.
class XUSBException : public std::exception {
public:
    explicit XUSBException(const SResult& result) : m_result(result) {}
    XUSBException(std::int32_t code, std::uint32_t systemError) : m_result{code, systemError} {}

    const SResult& GetResult() const { return m_result; }

private:
    SResult m_result;
};

} // namespace Orsk::USB
