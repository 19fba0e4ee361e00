#pragma once

#include <array>
#include <vector>

#include <wx/string.h>

namespace Orsk::Widget {
class CToolBarButton;
}
class wxPanel;
class wxSizeEvent;
class wxStaticBitmap;
class wxWindow;

// The main window's drawn toolbar in the window's panel ID_TOOLBAR: fifteen buttons in six
// groups with thin separators, and the logo at the right end, shown only while the panel is
// wide enough for it. The menu handler reaches the buttons by index to enable and toggle
// them; a button's click is a wxEVT_BUTTON with its id, which the window handles like the
// matching menu command.
class CToolBar {
public:
    struct SButton {
        int id;
        const char* caption;
        const char* label;
        bool toggles;
    };
    // The buttons in toolbar order; a separator follows the indices in kGroupEnds.
    static const std::array<SButton, 15> kButtons;
    static constexpr std::array<size_t, 5> kGroupEnds{2, 4, 8, 10, 12};
    static constexpr int kLogoId = 10080;

    // Builds the toolbar into the frame's toolbar panel, which the layout made
    // empty.
    explicit CToolBar(wxWindow* frame);
    ~CToolBar();
    CToolBar(const CToolBar&) = delete;
    CToolBar& operator=(const CToolBar&) = delete;

    Orsk::Widget::CToolBarButton* GetButton(size_t index) const { return m_buttons.at(index); }
    wxStaticBitmap* GetLogo() const { return m_logo; }
    // Toggles a switch button; its announced label becomes its caption and " on" or " off".
    void SetToggle(size_t index, bool on);
    // Whether the logo fits in a panel of that width after the last button.
    bool LogoFits(int panelWidth) const;

private:
    void OnSize(wxSizeEvent& event);
    void ApplyLogoRule(int panelWidth);

    wxPanel* m_panel = nullptr;
    std::vector<Orsk::Widget::CToolBarButton*> m_buttons;
    wxStaticBitmap* m_logo = nullptr;
};
