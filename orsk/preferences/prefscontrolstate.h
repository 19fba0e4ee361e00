#pragma once

#include "orsk/preferences/filecacheprefs.h"

namespace Orsk::Preferences {

// The values last put into the preferences dialog's controls, so that an update touches
// only the controls whose value changed (a slider being dragged is not set again while
// the text beside it follows).
class CPrefsControlState {
public:
    // Which controls need their value set.
    struct SChanges {
        bool enabled = false;
        bool location = false;
        bool currentSize = false;
        bool maxSize = false;
    };

    // Remembers the record's values and says which differ from those remembered before;
    // with force, every one.
    SChanges Update(const SFileCachePrefs& prefs, bool force);

private:
    bool m_enabled = false;
    wxString m_location;
    int64_t m_currentSizeMB = 0;
    int64_t m_maxSizeMB = 0;
};

} // namespace Orsk::Preferences
