#pragma once

#include <vector>
#include <wx/string.h>

#include "orsk/soundlibrary/libraryrecords.h"

namespace Orsk::SoundLibrary::View {

class ISoundLibraryPage;

// The main window's answers to the sound-library panel about the instrument side. While no
// instrument is connected, the partition, banks and product come from the instrument
// selector.
class CSoundLibraryPanelInstrumentView {
public:
    // "Piano", "Samp Lib" or another partition's name; empty without a page.
    virtual wxString GetCurrentPartitionName() = 0;
    // The banks whose items are listed, in order; a first category number of -1 stands for
    // every bank.
    virtual std::vector<SBankCategory> GetSelectedBanks() = 0;
    // An instrument is connected and ready.
    virtual bool IsConnected() = 0;
    // The current partition page; null without one.
    virtual ISoundLibraryPage* GetCurrentPage() = 0;
    // The connected (or, without one, the chosen) model's product id; -1 when none.
    virtual int GetProductId() = 0;

protected:
    ~CSoundLibraryPanelInstrumentView() = default;
};

} // namespace Orsk::SoundLibrary::View
