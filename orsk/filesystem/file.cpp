/*
 * Wraps a wxFileName and asks the disk anew on each call to Exists, GetSize or Remove, so answers
 * can change between calls.
 */
#include "orsk/filesystem/file.h"

#include "orsk/filesystem/filesystem.h"

namespace Orsk::FileSystem {

CFile::CFile(const wxString& path)
    : m_name(path)
{
}

bool CFile::Remove()
{
    return RemoveFile(GetFullPath());
}

bool CFile::Exists() const
{
    return FileExists(GetFullPath());
}

wxString CFile::GetExt() const
{
    return m_name.GetExt();
}

wxString CFile::GetName() const
{
    return m_name.GetName();
}

wxString CFile::GetFullName() const
{
    return m_name.GetFullName();
}

wxString CFile::GetFullPath() const
{
    return m_name.GetFullPath();
}

std::int64_t CFile::GetSize() const
{
    if (!Exists())
        return -1;
    // The file may vanish after the check above, so a failed size query also gives -1.
    const wxULongLong size = m_name.GetSize();
    return size == wxInvalidSize ? -1 : static_cast<std::int64_t>(size.GetValue());
}

} // namespace Orsk::FileSystem
