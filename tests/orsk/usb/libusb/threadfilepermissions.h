#pragma once

#include <cstdint>

namespace Sorvel::Test {

// While it lives, file permissions hold for the calling thread even when the tests run as
// root: the thread gives up the capabilities that override them (capabilities are per
// thread on Linux), and takes them back at the end.
class CThreadFilePermissions {
public:
    CThreadFilePermissions();
    ~CThreadFilePermissions();
    CThreadFilePermissions(const CThreadFilePermissions&) = delete;
    CThreadFilePermissions& operator=(const CThreadFilePermissions&) = delete;

private:
    std::uint32_t m_effective = 0;
};

} // namespace Sorvel::Test
