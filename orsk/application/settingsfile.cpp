/*
 * Wraps the toolkit's settings file so that it is written only after a change. Each override
 * passes its call to wxFileConfig and hands the outcome to Changed, which sets the flag that Flush
 * tests and clears. A new kind of modifying call must go the same way, or its change may not be
 * saved.
 */
#include "orsk/application/settingsfile.h"

#include "orsk/filesystem/atomicfileoutputstream.h"

namespace Orsk {

CSettingsFile::CSettingsFile(const wxString& appName, const wxString& vendorName, const wxString& path)
    : wxFileConfig(appName, vendorName, path, wxEmptyString, wxCONFIG_USE_LOCAL_FILE), m_path(path)
{
    // The toolkit's own saving, when it goes, would write through a temporary of its own.
    DisableAutoSave();
}

// Runs while the wxFileConfig part is still alive, which Save needs.
CSettingsFile::~CSettingsFile() { Flush(); }

bool CSettingsFile::Flush(bool)
{
    if (!m_changed)
        return true;
    // Any failed step returns with the flag still set, so the next Flush tries again.
    FileSystem::CAtomicFileOutputStream out(m_path);
    if (!out.IsOk() || !Save(out, wxConvUTF8) || !out.Commit())
        return false;
    m_changed = false;
    return true;
}

bool CSettingsFile::Changed(bool done)
{
    // The flag is sticky: a write that succeeds followed by a delete that fails still leaves it
    // true.
    m_changed = m_changed || done;
    return done;
}

bool CSettingsFile::RenameEntry(const wxString& oldName, const wxString& newName)
{
    return Changed(wxFileConfig::RenameEntry(oldName, newName));
}

bool CSettingsFile::RenameGroup(const wxString& oldName, const wxString& newName)
{
    return Changed(wxFileConfig::RenameGroup(oldName, newName));
}

bool CSettingsFile::DeleteEntry(const wxString& key, bool deleteGroupIfEmpty)
{
    return Changed(wxFileConfig::DeleteEntry(key, deleteGroupIfEmpty));
}

bool CSettingsFile::DeleteGroup(const wxString& key) { return Changed(wxFileConfig::DeleteGroup(key)); }

bool CSettingsFile::DoWriteString(const wxString& key, const wxString& value)
{
    return Changed(wxFileConfig::DoWriteString(key, value));
}

bool CSettingsFile::DoWriteLong(const wxString& key, long value) { return Changed(wxFileConfig::DoWriteLong(key, value)); }

#if wxUSE_BASE64
bool CSettingsFile::DoWriteBinary(const wxString& key, const wxMemoryBuffer& buffer)
{
    return Changed(wxFileConfig::DoWriteBinary(key, buffer));
}
#endif

} // namespace Orsk
