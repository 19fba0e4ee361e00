#include "orsk/prompt/box/wxprompt.h"

#include <memory>

#include <wx/dcscreen.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/utils.h>
#include <wx/msgdlg.h>

#include <wx/settings.h>

#include "orsk/prompt/wxstyle.h"
#include "orsk/widget/dlgmsg.h"
#include "orsk/widget/filedialog.h"

namespace Orsk::Prompt {

namespace {

// A chooser given no folder opens on the desktop's list of recent files, where a typed path
// is not taken: it starts in the user's home folder instead.
wxString StartFolder(const wxString& folder)
{
    if (!folder.empty() && wxDirExists(folder))
        return folder;
    return wxGetHomeDir();
}

} // namespace

EAnswer CWxPrompt::ShowMessage(const SMessage& message)
{
    const bool labelled = !message.yesLabel.empty() || !message.noLabel.empty();
    if (!labelled || (message.buttons != BUTTONS_YES_NO && message.buttons != BUTTONS_YES_NO_CANCEL)) {
        const int result = wxMessageBox(message.text, message.caption, ToMessageBoxStyle(message),
                                        m_parent);
        return FromMessageBoxResult(result, message);
    }
    // A question whose buttons carry the caller's words is the program's own box.
    Widget::CDlgMsg dialog(m_parent, message.text, message.caption, ToMessageBoxStyle(message));
    if (!message.yesLabel.empty())
        dialog.RelabelButton(Widget::SMsgLayout::BUTTON_YES, message.yesLabel);
    if (!message.noLabel.empty())
        dialog.RelabelButton(Widget::SMsgLayout::BUTTON_NO, message.noLabel);
    // The dialog answers with the identifiers of its buttons, not the message box's flags.
    int result = 0;
    switch (dialog.ShowModal()) {
    case wxID_YES: result = wxYES; break;
    case wxID_NO: result = wxNO; break;
    case wxID_CANCEL: result = wxCANCEL; break;
    default: break;
    }
    return FromMessageBoxResult(result, message);
}

bool CWxPrompt::ChooseFiles(const SFileChoice& choice, wxArrayString& paths)
{
    long style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (choice.mode == SFileChoice::CHOOSE_OPEN_MULTIPLE)
        style |= wxFD_MULTIPLE;
    else if (choice.mode == SFileChoice::CHOOSE_SAVE)
        style = choice.confirmOverwrite ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_SAVE;

    // One filter goes through the program's dialog, which completes a name typed for saving
    // with the filter's extension.
    std::unique_ptr<wxFileDialog> dialog;
    if (choice.filters.size() <= 1)
        dialog = std::make_unique<Widget::CFileDialog>(
            m_parent, choice.title, StartFolder(choice.folder), choice.fileName,
            choice.filters.empty() ? Widget::SFileFilter() : choice.filters.front(), style);
    else
        dialog = std::make_unique<wxFileDialog>(m_parent, choice.title, StartFolder(choice.folder), choice.fileName,
                                                ToWildcard(choice.filters), style);
    if (dialog->ShowModal() != wxID_OK)
        return false;
    wxArrayString chosen;
    if (choice.mode == SFileChoice::CHOOSE_OPEN_MULTIPLE)
        dialog->GetPaths(chosen);
    else
        chosen.Add(dialog->GetPath());
    if (chosen.empty() || chosen[0].empty())
        return false;
    paths = chosen;
    return true;
}

bool CWxPrompt::ChooseFolder(const SFolderChoice& choice, wxString& path)
{
    long style = wxDD_DEFAULT_STYLE;
    if (choice.mustExist)
        style |= wxDD_DIR_MUST_EXIST;
    wxDirDialog dialog(m_parent, choice.title, StartFolder(choice.folder), style);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath();
    return true;
}

int CWxPrompt::MeasureTextWidth(const wxString& text)
{
    wxScreenDC screen;
    screen.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    return screen.GetTextExtent(text).GetWidth();
}

} // namespace Orsk::Prompt
