#include "orsk/filemanager/localfileptr.h"

#include "orsk/filemanager/localfile.h"

namespace Orsk::FileManager {

CLocalFilePtr::CLocalFilePtr() : CLocalFilePtr(CLocalFile::Empty()) {}

CLocalFilePtr::CLocalFilePtr(const CLocalFilePtr& other) : m_file(other.m_file)
{
    m_file->AddReference();
}

CLocalFilePtr& CLocalFilePtr::operator=(const CLocalFilePtr& other)
{
    // Counting the new file first makes assigning a handle to itself harmless.
    other.m_file->AddReference();
    m_file->Release();
    m_file = other.m_file;
    return *this;
}

CLocalFilePtr::~CLocalFilePtr()
{
    m_file->Release();
}

bool CLocalFilePtr::IsShared() const
{
    return m_file->m_refCount.load() > 1;
}

} // namespace Orsk::FileManager
