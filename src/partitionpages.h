#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "orsk/protocol/filetransfer/filelocation.h"
#include "src/windowlogic/contentcheck.h"
#include "src/windowlogic/conversionstate.h"
#include "src/windowlogic/partitionpageplan.h"

namespace Orsk::Prompt {
class ILauncher;
}

class ICommandHost;
class IPartitionPage;
class CNotebook;
class CTabRow;
class CViewPanes;

// The main window's pages of the instrument's partitions, one tab each: made when the
// partitions are known, found by partition also while hidden, their features as the model
// allows and as the programs waiting for a conversion restrict them. The pages are made in
// one place only (Make). GUI thread only.
class CPartitionPages {
public:
    // How the View menu wants new pages shown.
    struct SModes {
        bool showAll = false;     // the pages the model keeps out of sight too
        bool dualView = false;
        bool autoSelect = false;  // a file is loaded as the arrow keys reach it
    };

    CPartitionPages(ICommandHost& host, CViewPanes& panes, CTabRow& tabs);
    ~CPartitionPages();

    // The book's pages and their tabs made again for the session's partitions; the plan they
    // were made by.
    SPartitionPagePlan Rebuild(const SModes& modes);
    // In tab order; the current one, null when there is none; the page of a partition, also
    // when it is hidden, null when it has none.
    std::vector<IPartitionPage*> GetPages() const;
    IPartitionPage* GetCurrent() const;
    IPartitionPage* Find(int partition) const;
    // Opens folders and report pages for the pages, those made from now on too.
    void SetLauncher(Orsk::Prompt::ILauncher* launcher);

    // Selects the listed locations on every page.
    void SelectLocations(const std::vector<Orsk::Protocol::FileTransfer::SFileLocation>& locations);
    // Brings the partition's page forward at the bank; nothing when it has none.
    void Show(int partition, int bank);

    const SConversionState& GetConversionState() const { return m_conversion; }
    // The page shows the content check's notice, and a page that is to be looked at comes
    // back with its tab; true when the current page may have changed.
    bool ShowContentCheck(int partition, EContentCheck state, const wxString& message);
    // Hands the partitions waiting for a conversion to the session.
    void ConvertPending();
    // At the end of an operation the pages' features follow the programs waiting for a
    // conversion; what changed.
    SConversionState::ERestriction SettleRestriction();
    // Nothing waits for a conversion once the instrument has gone.
    void ForgetConversions() { m_conversion.Reset(); }
    // The pages behind the one in front make their panes, one page each time the window is
    // idle, so that the first picture of the content does not wait for them; off: no more,
    // as once the instrument has gone its pages wait to be replaced.
    void MakePanesWhenIdle(bool on) { m_panesWhenIdle = on; }

private:
    IPartitionPage* Make(int partition);
    // Takes every page out of the book and destroys it; a page whose command waits for the
    // user's answer (the instrument may go while a question is open) lives on hidden until
    // the window is idle with the command returned.
    void RemovePages();
    void OnIdle(wxIdleEvent& event);
    // Makes the panes of one page that has none; none left: no more of it until asked again.
    void MakeNextPanes(wxIdleEvent& event);
    // The page's features as the model gives them for the live partition.
    void Configure(IPartitionPage& page) const;
    CNotebook& Book() const;

    ICommandHost& m_host;
    CViewPanes& m_panes;
    CTabRow& m_tabs;
    Orsk::Prompt::ILauncher* m_launcher = nullptr;
    SConversionState m_conversion;
    std::vector<wxWindow*> m_retired;
    bool m_panesWhenIdle = false;
};
