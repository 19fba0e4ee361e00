/*
 * Takes the file-permission overrides from the calling thread for the object's lifetime, so that
 * file modes bind even a privileged process. It must be destroyed on the thread that created it.
 */
#include "tests/orsk/usb/libusb/threadfilepermissions.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <linux/capability.h>

#include <gtest/gtest.h>

namespace Sorvel::Test {

namespace {

constexpr std::uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The calling thread's capabilities (the raw calls: the C library's would change every
// thread's).
bool Get(__user_cap_data_struct (&data)[2])
{
    // Pid 0 means the calling thread. Version 3 splits the capabilities over two 32-bit
    // structures, hence the array of two.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool Set(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

} // namespace

CThreadFilePermissions::CThreadFilePermissions()
{
    __user_cap_data_struct data[2]{};
    if (!Get(data)) {
        ADD_FAILURE() << "capget failed";
        return;
    }
    // Remembers just the overrides the thread really had, so the destructor adds no others.
    m_effective = data[0].effective & kOverrides;
    data[0].effective &= ~kOverrides;
    EXPECT_TRUE(Set(data)) << "capset failed";
}

CThreadFilePermissions::~CThreadFilePermissions()
{
    __user_cap_data_struct data[2]{};
    if (m_effective && Get(data)) {
        // The permitted set was left alone, which lets the thread raise these bits again.
        data[0].effective |= m_effective;
        EXPECT_TRUE(Set(data)) << "the capabilities did not come back";
    }
}

} // namespace Sorvel::Test
