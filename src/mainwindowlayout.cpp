#include "src/mainwindowlayout.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/xrc/xmlres.h>

#include "src/mainmenubar.h"

namespace {

constexpr int kMargin = 20;

// A panel with the name and id the window's parts find it by, hidden if asked, with a sizer of
// its own if an orientation is given.
wxPanel* MakePanel(wxWindow* parent, const char* name, int orient = 0, bool hidden = false,
                   const wxSize& size = wxDefaultSize)
{
    auto* panel = new wxPanel(parent, XRCID(name), wxDefaultPosition, size, wxTAB_TRAVERSAL, name);
    if (hidden)
        panel->Hide();
    if (orient != 0) {
        auto* sizer = new wxBoxSizer(orient);
        panel->SetSizer(sizer);
        sizer->Fit(panel);
    }
    return panel;
}

// The bar that offers a newer version, hidden until there is one.
wxPanel* MakeUpdateBanner(wxWindow* parent)
{
    wxPanel* banner = MakePanel(parent, "ID_PANEL_UPDATE_MESSAGE");
    banner->SetBackgroundColour(wxColour("#FFE08B"));
    banner->Hide();
    auto* text = new wxStaticText(banner, XRCID("ID_UPDATE_MESSAGE_TEXT"), "A new version is available.",
                                  wxDefaultPosition, wxDefaultSize, 0, "ID_UPDATE_MESSAGE_TEXT");
    auto* update = new wxButton(banner, XRCID("ID_UPDATE_BUTTON"), "Update", wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "ID_UPDATE_BUTTON");
    auto* history = new wxHyperlinkCtrl(banner, XRCID("ID_UPDATE_HISTORY_LINK"), "Update History", "about:blank",
                                        wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE, "ID_UPDATE_HISTORY_LINK");
    history->SetToolTip("View update history in browser");
    history->SetHelpText("View update history in browser");
    auto* dismiss = new wxButton(banner, XRCID("ID_UPDATE_MESSAGE_DISMISS_BUTTON"), "x", wxDefaultPosition,
                                 wxSize(20, 20), wxBU_EXACTFIT | wxBORDER_NONE, wxDefaultValidator,
                                 "ID_UPDATE_MESSAGE_DISMISS_BUTTON");
    dismiss->SetToolTip("Dismiss update available view");

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(15, 15);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 8);
    row->Add(update, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    row->Add(history, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    row->Add(0, 0, 1);
    row->Add(dismiss, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(15, 15);
    banner->SetSizer(row);
    row->Fit(banner);
    return banner;
}

// The columns beside and instead of the pages: the bank selector, the sound library, the
// welcome panel, the pages, the downloads and the inspector.
wxSizer* MakeColumns(wxWindow* parent)
{
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(kMargin, kMargin);
    columns->Add(MakePanel(parent, "ID_PANEL_BANK_SELECTOR", wxVERTICAL), 0, wxEXPAND | wxRIGHT, kMargin);
    columns->Add(MakePanel(parent, "ID_PANEL_SOUND_LIBRARY", wxVERTICAL, true), 1, wxEXPAND);
    columns->Add(MakePanel(parent, "ID_PANEL_WELCOME_SCREEN", wxVERTICAL), 1, wxEXPAND);
    columns->Add(MakePanel(parent, "ID_PANEL_NOTEBOOK", wxVERTICAL), 1, wxEXPAND);
    columns->Add(MakePanel(parent, "ID_PANEL_DOWNLOAD_STATUS", wxVERTICAL, true), 1, wxEXPAND | wxRIGHT, kMargin);
    columns->Add(MakePanel(parent, "ID_PANEL_INSPECTOR", wxVERTICAL), 0, wxEXPAND | wxRIGHT, kMargin);
    return columns;
}

void BuildMainPanel(wxFrame& frame)
{
    wxPanel* main = MakePanel(&frame, "ID_PANEL2");
    wxPanel* toolBar = MakePanel(main, "ID_TOOLBAR", 0, false, wxSize(-1, 64));
    toolBar->SetBackgroundColour(wxColour("#8C1A11"));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(toolBar, 0, wxEXPAND);
    column->Add(MakeUpdateBanner(main), 0, wxEXPAND);
    column->Add(MakePanel(main, "ID_PANEL_NOTEBOOK_BUTTONS", wxVERTICAL), 0, wxEXPAND | wxBOTTOM, kMargin);
    column->Add(MakeColumns(main), 1, wxEXPAND);
    column->Add(kMargin, kMargin);
    column->Add(MakePanel(main, "ID_PROGRESS", wxVERTICAL), 0, wxEXPAND | wxLEFT | wxRIGHT, kMargin);
    column->Add(kMargin, 10);
    main->SetSizer(column);
    column->Fit(main);
}

} // namespace

void BuildMainWindow(wxFrame& frame)
{
    frame.Create(nullptr, XRCID("ID_CFRMMAIN"), "Sorvel", wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX,
                 "ID_CFRMMAIN");
    frame.SetClientSize(1200, 700);
    frame.SetMenuBar(MakeMainMenuBar());
    // A text too long for its field ends in an ellipsis and shows whole in the bar's tooltip
    // (CStatusBarTexts), rather than stop short where the field does. The toolkit's own field
    // tips are off: they refuse a tooltip set on the bar.
    auto* status = new wxStatusBar(&frame, XRCID("ID_STATUSBAR"), wxSTB_SIZEGRIP | wxSTB_ELLIPSIZE_END | wxNO_BORDER,
                                   "ID_STATUSBAR");
    const int widths[] = {-6, -4, -3, -3, -5};
    status->SetFieldsCount(5, widths);
    frame.SetStatusBar(status);
    BuildMainPanel(frame);
    frame.Centre();
}
