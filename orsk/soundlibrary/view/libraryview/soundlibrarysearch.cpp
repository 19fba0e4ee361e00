/*
 * Builds the title row in a horizontal sizer and turns edits of the search field into one delayed
 * rebuild call. A text change restarts the delay, and the callback then has to fetch the text
 * through GetText, since it gets no argument. The destructor unbinds the handlers and stops the
 * delay, so neither can reach this object afterwards.
 */
#include "orsk/soundlibrary/view/libraryview/soundlibrarysearch.h"

#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/generic/stattextg.h>

#include "orsk/application/dpiscale.h"
#include "orsk/soundlibrary/view/libraryview/soundlibraryicons.h"
#include "orsk/widget/lightanddarkbitmap.h"

namespace Orsk::SoundLibrary::View {

CSoundLibrarySearch::CSoundLibrarySearch(wxWindow* parent, wxWindowID searchId, std::function<void()> rebuild)
    : m_delayedRebuild(std::move(rebuild)), m_row(new wxBoxSizer(wxHORIZONTAL))
{
    auto* icon = new Widget::CLightAndDarkBitmap(parent, SoundLibraryIcon(ICON_SOUND_LIB, wxSize(20, 20)),
                                                 SoundLibraryIcon(ICON_SOUND_LIB, wxSize(20, 20), wxColour(0xbf, 0xbf, 0xbf)));
    m_row->Add(icon, 0, wxALIGN_CENTER_VERTICAL);
    m_row->AddSpacer(DpiScale(5));
    auto* title = new wxGenericStaticText(parent, wxID_ANY, "Sound Library", wxDefaultPosition, wxDefaultSize, 0,
                                          "staticText");
    wxFont font = title->GetFont();
    // The fractional size keeps the exact result: 9 points become 10.8, which a whole number could
    // not hold.
    font.SetFractionalPointSize(font.GetFractionalPointSize() * 1.2);
    font.MakeBold();
    title->SetFont(font);
    m_row->Add(title, 0, wxALIGN_CENTER_VERTICAL);
    // The stretching space pushes the search field to the right edge of the row.
    m_row->AddStretchSpacer(100);
    m_search = new wxSearchCtrl(parent, searchId, wxEmptyString, wxDefaultPosition, DpiScaleSize(150, -1), 0,
                                wxDefaultValidator, "searchCtrl");
    m_search->ShowCancelButton(true);
    m_search->Bind(wxEVT_KEY_DOWN, &CSoundLibrarySearch::OnKeyDown, this);
    m_search->Bind(wxEVT_TEXT, &CSoundLibrarySearch::OnText, this);
    m_row->Add(m_search, 0, wxALIGN_CENTER_VERTICAL);
}

CSoundLibrarySearch::~CSoundLibrarySearch()
{
    // The field outlives the row's part by a moment: the pane's window destroys it after.
    m_search->Unbind(wxEVT_KEY_DOWN, &CSoundLibrarySearch::OnKeyDown, this);
    m_search->Unbind(wxEVT_TEXT, &CSoundLibrarySearch::OnText, this);
    m_delayedRebuild.Stop();
}

wxString CSoundLibrarySearch::GetText() const
{
    return m_search->GetValue();
}

void CSoundLibrarySearch::OnText(wxCommandEvent&)
{
    // Keys typed at 0, 100 and 200 ms lead to one rebuild, at about 450 ms.
    m_delayedRebuild.Start(kSearchDelayMs, wxTIMER_ONE_SHOT);
}

void CSoundLibrarySearch::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE) {
        // SetValue sends a text event, so clearing takes the same delayed path through OnText.
        m_search->SetValue(wxEmptyString);
        return;
    }
    // Without Skip the field would not receive the key, and nothing could be typed.
    event.Skip();
}

} // namespace Orsk::SoundLibrary::View
