#pragma once

#include <wx/string.h>

namespace Orsk::FileSystem {

// A new, uniquely named work folder under the system temporary folder, created atomically
// (nobody else can have made or replaced it), its name beginning with its owner's prefix
// (CTempOwner) and ending in a random part. Its path is in the CTempJournal from before it is
// made until it is removed, so that the start after a crash removes it when this process has
// gone. IsOk
// tells whether that succeeded; when it did not, the path is empty and nothing may be written.
class CTempFolder {
public:
    enum EMode {
        Mode_RemoveWithOwner = 0,  // removed with all its contents by the destructor
        Mode_KeepUntilExit = 1,    // removed when the application exits
    };

    explicit CTempFolder(EMode mode);
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    virtual ~CTempFolder();

    bool IsOk() const { return !m_path.empty(); }
    const wxString& GetPath() const { return m_path; }

    // Empties the folder (making a new one when it has gone); 0 on success, 1 on failure.
    int Clear();
    // Replaces the path with a newly created unique folder; false (empty path) on failure.
    // The previous folder is not touched.
    bool MakeUniquePath();

    // Whether the path is one of the work folders the program makes under the temporary
    // folder, or lies inside one. Other folders there are the user's or other programs'.
    static bool Holds(const wxString& path);

private:
    EMode m_mode;
    wxString m_path;
};

} // namespace Orsk::FileSystem
