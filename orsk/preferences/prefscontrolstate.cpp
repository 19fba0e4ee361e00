/*
 * Compares a preferences record field by field with the values kept from the last call, and
 * reports which fields differ.
 */
#include "orsk/preferences/prefscontrolstate.h"

namespace Orsk::Preferences {

namespace {

template <typename T>
bool Take(T& remembered, const T& value, bool force)
{
    // Force matters for a first fill, when the record may equal the defaults of a new state.
    if (!force && remembered == value)
        return false;
    remembered = value;
    return true;
}

} // namespace

CPrefsControlState::SChanges CPrefsControlState::Update(const SFileCachePrefs& prefs, bool force)
{
    SChanges changes;
    changes.enabled = Take(m_enabled, prefs.enabled, force);
    changes.location = Take(m_location, prefs.location, force);
    changes.currentSize = Take(m_currentSizeMB, prefs.currentSizeMB, force);
    changes.maxSize = Take(m_maxSizeMB, prefs.maxSizeMB, force);
    return changes;
}

} // namespace Orsk::Preferences
