/*
 * Stores the path; the result keeps its failing initial value until set.
 */
#include "orsk/filestream/ulvofilestreambase.h"

namespace Orsk::FileStream {

CUlvoFileStreamBase::CUlvoFileStreamBase(const wxString& path) : m_path(path) {}

} // namespace Orsk::FileStream
