/*
 * Splits the text at its first blank line into a wrapped heading beside an icon and a read-only,
 * scrolling body with an OK button below. Everything is built in the constructor.
 */
#include "src/noticedialog.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "orsk/application/dpiscale.h"

using Orsk::DpiScale;
using Orsk::DpiScaleSize;

CNoticeDialog::CNoticeDialog(wxWindow* parent, const wxString& caption, const wxString& text)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // For "A\n\nB" the split is 1, so the heading is "A" and the body starts at 3 with "B".
    // Without a blank line the whole text is the heading and the body is empty.
    const int split = text.Find("\n\n");
    m_heading = split == wxNOT_FOUND ? text : text.Left(split);
    const wxString body = split == wxNOT_FOUND ? wxString() : text.Mid(split + 2);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmapBundle(wxART_INFORMATION, wxART_MESSAGE_BOX)),
             0, wxRIGHT, DpiScale(10));
    auto* heading = new wxStaticText(this, wxID_ANY, m_heading);
    heading->Wrap(DpiScale(520));
    top->Add(heading, 1, wxALIGN_CENTER_VERTICAL);

    // The given size, not the length of the text, decides how large the dialog is when fitted.
    m_body = new wxTextCtrl(this, wxID_ANY, body, wxDefaultPosition, DpiScaleSize(600, 400),
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    m_body->SetInsertionPoint(0);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, DpiScale(10));
    sizer->Add(m_body, 1, wxEXPAND | wxLEFT | wxRIGHT, DpiScale(10));
    sizer->Add(CreateSeparatedButtonSizer(wxOK), 0, wxEXPAND | wxALL, DpiScale(10));
    SetSizerAndFit(sizer);
    // Escape closes the box as OK does, as there is no Cancel button.
    SetEscapeId(wxID_OK);
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->SetFocus();
    // Comes last because centring needs the fitted size.
    CentreOnParent();
}
