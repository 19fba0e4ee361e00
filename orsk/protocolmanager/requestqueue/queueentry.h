#pragma once

#include <wx/string.h>

namespace Orsk::ProtocolManager {

// One request of the session's request queue: one call, and the texts that explain its
// refusal. Execute answers accepted when the call was accepted (and, for a synchronous
// entry, done); otherwise the entry has filled at least its message.
class CQueueEntry {
public:
    // How Execute went; the numbers stay as they are.
    enum EExecute : int {
        EXECUTE_ACCEPTED = 0,
        EXECUTE_REFUSED = 1,
    };
    static const char* ExecuteText(EExecute result);

    CQueueEntry() = default;
    CQueueEntry(const CQueueEntry&) = delete;
    CQueueEntry& operator=(const CQueueEntry&) = delete;
    virtual ~CQueueEntry() = default;

    virtual EExecute Execute() = 0;
    // True: nothing reports the completion later, the runner goes straight on. False: a
    // completion callback drains the runner again.
    virtual bool IsSynchronous() const = 0;

    const wxString& GetMessage() const { return m_message; }
    const wxString& GetTitle() const { return m_title; }
    const wxString& GetDetail() const { return m_detail; }

protected:
    void SetFailure(const wxString& message, const wxString& title = wxString(), const wxString& detail = wxString())
    {
        m_message = message;
        m_title = title;
        m_detail = detail;
    }

private:
    wxString m_message;
    wxString m_title;
    wxString m_detail;
};

} // namespace Orsk::ProtocolManager
