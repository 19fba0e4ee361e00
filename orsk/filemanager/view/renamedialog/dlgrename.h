#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include "orsk/filemanager/view/rename/idlgrename.h"

class wxBoxSizer;
class wxChoice;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

namespace Orsk::FileManager::View {

// The modal dialog in which the user gives an instrument file a new name and, for
// partitions with categories, a category. A name with a letter the instrument cannot show,
// longer than the partition's longest, or, with the unique-name flag, another file's, is
// refused with the reason shown. The dialog changes nothing: the caller reads the new name (and category) after
// wxID_OK and records it.
class CDlgRename : public wxDialog {
public:
    // The caller's settings; the dialog keeps a pointer, so they outlive it.
    struct SOptions {
        SOptions(IDlgRename* lookup, int flags, int maxLength) : m_lookup(lookup), m_flags(flags), m_maxLength(maxLength)
        {
        }
        IDlgRename* m_lookup;
        int m_flags;  // ERenameFlag bits
        int m_maxLength;
        // With the category flag: the category ids and their names, in the same order.
        const std::vector<int>* m_categoryIds = nullptr;
        const wxArrayString* m_categoryNames = nullptr;
    };

    // The dialog the window resource names: no lookup, no flags, no location.
    CDlgRename();
    CDlgRename(const SOptions& options, const Protocol::FileTransfer::SFileLocation& location, const wxString& name,
               int category);

    // (GetName is the window's own name.) The file's own name while the field holds what it
    // opened with: a change of the category alone keeps the whole name ("Brass (live)").
    wxString GetNewName() const;
    // The chosen category; the file's current one when the choice has no selection.
    int GetCategory() const;
    // Whether the user changed the name field or the category. The field may start with less
    // than the file's name ("Grand (2)" shows "Grand"), so a dialog confirmed as it opened
    // must leave the file as it is.
    bool IsChanged() const;

    wxTextCtrl* GetNameField() const { return m_nameText; }
    wxChoice* GetCategoryChoice() const { return m_categoryChoice; }
    bool IsWarningShown() const;
    wxString GetWarningText() const;

private:
    void Build(const wxString& name);
    // The category label and choice under right, hidden where the name has no category.
    void BuildCategoryChoice(wxBoxSizer& right, int border);
    // The warning under the fields, hidden until a name needs one.
    wxBoxSizer* BuildWarning(int border);
    void OnNameChanged(wxCommandEvent& event);
    void CheckName();

    const SOptions* m_options;
    const Protocol::FileTransfer::SFileLocation* m_location;
    int m_category;
    wxString m_name;  // the file's, which the field may show only in part
    wxString m_initialText;
    wxTextCtrl* m_nameText = nullptr;
    wxChoice* m_categoryChoice = nullptr;
    wxStaticText* m_warnText = nullptr;
    wxStaticBitmap* m_warnIcon = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CDlgRename);
    wxDECLARE_EVENT_TABLE();
};

} // namespace Orsk::FileManager::View
