#pragma once

#include <cstddef>

#include <wx/string.h>

#include "orsk/filemanager/view/filelistmodel/spartitionstate.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

class wxWindow;

namespace Orsk::FileManager::View {

class CPartitionStrip;

// A partition page's strip (its usage and notice), made when it is first asked for: a page
// behind the one in front is told its usage and notice as its partition is listed, and
// making the strips of every page took a good part of the window's start. Until the strip
// is made the place keeps what it is told, and a strip made later starts as one made with
// the page would be by then.
class CPartitionStripPlace {
public:
    CPartitionStripPlace(wxWindow& page, bool compact);

    // The strip, made now when it was not, below what the page's sizer holds so far.
    CPartitionStrip& Get();
    bool IsMade() const { return m_strip != nullptr; }

    void ShowUsage(const Protocol::FileTransfer::SPartitionInfo& info, size_t files);
    void ResetUsage(const Protocol::FileTransfer::SPartitionInfo& info, const wxString& tip);
    // True when a strip shows it now: the page lays itself out again.
    bool ShowNotice(const SPartitionState& state);
    void EnableContents(bool enable);

private:
    wxWindow& m_page;
    bool m_compact;
    CPartitionStrip* m_strip = nullptr;
    // What the strip is told, for a strip made later: the usage known (info and files) or
    // not (info's empty usage with the tip), the notice, and whether it answers the user.
    bool m_usageKnown = false;
    Protocol::FileTransfer::SPartitionInfo m_info;
    size_t m_files = 0;
    wxString m_tip;
    SPartitionState m_notice;
    bool m_enabled = true;
};

} // namespace Orsk::FileManager::View
