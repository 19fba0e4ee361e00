#pragma once

#include <wx/string.h>

#include "orsk/filestream/result.h"

namespace Orsk::FileStream {

// What every file stream has: its path and its result. The result stands at "Internal
// error" until a derived stream has opened its file.
class CUlvoFileStreamBase {
public:
    enum EStreamType : int { STREAM_RAW = 0, STREAM_MBIN = 1, STREAM_USP = 2 };

    explicit CUlvoFileStreamBase(const wxString& path);
    virtual ~CUlvoFileStreamBase() = default;

    virtual int GetStreamType() const = 0;
    EResult GetResult() const { return m_result; }
    const wxString& GetPath() const { return m_path; }

protected:
    void SetResult(EResult result) { m_result = result; }

private:
    wxString m_path;
    EResult m_result = FS_INTERNAL_ERROR;
};

} // namespace Orsk::FileStream
