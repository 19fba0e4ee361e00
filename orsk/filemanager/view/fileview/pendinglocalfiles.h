#pragma once

#include <wx/string.h>

#include <wx/arrstr.h>

#include "orsk/filemanager/localfilecollection.h"

namespace Orsk::FileManager::View {

// The files of the last drop of the computer's files that went to the instrument, kept so
// that what they lack can be restored once they have arrived there. Only the names recorded
// in the files are kept: an unpacked archive's folder need not outlive its downloads for
// them. One per process, shared by every librarian pane; GUI thread only.
class CPendingLocalFiles {
public:
    static CPendingLocalFiles& Get();

    // Forgets the files and clears both marks.
    void Clear();
    // Clear, then keeps the collection's files (a file that cannot be read has no name).
    void Replace(const CLocalFileCollection& files);
    // Forgets the first file whose recorded name is the name.
    void RemoveByName(const wxString& name);
    size_t Size() const { return m_names.size(); }
    // The instrument names of the files, in order.
    const wxArrayString& GetNames() const { return m_names; }

    bool IsRestoreOffered() const { return m_restoreOffered; }
    void SetRestoreOffered(bool offered) { m_restoreOffered = offered; }
    bool IsRestoreWithoutAsking() const { return m_restoreWithoutAsking; }
    void SetRestoreWithoutAsking(bool without) { m_restoreWithoutAsking = without; }

private:
    CPendingLocalFiles() = default;

    // Offered until the first drop: nothing is restored before anything was dropped.
    bool m_restoreOffered = true;
    bool m_restoreWithoutAsking = false;
    wxArrayString m_names;
};

} // namespace Orsk::FileManager::View
