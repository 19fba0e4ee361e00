/*
 * Keeps a file per process that lists the temporaries it has under way, so that those left behind
 * can be found later. Open sets the folder and creates the file, Record and Forget write to it
 * under a mutex, and Read turns such a file back into the paths still outstanding. Records end in
 * NUL, and the first four describe layout and machine. The state belongs to the process that
 * opened the file; a forked child starts its own at its first Record.
 */
#include "orsk/filesystem/atomic/tempjournal.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "orsk/filesystem/atomic/tempowner.h"

namespace Orsk::FileSystem {

namespace {

constexpr const char* kJournalEnd = "journal";
constexpr const char* kLayout = "sorvel-temporaries 1";
constexpr const char* kHost = "host=";
constexpr const char* kMachineId = "machine=";
constexpr const char* kBoot = "boot=";
// The first character of a path record, with the path right behind it: "+/tmp/a" adds a path,
// "-/tmp/a" takes it away.
constexpr char kRecorded = '+';
constexpr char kForgotten = '-';

bool MakeFolders(const std::string& folder)
{
    // Works from the top down: "/a/b" makes "/a" and then "/a/b". The search starts at 1 to pass
    // over the leading slash.
    for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST also comes back when something other than a folder has the name, so the outcome is
    // checked.
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The absolute form of a path as given, without a separator at its end.
std::string Absolute(const std::string& path)
{
    // Only the text is changed; links and ".." stay. Forget therefore finds a path only when it is
    // spelled as it was for Record and, if relative, the working folder is the same.
    std::string absolute = path;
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

bool WriteWhole(int fd, const std::string& text)
{
    // A short write counts as failure and is not continued.
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::string Header()
{
    const SMachine& machine = SMachine::Current();
    std::string header;
    for (const std::string& record : {std::string(kLayout), kHost + machine.host, kMachineId + machine.id,
                                      kBoot + machine.boot})
        header += record + '\0';
    return header;
}

// The text after key when record begins with it.
bool Value(const std::string& record, const char* key, std::string& value)
{
    const std::string start(key);
    if (record.compare(0, start.size(), start) != 0)
        return false;
    value = record.substr(start.size());
    return true;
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
    // Close locks the same mutex, so it must be done before the lock is taken here.
    Close();
    std::lock_guard lock(m_mutex);
    if (folder.empty() || !MakeFolders(folder))
        return false;
    m_folder = Absolute(folder);
    // When this fails m_folder stays set, so the next Record tries again to create the file.
    return Reach();
}

void CTempJournal::Close()
{
    std::lock_guard lock(m_mutex);
    // A forked child's copy of its parent's file is the parent's to close.
    if (m_fd >= 0 && m_writer == ::getpid()) {
        ::close(m_fd);
        // A journal with paths still in it is left on disk for a later Read.
        if (m_recorded.empty())
            ::unlink((m_folder + "/" + NameForSelf()).c_str());
    }
    m_fd = -1;
    m_folder.clear();
    m_recorded.clear();
}

bool CTempJournal::Reach()
{
    // Callers hold the mutex and have set m_folder. After a fork the pid differs, so the child
    // lets go of the inherited descriptor and of the parent's paths and opens a file itself.
    if (m_fd >= 0 && m_writer == ::getpid())
        return true;
    m_fd = -1;
    m_recorded.clear();
    m_writer = ::getpid();
    const std::string path = m_folder + "/" + NameForSelf();
    // O_TRUNC clears what an earlier file of this name held. O_APPEND matters once Forget has
    // shortened the file: the next record lands at the new end, not at the old offset with a gap
    // before it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string header = Header();
    if (!WriteWhole(fd, header)) {
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    m_fd = fd;
    m_headerSize = static_cast<off_t>(header.size());
    return true;
}

void CTempJournal::Append(char kind, const std::string& path)
{
    WriteWhole(m_fd, kind + path + '\0');
}

void CTempJournal::Record(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    if (m_folder.empty())
        return;
    const std::string absolute = Absolute(path);
    // Reach may clear m_recorded, so the insertion must come after it. A path already in the set
    // is not written twice.
    if (absolute.empty() || !Reach() || !m_recorded.insert(absolute).second)
        return;
    Append(kRecorded, absolute);
}

void CTempJournal::Forget(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    // A child without a journal of its own must not write into its parent's.
    if (m_folder.empty() || m_writer != ::getpid() || m_fd < 0)
        return;
    const std::string absolute = Absolute(path);
    if (m_recorded.erase(absolute) == 0)
        return;
    // A journal that holds nothing starts again from its header, so that a long run's
    // journal stays as small as what it has under way.
    if (m_recorded.empty() && ::ftruncate(m_fd, m_headerSize) == 0)
        return;
    // Also reached when the truncation failed, so that the last path is still marked as forgotten.
    Append(kForgotten, absolute);
}

CTempJournal::SContents CTempJournal::Read(const std::string& path)
{
    // A file that cannot be opened yields empty text, hence no records, and is treated like one
    // with a bad header.
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> records;
    std::size_t begin = 0;
    // A record cut short by a crash has no NUL at its end and is left out.
    for (std::size_t end = text.find('\0'); end != std::string::npos; end = text.find('\0', begin)) {
        records.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    SContents contents;
    if (records.size() < 4 || records[0] != kLayout || !Value(records[1], kHost, contents.machine.host) ||
        !Value(records[2], kMachineId, contents.machine.id) || !Value(records[3], kBoot, contents.machine.boot))
        return contents;
    contents.readable = true;
    // Replays the records in order: "+/a", "+/b", "-/a" leaves only "/b".
    for (std::size_t i = 4; i < records.size(); ++i) {
        const std::string& record = records[i];
        // Recorded paths are absolute, so a record without a slash after its first character is
        // passed over.
        if (record.size() < 2 || record[1] != '/')
            continue;
        const std::string recorded = record.substr(1);
        if (record[0] == kRecorded)
            contents.paths.push_back(recorded);
        else if (record[0] == kForgotten)
            std::erase(contents.paths, recorded);
    }
    return contents;
}

} // namespace Orsk::FileSystem
