/*
 * Keeps a record of folders made and files staged, so that they can be taken back. MakeFolders and
 * Stage add to the two lists, Commit walks the files forwards, and Undo walks both lists
 * backwards. Undo runs from a failed Commit or from the destructor of an extraction that was never
 * committed.
 */
#include "orsk/zip/extraction.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Orsk::Zip {

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

CExtraction::~CExtraction()
{
    if (!m_committed)
        Undo();
}

bool CExtraction::MakeFolders(const std::string& folder)
{
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty())
        return false;
    if (IsFolder(path))
        return true;
    // The search starts at 1 so that a leading slash gives no empty prefix: "/a/b" tries "/a",
    // then "/a/b", where slash is npos and substr takes the whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // A folder that already exists is used but not noted, so Undo will not try to remove it.
        if (::mkdir(prefix.c_str(), 0777) == 0)
            m_folders.push_back(prefix);
        else if (errno != EEXIST || !IsFolder(prefix))
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

FileSystem::CTemporaryFile* CExtraction::Stage(const std::string& target)
{
    SStaged staged;
    staged.target = target;
    staged.replaced = FileSystem::ResolveReplaceTarget(target);
    if (!staged.replaced.writable)
        return nullptr;
    staged.file = std::make_unique<FileSystem::CTemporaryFile>(target, ".tmp");
    if (!staged.file->IsOk())
        return nullptr;
    m_files.push_back(std::move(staged));
    // The pointer outlasts growth of m_files, because the vector moves only the unique_ptr.
    return m_files.back().file.get();
}

void CExtraction::DropLast()
{
    if (!m_files.empty())
        m_files.pop_back();
}

bool CExtraction::Commit()
{
    for (SStaged& staged : m_files) {
        if (!staged.file->Commit(staged.replaced.path, m_durable, &staged.replaced)) {
            Undo();
            return false;
        }
        staged.placed = true;
    }
    m_committed = true;
    return true;
}

void CExtraction::Undo()
{
    // Files go before folders, since rmdir removes only empty ones. Both lists end up empty, so
    // the destructor's second Undo after a failed Commit does nothing.
    for (auto staged = m_files.rbegin(); staged != m_files.rend(); ++staged) {
        if (staged->placed && !staged->replaced.exists)
            ::unlink(staged->replaced.path.c_str());
        staged->file.reset();
    }
    m_files.clear();
    // Children before parents; a folder someone else has put something in stays.
    for (auto folder = m_folders.rbegin(); folder != m_folders.rend(); ++folder)
        ::rmdir(folder->c_str());
    m_folders.clear();
}

} // namespace Orsk::Zip
