#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "orsk/filemanager/view/filelistmodel/bankselection.h"
#include "orsk/soundlibrary/libraryrecords.h"
#include "orsk/filemanager/view/banklist/ibankselectioncallback.h"

class wxChoice;
class wxDC;

namespace Orsk::FileManager::View {

class IPaneHost;
struct SPaneServices;

// The bank a librarian pane shows: its bank choice (in the order the list sorts the banks,
// each with its count of files), or the row of the main window's bank list, which in a
// single-bank partition the sound library names categories for lists those categories.
// A change lists the pane's files again and tells the page.
class CPaneBanks : public IBankSelectionCallback {
public:
    static constexpr wxWindowID kChoiceId = 30004;

    // Makes the bank choice, a child of the pane.
    CPaneBanks(IPaneHost& host, const SPaneServices& services);

    wxChoice& GetChoice() const { return *m_choice; }
    const CBankSelection& GetSelection() const { return m_selection; }
    // The partition's description or files arrived: the banks, the categories and the
    // choice's counts follow them.
    void Update();
    // The instrument went: the next description fills the choice again.
    void ForgetCounts() { m_counts.clear(); }
    // Shows a bank (-1 and -2: every bank) as if chosen.
    void SelectBank(int bank);
    // The sound-library banks whose sounds belong with what the pane shows now.
    void GetInstruments(std::vector<SoundLibrary::SBankCategory>& out) const;

    // IBankSelectionCallback: the row of the main window's bank list, the last one for
    // every bank.
    void OnBankSelected(int row) override;

private:
    void OnChoice(wxCommandEvent& event);
    // The shown bank changed: the pane lists its files again, and whoever lists the
    // library's sounds for it lists them again.
    void Changed();
    // The banks in the order of the choice's entries.
    std::vector<int> ChoiceOrder() const;
    // The width a label's name and count share: the choice's, less its arrow and margins.
    int LabelRoom() const;
    // The bank's name, then as many spaces as push its count of files to the choice's right.
    wxString MakeChoiceLabel(const wxDC& dc, int room, const wxString& name, int count) const;
    // The sound library's name for this partition's sounds.
    wxString LibraryName() const;

    IPaneHost& m_host;
    const SPaneServices& m_services;
    wxChoice* m_choice;
    // The files of each bank and of every bank, as the choice shows them.
    std::vector<int> m_counts;
    CBankSelection m_selection;
};

} // namespace Orsk::FileManager::View
