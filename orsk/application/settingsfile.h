#pragma once

#include <wx/fileconf.h>

namespace Orsk {

// The settings store: the toolkit's settings file, saved whole under a temporary name beside
// it, synced and renamed into place (FileSystem::CAtomicFileOutputStream), so that a crash
// while the settings are saved leaves the old file or the new one whole, and no temporary the
// start after a crash does not know of. Saved by Flush and when it goes, only when something
// was changed.
class CSettingsFile : public wxFileConfig {
public:
    CSettingsFile(const wxString& appName, const wxString& vendorName, const wxString& path);
    ~CSettingsFile() override;

    // Saves what was changed; false, with the file as it was, when it cannot be saved.
    bool Flush(bool currentOnly = false) override;

    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;
    bool DeleteGroup(const wxString& key) override;

protected:
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
#if wxUSE_BASE64
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buffer) override;
#endif

private:
    // Notes a change that went through; its outcome.
    bool Changed(bool done);

    wxString m_path;
    bool m_changed = false;
};

} // namespace Orsk
