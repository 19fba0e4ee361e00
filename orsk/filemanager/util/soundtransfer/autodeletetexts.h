#pragma once

#include <wx/string.h>

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Util {

class CSuggestedFileList;

// "program bundle" → "Program Bundle", "pianos/samples" → "Pianos/Samples": every piece
// between "/" and " " starts upper case and goes on lower case.
wxString MakeTitleCase(const wxString& text);

// What the page that offers to remove sounds for space says, in its two forms: page 2 of
// the bundle download wizard, or the body of the dialog of the restore of missing sounds.
// Kept apart from the window so that the texts are tested without a display.
class CAutoDeleteTexts {
public:
    enum EForm : int { FORM_RESTORE = 0, FORM_WIZARD = 1 };
    enum EOption : int { OPTION_MANUAL = 1, OPTION_AUTOMATIC = 2 };

    // itemNoun names what is downloaded or restored ("program"), dependencyNouns what it
    // uses ("pianos/samples"); both are shown in title case.
    CAutoDeleteTexts(EForm form, const wxString& itemNoun, const wxString& dependencyNouns);

    wxString GetOptionLabel(EOption option) const;
    // The explanation above the list of needs.
    wxString GetExplanation() const;
    // One line per partition in need, "Samp lib: 3.5 MB", in partition order.
    wxString GetNeedList(ICommandEx& command, const CSuggestedFileList& list) const;
    // What the chosen option does.
    wxString GetOptionExplanation(EOption option) const;
    // Why nothing can be done automatically: the suggestions cannot free enough.
    wxString GetShortfall() const;
    // Whether the user may go on: enough can be freed, or (wizard) only the items are
    // downloaded.
    bool MayProceed(bool cannotFreeEnough, EOption option) const;

    const wxString& GetItemTitle() const { return m_itemTitle; }
    const wxString& GetDependencyTitle() const { return m_dependencyTitle; }

private:
    EForm m_form;
    wxString m_itemTitle;
    wxString m_dependencyTitle;
};

} // namespace Orsk::FileManager::Util
