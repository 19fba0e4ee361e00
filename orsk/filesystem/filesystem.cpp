#include "orsk/filesystem/filesystem.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/file.h>
#include <wx/filename.h>

#include "orsk/filesystem/atomicfileoutputstream.h"
#include "orsk/filesystem/dirtraverserdetailed.h"
#include "orsk/filesystem/nativepath.h"

namespace Orsk::FileSystem {

namespace {

bool IsFolder(const std::string& native)
{
    struct stat info {};
    return ::stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A copy that is complete at the target before it replaces what was there: the target's
// content (and so its mode and the file a link leads to), or the entry itself.
bool CopyInto(const wxString& from, const wxString& to, const std::function<bool()>& cancelled, bool durable,
              CAtomicFileOutputStream::EReplace replace)
{
    if (!FileExists(from))
        return false;
    wxDateTime modification;
    const bool hasTime = GetFileTimes(from, nullptr, &modification, nullptr);
    {
        wxFile source;
        if (!source.Open(from, wxFile::read))
            return false;
        CAtomicFileOutputStream target(to, replace);
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            if (cancelled && cancelled())
                return false;
            const ssize_t n = source.Read(buffer.data(), buffer.size());
            if (n < 0)
                return false;
            if (n == 0)
                break;
            target.Write(buffer.data(), static_cast<size_t>(n));
        }
        if (!target.Commit(durable))
            return false;
    }
    if (hasTime)
        SetFileTimes(to, modification, modification, modification);
    return true;
}

// A move across file systems: the copy is complete at the target before the source goes; it
// replaces a link at the target as a rename would.
bool CopyThenRemove(const wxString& from, const wxString& to)
{
    return CopyInto(from, to, {}, true, CAtomicFileOutputStream::REPLACE_ENTRY) && RemoveFile(from);
}

} // namespace

bool DirExists(const wxString& path)
{
    if (path.empty())
        return false;
    return wxDirExists(wxFileName::DirName(path).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR));
}

bool FileExists(const wxString& path)
{
    return !path.empty() && wxFileExists(path);
}

bool MakeDir(const wxString& path)
{
    std::string native = NativePath(path);
    if (native.empty())
        return false;
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    if (IsFolder(native))
        return true;

    // Every prefix that ends before a separator is a parent; a parent made meanwhile by
    // someone else (EEXIST) is fine as long as it is a folder.
    for (std::size_t slash = native.find('/', 1); ; slash = native.find('/', slash + 1)) {
        const std::string prefix = native.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0777) != 0 && (errno != EEXIST || !IsFolder(prefix)))
            return false;
        if (slash == std::string::npos)
            break;
    }
    return IsFolder(native);
}

bool RemoveDir(const wxString& path)
{
    const std::string native = NativePath(path);
    return !native.empty() && ::rmdir(native.c_str()) == 0;
}

bool RemoveFile(const wxString& path)
{
    const std::string native = NativePath(path);
    return !native.empty() && ::unlink(native.c_str()) == 0;
}

bool MoveFile(const wxString& from, const wxString& to)
{
    const std::string source = NativePath(from);
    const std::string target = NativePath(to);
    if (source.empty() || target.empty())
        return false;
    if (::rename(source.c_str(), target.c_str()) == 0)
        return true;
    return errno == EXDEV && CopyThenRemove(from, to);
}

bool CopyFile(const wxString& from, const wxString& to, const std::function<bool()>& cancelled,
              bool durable, CAtomicFileOutputStream::EReplace replace)
{
    return CopyInto(from, to, cancelled, durable, replace);
}

void ListDir(const wxString& path, wxArrayString& files, wxArrayString& folders)
{
    if (!DirExists(path))
        return;
    wxDir dir(path);
    if (!dir.IsOpened())
        return;
    wxDirTraverserDetailed traverser(files, folders);
    dir.Traverse(traverser, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN | wxDIR_NO_FOLLOW);
}

void SplitPath(const wxString& full, wxString* folder, wxString* name, wxString* extension)
{
    wxFileName::SplitPath(full, folder, name, extension, wxPATH_NATIVE);
}

} // namespace Orsk::FileSystem
