#pragma once

#include <wx/panel.h>

#include "orsk/filemanager/util/soundtransfer/autodeletetexts.h"
#include "orsk/filemanager/view/viewrecords/eicon.h"

class wxListBox;
class wxRadioButton;
class wxSizer;
class wxStaticBitmap;

namespace Orsk::Widget {
class CStaticText;
}

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Util {

class CSuggestedFileList;
class IAutoDelete;

// Explains how much space the sounds to come lack and offers to remove the suggested
// sounds or to go on by hand. Page 2 of the bundle download wizard, or the body of the
// restore's dialog. The list it describes belongs to its caller and may change; Recalculate
// shows it anew.
class CAutoDeletePage : public wxPanel {
public:
    enum EControl : int {
        ID_OPTION_MANUAL = wxID_HIGHEST + 101,
        ID_OPTION_AUTOMATIC,
        ID_EXPLANATION,
        ID_NEED_LIST,
        ID_OPTION_EXPLANATION,
        ID_DELETE_LIST,  // what the automatic option removes, with what uses it
    };

    CAutoDeletePage(CAutoDeleteTexts::EForm form, IAutoDelete* owner, wxWindow* parent, ICommandEx& command,
                    const CSuggestedFileList& list, const wxString& itemNoun, const wxString& dependencyNouns);

    // Shows the list's state; tells the owner whether enough can be freed. Nothing happens
    // while the list is empty.
    void Recalculate();
    // The wizard downloads the items alone, removing nothing.
    bool IsDownloadOnly() const;
    CAutoDeleteTexts::EOption GetOption() const;

private:
    void Build(const wxString& itemNoun);
    // Manual or automatic removal, the option's explanation and the files it would remove.
    wxSizer* BuildOptionsBox();
    void SetIcon(wxStaticBitmap* icon, View::EIcon index);
    // The suggested files, one a row: what goes is seen before it is agreed to.
    void FillDeleteList();

    CAutoDeleteTexts m_texts;
    CAutoDeleteTexts::EForm m_form;
    IAutoDelete* m_owner;
    ICommandEx& m_command;
    const CSuggestedFileList& m_list;
    int m_border;
    wxSize m_size;
    wxStaticBitmap* m_detailsIcon = nullptr;
    wxStaticBitmap* m_optionsIcon = nullptr;
    Widget::CStaticText* m_explanation = nullptr;
    Widget::CStaticText* m_needList = nullptr;
    Widget::CStaticText* m_optionExplanation = nullptr;
    wxRadioButton* m_manual = nullptr;
    wxRadioButton* m_automatic = nullptr;
    wxListBox* m_deleteList = nullptr;
};

} // namespace Orsk::FileManager::Util
