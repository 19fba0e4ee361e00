#include "orsk/filesystem/atomic/tempowner.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace Orsk::FileSystem {

namespace {

constexpr const char* kProgramPrefix = "sorvel-";

struct SProcessState {
    char state = '?';
    std::uint64_t start = 0;
};

// The state (field 3) and start time (field 22) of /proc/<pid>/stat; nothing when there is
// no such process. The name (field 2) is in parentheses and may hold blanks and parentheses
// itself, so the fields are counted from the last ')'.
std::optional<SProcessState> ReadProcessState(const std::string& statPath)
{
    std::ifstream file(statPath);
    if (!file)
        return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    SProcessState process;
    std::string skipped;
    fields >> process.state;
    for (int field = 4; field < 22; ++field)
        fields >> skipped;
    fields >> process.start;
    if (!fields)
        return std::nullopt;
    return process;
}

// Reads the decimal number that starts at text[at] and is followed by '-'; moves at past both.
template <typename T>
bool ReadNumber(const std::string& text, std::size_t& at, T& value)
{
    const char* begin = text.data() + at;
    const char* end = text.data() + text.size();
    if (begin == end || !std::isdigit(static_cast<unsigned char>(*begin)))
        return false;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop == end || *stop != '-')
        return false;
    at = static_cast<std::size_t>(stop - text.data()) + 1;
    return true;
}

} // namespace

CTempOwner CTempOwner::Self()
{
    const std::optional<SProcessState> self = ReadProcessState("/proc/self/stat");
    return CTempOwner(::getpid(), self ? self->start : 0);
}

std::optional<CTempOwner> CTempOwner::FromName(const std::string& name)
{
    std::size_t at = !name.empty() && name[0] == '.' ? 1 : 0;
    const std::string prefix(kProgramPrefix);
    if (name.compare(at, prefix.size(), prefix) != 0)
        return std::nullopt;
    at += prefix.size();
    pid_t pid = 0;
    std::uint64_t start = 0;
    if (!ReadNumber(name, at, pid) || !ReadNumber(name, at, start) || pid <= 0 || at >= name.size())
        return std::nullopt;
    return CTempOwner(pid, start);
}

std::string CTempOwner::Prefix(bool hidden) const
{
    return std::string(hidden ? "." : "") + kProgramPrefix + std::to_string(m_pid) + "-" + std::to_string(m_start) +
           "-";
}

bool CTempOwner::IsRunning() const
{
    const std::optional<SProcessState> process = ReadProcessState("/proc/" + std::to_string(m_pid) + "/stat");
    return process && process->start == m_start && process->state != 'Z' && process->state != 'X';
}

} // namespace Orsk::FileSystem
