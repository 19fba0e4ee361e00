#pragma once

#include <wx/string.h>

#include "orsk/thread/threadbase.h"

namespace Orsk::FileManager {

// The worker that copies a cached file onto its target. It touches nothing of the cache:
// it gets two paths and answers 0 (copied) or 1 (failed or stopped). The target is replaced
// only by a complete copy; a failed or stopped copy leaves it as it was. The target is a work
// file of this program: whatever is at its name (a link too) is replaced, never written
// through.
class CCopyThread : public Thread::CThreadBase {
public:
    CCopyThread(const wxString& source, const wxString& target);

protected:
    int DoWork() override;

private:
    const wxString m_source;
    const wxString m_target;
};

} // namespace Orsk::FileManager
