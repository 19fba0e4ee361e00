/*
 * Fills the window's toolbar panel with buttons, separators and a logo, and shows or hides the
 * logo as the panel's width changes. The constructor does the building from kButtons, whose index
 * also picks the glyph, the separators and the button that SetToggle changes. Once everything is
 * laid out, each size event goes through OnSize to LogoFits, which measures from the last button's
 * place.
 */
#include "src/toolbar.h"

#include <algorithm>
#include <cmath>

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/xrc/xmlres.h>

#include "orsk/application/dpiscale.h"
#include "orsk/widget/toolbarbutton.h"
#include "resources/sorvellogo.h"
#include "resources/toolbarglyphs.h"

using Orsk::DpiScale;
using Orsk::DpiScaleSize;

// The order of the rows matters: moving one changes its glyph, its group and the index callers
// use. The first five rows are the ones the constructor sets to "off".
const std::array<CToolBar::SButton, 15> CToolBar::kButtons{{
    {10066, "Sound Library", "Sound Library", true},
    {10065, "Info", "Information", true},
    {10067, "Dual View", "Dual View", true},
    {10068, "Organize", "Organize", true},
    {10069, "Auto Select", "Auto Select", true},
    {10070, "Rename", "Rename", false},
    {10071, "Delete", "Delete", false},
    {10072, "Substitute", "Substitute", false},
    {10073, "Relink", "Relink", false},
    {10074, "Sound Up", "Upload Sound", false},
    {10075, "Down", "Download Sound", false},
    {10076, "Bundle Up", "Upload Bundle", false},
    {10077, "Down", "Download Bundle", false},
    {10078, "Backup", "Backup", false},
    {10079, "Restore", "Restore", false},
}};

static_assert(std::size(kToolBarGlyphs) == CToolBar::kButtons.size(), "one glyph per toolbar button");

namespace {

constexpr double kLogoWidth = 135.6499;
constexpr double kLogoHeight = 45.5958;

} // namespace

CToolBar::CToolBar(wxWindow* frame)
{
    m_panel = XRCCTRL(*frame, "ID_TOOLBAR", wxPanel);
    wxCHECK_RET(m_panel, "The window has no toolbar panel");
    // Clear(true) destroys the windows the old sizer holds, DestroyChildren those outside it;
    // SetSizer then deletes the old sizer itself.
    if (wxSizer* old = m_panel->GetSizer())
        old->Clear(true);
    m_panel->DestroyChildren();
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_panel->SetSizer(sizer);
    sizer->AddSpacer(DpiScale(5));

    for (size_t index = 0; index < kButtons.size(); ++index) {
        const SButton& entry = kButtons[index];
        auto* button = new Orsk::Widget::CToolBarButton(m_panel, entry.id, entry.caption, entry.label,
                                                        Orsk::Widget::MakeToolBarPictures(kToolBarGlyphs[index]));
        sizer->Add(button, 0);
        m_buttons.push_back(button);
        // Separators follow indices 2, 4, 8, 10 and 12, which gives groups of 3, 2, 4, 2, 2 and 2
        // buttons; the last group has none after it.
        if (std::find(kGroupEnds.begin(), kGroupEnds.end(), index) == kGroupEnds.end())
            continue;
        sizer->AddSpacer(DpiScale(8));
        auto* separator = new wxPanel(m_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "panel");
        separator->SetMinSize(DpiScaleSize(1, 50));
        separator->SetBackgroundColour(wxColour(191, 191, 191));
        separator->Disable();
        sizer->Add(separator, 0, wxALIGN_CENTER_VERTICAL);
        sizer->AddSpacer(DpiScale(8));
    }
    sizer->AddStretchSpacer(1);

    // Keeps the drawing's proportions at a height of 40: 40 * 135.6499 / 45.5958 is just over 119,
    // rounded up to 120, the width of the minimum size below.
    const wxSize logoSize(static_cast<int>(std::ceil(40 * kLogoWidth / kLogoHeight)), 40);
    m_logo = new wxStaticBitmap(m_panel, kLogoId, wxBitmapBundle::FromSVG(kSorvelLogoSvg, logoSize),
                                wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");
    m_logo->SetMinSize(DpiScaleSize(120, 40));
    sizer->Add(m_logo, 0, wxALIGN_CENTER_VERTICAL);
    sizer->AddSpacer(DpiScale(20));

    m_buttons[0]->Enable();
    // kGroupEnds[1] is 4, so this covers indices 0 to 4, the first two groups.
    for (size_t index = 0; index < kGroupEnds[1] + 1; ++index)
        SetToggle(index, false);

    // The layout's panel is 64 pixels high; the bar is as high as its buttons.
    m_panel->SetMinSize(wxSize(-1, m_buttons.front()->GetSize().GetHeight()));
    if (wxWindow* parent = m_panel->GetParent())
        parent->Layout();
    // The order counts: the parent gives the panel its width, Layout places the buttons, and only
    // then can the logo rule read where the last one ends. The size handler is bound last, so it
    // never measures unplaced buttons.
    m_panel->Layout();
    ApplyLogoRule(m_panel->GetSize().GetWidth());
    m_panel->Bind(wxEVT_SIZE, &CToolBar::OnSize, this);
}

CToolBar::~CToolBar()
{
    // The panel belongs to the window and may outlive this object; a later size event would then
    // call a dead handler. It is null if the constructor found no panel.
    if (m_panel)
        m_panel->Unbind(wxEVT_SIZE, &CToolBar::OnSize, this);
}

void CToolBar::SetToggle(size_t index, bool on)
{
    Orsk::Widget::CToolBarButton* button = m_buttons.at(index);
    button->SetToggled(on);
    // Built from the caption each time, so the endings don't pile up: "Dual View on" becomes "Dual
    // View off".
    button->SetLabel(button->GetCaption() + (on ? " on" : " off"));
    button->Refresh();
}

bool CToolBar::LogoFits(int panelWidth) const
{
    const wxWindow* last = m_buttons.back();
    const int end = last->GetPosition().x + last->GetSize().GetWidth();
    // At 100 % scaling, with the last button ending at 900 and a logo 120 wide, the panel must be
    // at least 1060 wide. Of the 40, 20 is the spacer after the logo.
    return panelWidth >= end + DpiScale(40) + m_logo->GetSize().GetWidth();
}

void CToolBar::ApplyLogoRule(int panelWidth) { m_logo->Show(LogoFits(panelWidth)); }

void CToolBar::OnSize(wxSizeEvent& event)
{
    ApplyLogoRule(event.GetSize().GetWidth());
    // Passes the event on, so that the panel still lays out its sizer.
    event.Skip();
}
