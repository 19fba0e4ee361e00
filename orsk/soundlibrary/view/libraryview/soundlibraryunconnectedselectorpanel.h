#pragma once

#include <vector>

#include <wx/panel.h>

#include "orsk/soundlibrary/libraryrecords.h"
#include "orsk/soundlibrary/view/libraryviewmodel/instrumentchoice.h"

class wxChoice;
class wxListCtrl;
class wxListEvent;

namespace Orsk::SoundLibrary {
class CSoundLibrary;
}

namespace Orsk::SoundLibrary::View {

class CSoundLibraryPanel;

// Lets the user browse the library without an instrument: a model in the "Instrument"
// choice, a bank category in the "Category" list; the main window's type buttons choose
// pianos or samples. While nothing is connected the main window answers the panel's
// questions about the instrument side from here.
class CSoundLibraryUnconnectedSelectorPanel : public wxPanel {
public:
    enum {
        ID_INSTRUMENT_CHOICE = 30001,
        ID_CATEGORY_LIST = 30003,
    };

    // The library is not owned and may be null (the models are then not filtered by it).
    CSoundLibraryUnconnectedSelectorPanel(wxWindow* parent, CSoundLibrary* library, wxWindowID id = wxID_ANY,
                                          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                                          long style = wxTAB_TRAVERSAL);

    // "Piano" or "Samp Lib", after the type.
    wxString GetPartitionName() const;
    // The selected category; every bank when none is selected.
    std::vector<SBankCategory> GetCategories() const;
    // The chosen model; while the library offers no models yet, the one asked for last;
    // -1 for none.
    int GetSelectedInstrumentId() const;

    // 0 pianos, 1 samples.
    void SetType(int type);
    // Chooses the model without raising an event. A model the library does not offer yet is
    // chosen once it does.
    void SelectInstrument(int productId);
    // Offers the models again, when their number changed, keeping the chosen one.
    void RefreshInstruments();
    void FocusCategoryList();
    void SetSoundLibraryPanel(CSoundLibraryPanel* panel) { m_panel = panel; }

    wxChoice* GetInstrumentChoice() const { return m_instrumentChoice; }
    wxListCtrl* GetCategoryList() const { return m_categoryList; }

private:
    void RefreshCategories();
    void UpdatePanel();
    void OnInstrumentChoice(wxCommandEvent& event);
    void OnCategorySelected(wxListEvent& event);
    void OnCategoryListSize(wxSizeEvent& event);

    wxChoice* m_instrumentChoice = nullptr;
    wxListCtrl* m_categoryList = nullptr;
    CSoundLibrary* m_soundLibrary;
    CSoundLibraryPanel* m_panel = nullptr;
    std::vector<SSoundLibraryInstrument> m_instruments;
    std::vector<SBankCategory> m_categories;
    int m_sampleType = 0;
    int m_wantedProductId = -1;

    wxDECLARE_EVENT_TABLE();
};

} // namespace Orsk::SoundLibrary::View
