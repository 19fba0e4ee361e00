#include "orsk/filesystem/atomic/tempjournal.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "orsk/filesystem/atomic/tempowner.h"

namespace Orsk::FileSystem {

namespace {

constexpr const char* kJournalEnd = "journal";

bool MakeFolders(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The absolute form of a folder as given (the current folder for an empty one), without a
// separator at its end.
std::string Absolute(const std::string& folder)
{
    std::string absolute = folder;
    if (absolute.empty() || absolute[0] != '/') {
        char buffer[PATH_MAX];
        if (!::getcwd(buffer, sizeof buffer))
            return {};
        absolute = absolute.empty() ? std::string(buffer) : std::string(buffer) + "/" + absolute;
    }
    while (absolute.size() > 1 && absolute.back() == '/')
        absolute.pop_back();
    return absolute;
}

} // namespace

CTempJournal& CTempJournal::Get()
{
    static CTempJournal journal;
    return journal;
}

std::string CTempJournal::NameForSelf()
{
    return CTempOwner::Self().Prefix(false) + kJournalEnd;
}

bool CTempJournal::IsJournalName(const std::string& name)
{
    const std::string end(kJournalEnd);
    return CTempOwner::FromName(name) && name.size() > end.size() &&
           name.compare(name.size() - end.size(), end.size(), end) == 0;
}

bool CTempJournal::Open(const std::string& folder)
{
    std::lock_guard lock(m_mutex);
    m_noted.clear();
    m_folder.clear();
    if (folder.empty() || !MakeFolders(folder))
        return false;
    m_folder = folder;
    m_writer = ::getpid();
    return true;
}

void CTempJournal::Close()
{
    std::lock_guard lock(m_mutex);
    m_folder.clear();
    m_noted.clear();
}

void CTempJournal::Note(const std::string& folder)
{
    std::lock_guard lock(m_mutex);
    if (m_folder.empty())
        return;
    if (m_writer != ::getpid()) {
        m_writer = ::getpid();
        m_noted.clear();
    }
    const std::string absolute = Absolute(folder);
    if (absolute.empty() || m_noted.count(absolute))
        return;
    const std::string path = m_folder + "/" + NameForSelf();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string record = absolute + '\0';
    const bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    ::close(fd);
    if (written)
        m_noted.insert(absolute);
}

} // namespace Orsk::FileSystem
