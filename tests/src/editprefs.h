/*
 * Stands in for a user in the preferences dialog: when the dialog would open, the given edit
 * changes its record directly, bypassing the controls, and the given answer is returned. Values
 * the controls cannot produce can thus be tried.
 */
#pragma once

#include <functional>
#include <utility>

#include <wx/testing.h>

#include "orsk/preferences/dialog/dialogprefs.h"

namespace Sorvel::Test {

// The preferences dialog answered after an edit of its record.
class CEditPrefs : public wxExpectModalBase<Orsk::Preferences::CDialogPrefs> {
public:
    CEditPrefs(std::function<void(Orsk::Preferences::SFileCachePrefs&)> edit, int answer)
        : m_edit(std::move(edit)), m_answer(answer)
    {
    }

protected:
    int OnInvoked(Orsk::Preferences::CDialogPrefs* dialog) const override
    {
        m_edit(dialog->m_prefs);
        return m_answer;
    }

private:
    std::function<void(Orsk::Preferences::SFileCachePrefs&)> m_edit;
    int m_answer;
};

} // namespace Sorvel::Test
