/*
 * Builds the usage and notice controls once, in the constructor, and afterwards only changes their
 * contents and visibility. The compact flag picks the display class and the direction of both
 * sizers, and goes along when usage texts are made. Usage and notice are updated independently of
 * each other. No update method lays the strip out, so after a change of text or visibility the
 * caller has to.
 */
#include "orsk/filemanager/view/fileview/partitionstrip.h"

#include <tuple>

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "orsk/application/dpiscale.h"
#include "orsk/art/art.h"
#include "orsk/filemanager/view/filelistmodel/partitionusage.h"
#include "orsk/filemanager/view/usageview/usagebar.h"
#include "orsk/filemanager/view/usageview/usagecircle.h"

namespace Orsk::FileManager::View {

// The controls must exist before they are arranged: Arrange hands the pointers that MakeControls
// stores straight to the sizers.
CPartitionStrip::CPartitionStrip(bool compact, wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME, "panel"), m_compact(compact)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    MakeControls();
    Arrange();
}

// Each control is a child of the strip, so wxWidgets destroys it with the strip; the raw pointers
// are not to be deleted.
void CPartitionStrip::MakeControls()
{
    // The sample text only stands in until the first ShowUsage or ResetUsage replaces it.
    m_usageText = new wxStaticText(this, kUsageTextId, "XXX.XX MB used, XXX.XX MB free.");
    if (m_compact)
        m_usageDisplay = new CUsageCircle(this, kUsageDisplayId, wxDefaultPosition, DpiScaleSize(29, 29), wxTAB_TRAVERSAL);
    else
        m_usageDisplay = new CUsageBar(this, kUsageDisplayId, wxDefaultPosition, DpiScaleSize(350, 8), wxTAB_TRAVERSAL);
    m_tipIcon = new wxStaticBitmap(this, wxID_ANY, Art::GetBitmap16(Art::GetInstance(), ICON_TIP));
    m_warningIcon = new wxStaticBitmap(this, wxID_ANY, Art::GetBitmap16(Art::GetInstance(), ICON_WARNING));
    // A sizer leaves no room for a hidden window, so the icons, notice and buttons take up nothing
    // until ShowNotice shows them.
    m_tipIcon->Hide();
    m_warningIcon->Hide();
    m_noticeText = new wxStaticText(this, wxID_ANY, wxString());
    m_noticeText->Hide();
    // Button 2 is made before button 1 because the Tab key follows the order of creation, and
    // Arrange also places button 2 first.
    m_button2 = new wxButton(this, kButton2Id, "Button 2", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    m_button1 = new wxButton(this, kButton1Id, "Button 1", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    m_button1->Hide();
    m_button2->Hide();
}

void CPartitionStrip::Arrange()
{
    auto* content = new wxBoxSizer(m_compact ? wxHORIZONTAL : wxVERTICAL);
    content->AddSpacer(DpiScale(10));
    if (m_compact) {
        content->Add(m_usageDisplay, 0, wxALIGN_CENTER);
        content->AddSpacer(DpiScale(5));
        content->Add(m_usageText, 0, wxALIGN_CENTER | wxALL, DpiScale(5));
    } else {
        content->Add(m_usageText, 0, wxBOTTOM, 2);
        content->Add(m_usageDisplay, 0);
    }
    content->AddSpacer(3 * DpiScale(5));
    content->Add(m_tipIcon, 0, wxALIGN_CENTER | wxLEFT, 2 * DpiScale(5));
    content->Add(m_warningIcon, 0, wxALIGN_CENTER | wxLEFT, 2 * DpiScale(5));
    // Beside the usage the notice stands level with it; below the bar it takes the width.
    const int noticePlace = m_compact ? static_cast<int>(wxALIGN_CENTER_VERTICAL) : static_cast<int>(wxEXPAND);
    // The notice is the one item with a proportion, so it takes the spare length and pushes the
    // buttons to the far end. While it is hidden nothing stretches, and what is shown packs
    // together at the start.
    content->Add(m_noticeText, 1, noticePlace | wxLEFT, 2 * DpiScale(5));
    content->Add(m_button2, 0, wxALIGN_CENTER | wxLEFT, 2 * DpiScale(5));
    content->Add(m_button1, 0, wxALIGN_CENTER | wxLEFT, 2 * DpiScale(5));
    content->AddSpacer(3 * DpiScale(5));
    content->AddSpacer(DpiScale(10));
    // The outer sizer runs across the inner one, so that its spacers pad the two sides the
    // content's own end spacers do not reach. In compact form the content pads left and right and
    // the outer sizer top and bottom; otherwise it is the reverse.
    auto* outer = new wxBoxSizer(m_compact ? wxVERTICAL : wxHORIZONTAL);
    outer->AddSpacer(DpiScale(10));
    outer->Add(content, 1, wxEXPAND);
    outer->AddSpacer(DpiScale(10));
    SetSizer(outer);
}

// Label, shares and tooltip are taken from one SPartitionUsage, so they describe the same moment.
// The display takes its shares in the order free, deleted, used.
void CPartitionStrip::ShowUsage(const Protocol::FileTransfer::SPartitionInfo& info, size_t files)
{
    const SPartitionUsage usage = SPartitionUsage::Make(info, files, m_compact);
    m_usageText->SetLabel(usage.label);
    m_usageDisplay->SetValues(usage.freePercent, usage.deletedPercent, usage.usedPercent);
    m_usageDisplay->SetToolTip(usage.tooltip);
}

void CPartitionStrip::ResetUsage(const Protocol::FileTransfer::SPartitionInfo& info, const wxString& tip)
{
    const SPartitionUsage usage = SPartitionUsage::Reset(info, m_compact);
    m_usageText->SetLabel(usage.label);
    // All shares are zero, the free one too, since none is known. Only the label still comes from
    // the info; the tooltip is the caller's.
    m_usageDisplay->SetValues(0, 0, 0);
    m_usageDisplay->SetToolTip(tip);
}

void CPartitionStrip::ShowNotice(const SPartitionState& state)
{
    // The kind holds one value, so at most one icon is visible. The buttons do not depend on it: a
    // state of NOTICE_NONE with showButton1 set still shows button 1.
    m_tipIcon->Show(state.kind == SPartitionState::NOTICE_INFORMATION);
    m_warningIcon->Show(state.kind == SPartitionState::NOTICE_WARNING);
    m_tipIcon->SetToolTip(state.text);
    m_warningIcon->SetToolTip(state.text);
    m_noticeText->SetLabel(state.text);
    m_noticeText->SetToolTip(state.text);
    m_noticeText->Show(state.kind != SPartitionState::NOTICE_NONE);
    // A new label costs the toolkit a measure of the button, about a millisecond; every page is
    // told its notice once it is listed, most of them none with the buttons hidden. A hidden
    // button takes its label when it is shown.
    for (auto [button, label, shown] : {std::tuple{m_button1, &state.button1Label, state.showButton1},
                                        std::tuple{m_button2, &state.button2Label, state.showButton2}}) {
        if (shown && button->GetLabel() != *label)
            button->SetLabel(*label);
        // Shown only after its label is set, so a button that was hidden with an old label never
        // appears with it.
        button->Show(shown);
    }
}

void CPartitionStrip::EnableContents(bool enable)
{
    // The element type is spelled out because the pointers are of different classes, from which a
    // bare braced list could not deduce one.
    for (wxWindow* window : std::initializer_list<wxWindow*>{m_usageText, m_noticeText, m_button1, m_button2, m_tipIcon,
                                                             m_warningIcon})
        window->Enable(enable);
}

} // namespace Orsk::FileManager::View
