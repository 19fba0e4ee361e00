#pragma once

class wxString;

namespace Orsk::FileManager::Util {

// The owner of a CRestore hears its status texts and the progress of sample conversions.
// GUI thread.
class IRestore {
public:
    virtual void OnRestoreMessage(const wxString& text) = 0;
    virtual void OnRestoreProgress(int percent) = 0;

protected:
    ~IRestore() = default;
};

} // namespace Orsk::FileManager::Util
