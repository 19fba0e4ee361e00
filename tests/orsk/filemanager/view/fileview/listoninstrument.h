#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include <wx/frame.h>

#include "orsk/filemanager/view/fileview/filelistctrl.h"
#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"
#include "sim/instrumentprofile.h"
#include "tests/orsk/filemanager/view/fileview/sessionlibrarian.h"
#include "tests/support/managersession.h"
#include "tests/support/recordingcallback.h"

namespace Sorvel::Test {

// A list is destroyed before the librarian it asks for its texts.
struct SDestroyWindow {
    void operator()(wxWindow* window) const { window->Destroy(); }
};
using CListPtr = std::unique_ptr<Orsk::FileManager::View::CFileListCtrl, SDestroyWindow>;

// A virtual instrument of a model with its demo content, a session over it, and a frame
// for the lists.
class CInstrumentWithList {
public:
    explicit CInstrumentWithList(std::string_view key, const std::function<void(Sim::SInstrumentProfile&)>& adjust = {});
    ~CInstrumentWithList();

    bool Start() { return m_session.Start(); }
    int Find(const wxString& name) { return m_session.Find(name); }
    Orsk::FileManager::CFileManager& Manager() { return m_session.Manager(); }
    wxFrame& Frame() { return *m_frame; }
    // A list of the partition as its librarian sets it up, with the partition's features.
    CListPtr MakeList(CSessionLibrarian& owner, int partition, Orsk::FileManager::View::SPartitionFeatures& features);

    Sim::SInstrumentProfile m_profile;

private:
    CRecordingCallback m_listener;
    std::unique_ptr<IInstrumentLink> m_link;
    CManagerSession m_session;
    wxFrame* m_frame;
};

// Files in "Samp Lib" that show every kind of row: broken (0:20), a name to replace (0:21),
// one of four locations (0:23 to 0:26).
void AddTellingFiles(Sim::SInstrumentProfile& profile);

// One list, shown and filling its frame, over a partition of a model's instrument (brallo2
// with the telling files unless named); its features as the model gives them, changed by
// the test.
class CListOnInstrument {
public:
    CListOnInstrument(const wxString& partition,
                      const std::function<void(Orsk::FileManager::View::SPartitionFeatures&)>& change = {},
                      std::string_view model = "brallo2");

    bool Ready() const { return m_list != nullptr; }
    Orsk::FileManager::View::CFileListCtrl& List() { return *m_list; }
    CSessionLibrarian& Owner() { return *m_owner; }
    wxFrame& Frame() { return m_instrument.Frame(); }
    int Index() const { return m_index; }
    const Orsk::FileManager::CPartition& Partition();
    const Orsk::Protocol::FileTransfer::CFileMap& Files() { return Partition().GetFiles(); }
    static wxArrayString Titles() { return CSessionLibrarian::Titles(); }

    Orsk::Protocol::FileTransfer::CFile* found = nullptr;

private:
    CInstrumentWithList m_instrument;
    int m_index = -1;
    std::unique_ptr<CSessionLibrarian> m_owner;
    CListPtr m_list;
};

} // namespace Sorvel::Test
