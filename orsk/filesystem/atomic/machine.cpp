#include "orsk/filesystem/atomic/machine.h"

#include <climits>
#include <fstream>
#include <unistd.h>

namespace Orsk::FileSystem {

namespace {

// The first line of a small system file; empty when there is none.
std::string FirstLine(const char* path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

SMachine Read()
{
    SMachine machine;
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        machine.host = host;
    machine.id = FirstLine("/etc/machine-id");
    if (machine.id.empty())
        machine.id = FirstLine("/var/lib/dbus/machine-id");
    machine.boot = FirstLine("/proc/sys/kernel/random/boot_id");
    return machine;
}

} // namespace

const SMachine& SMachine::Current()
{
    static const SMachine machine = Read();
    return machine;
}

} // namespace Orsk::FileSystem
