/*
 * Builds a message box from an SMsgLayout, which decides the icon, the buttons present, the focus
 * and the answers. The constructor creates the controls and fits the window; afterwards OnButton
 * or OnClose ends the modal loop with the layout's result. Button arrays are indexed by EButton
 * throughout, so labels, ids and pointers have to keep the same order.
 */
#include "orsk/widget/dlgmsg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "orsk/application/dpiscale.h"

namespace Orsk::Widget {

namespace {

// In the order of SMsgLayout::EButton. A button added there needs its label here, as a missing
// entry would be a null pointer.
constexpr std::array<const char*, SMsgLayout::BUTTON_COUNT> kLabels{"OK", "Yes", "No", "Cancel"};

} // namespace

wxIMPLEMENT_CLASS(CDlgMsg, wxDialog);

wxBEGIN_EVENT_TABLE(CDlgMsg, wxDialog)
    EVT_CLOSE(CDlgMsg::OnClose)
    EVT_BUTTON(SMsgLayout::kButtonIds[SMsgLayout::BUTTON_OK], CDlgMsg::OnButton)
    EVT_BUTTON(SMsgLayout::kButtonIds[SMsgLayout::BUTTON_YES], CDlgMsg::OnButton)
    EVT_BUTTON(SMsgLayout::kButtonIds[SMsgLayout::BUTTON_NO], CDlgMsg::OnButton)
    EVT_BUTTON(SMsgLayout::kButtonIds[SMsgLayout::BUTTON_CANCEL], CDlgMsg::OnButton)
wxEND_EVENT_TABLE()

CDlgMsg::CDlgMsg(wxWindow* parent, const wxString& message, const wxString& caption, long style)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
      m_layout(style),
      m_message(message)
{
    const int unit = DpiScale(10);
    const int textWidth = DpiScale(350);
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* messageRow = new wxBoxSizer(wxHORIZONTAL);
    main->Add(messageRow, 0);

    if (!m_layout.artId.empty()) {
        auto* icon = new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmapBundle(m_layout.artId, wxART_MESSAGE_BOX),
                                        wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
        messageRow->Add(icon, 0, wxLEFT | wxTOP | wxBOTTOM, 2 * unit);
    }
    auto* text = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    // Wrap puts line breaks into the control's label, so the height is measured only after it;
    // m_message keeps the text unbroken.
    text->Wrap(textWidth);
    // Wrapped at a fixed width, a long text makes the box taller, never wider.
    text->SetMinSize(wxSize(textWidth, text->GetBestSize().GetHeight()));
    messageRow->Add(text, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2 * unit);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    // Takes up the free width and pushes the buttons to the right edge, which works because the
    // row itself is added with wxEXPAND.
    buttonRow->AddStretchSpacer(1);
    main->Add(buttonRow, 0, wxEXPAND);
    for (int index = 0; index < SMsgLayout::BUTTON_COUNT; ++index) {
        // The pointer of an absent button stays null, which is what GetButton returns and
        // RelabelButton checks.
        if (!m_layout.present[index])
            continue;
        m_buttons[index] = new wxButton(this, SMsgLayout::kButtonIds[index], kLabels[index], wxDefaultPosition,
                                        wxDefaultSize, 0, wxDefaultValidator, "button");
        buttonRow->Add(m_buttons[index], 0, wxALL, unit);
    }
    SetAffirmativeId(SMsgLayout::kButtonIds[m_layout.affirmative]);
    // The Escape key acts as a click on this button, while closing the window is answered in
    // OnClose with closeResult.
    SetEscapeId(SMsgLayout::kButtonIds[m_layout.escape]);
    // Used without a check: the layout's focus has to be one of the buttons it marks as present.
    m_buttons[m_layout.focus]->SetFocus();

    SetSizerAndFit(main);
    // Centred after the fit, since the position depends on the final size.
    Centre(wxBOTH);
    Raise();
}

void CDlgMsg::RelabelButton(SMsgLayout::EButton button, const wxString& label)
{
    if (!m_buttons[button])
        return;
    m_buttons[button]->SetLabel(label);
    // A longer label widens its button and the box.
    m_buttons[button]->SetMinSize(wxDefaultSize);
    // The best size is cached; unless it is dropped, the width measured for the old label could
    // become the new minimum.
    m_buttons[button]->InvalidateBestSize();
    m_buttons[button]->SetMinSize(m_buttons[button]->GetBestSize());
    // Fit resizes the box to the new minimum, Layout places the controls in it, and Centre makes
    // up for the changed size.
    Fit();
    Layout();
    Centre(wxBOTH);
}

// Replaces the toolkit's handling, which would act as a click on the escape button. EndModal is
// valid only in a modal loop, so a box shown otherwise is just hidden; neither path destroys it,
// which stays with its owner.
void CDlgMsg::OnClose(wxCloseEvent&)
{
    if (IsModal())
        EndModal(m_layout.closeResult);
    else
        Hide();
}

// Finds the button's index from its window id and ends the dialog with the result for it. The
// event is not skipped, so the toolkit's own button handling does not run as well.
void CDlgMsg::OnButton(wxCommandEvent& event)
{
    for (int index = 0; index < SMsgLayout::BUTTON_COUNT; ++index)
        if (SMsgLayout::kButtonIds[index] == event.GetId())
            EndModal(SMsgLayout::ResultOf(static_cast<SMsgLayout::EButton>(index)));
}

} // namespace Orsk::Widget
