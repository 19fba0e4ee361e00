#pragma once

#include <cstddef>

#include <wx/panel.h>

#include "orsk/filemanager/view/filelistmodel/spartitionstate.h"

class wxButton;
class wxStaticBitmap;
class wxStaticText;

namespace Orsk::Protocol::FileTransfer {
struct SPartitionInfo;
}

namespace Orsk::FileManager::View {

class CUsageBase;

// The strip below a partition page's panes: how full the partition is, as a text and a
// circle (compact) or a bar, and a notice (a tip or a warning) with up to two buttons. The
// buttons' clicks go up to the page as they are.
class CPartitionStrip : public wxPanel {
public:
    static constexpr wxWindowID kUsageTextId = 20262;
    static constexpr wxWindowID kUsageDisplayId = 20263;
    static constexpr wxWindowID kButton1Id = 20266;
    static constexpr wxWindowID kButton2Id = 20267;

    CPartitionStrip(bool compact, wxWindow* parent);

    void ShowUsage(const Protocol::FileTransfer::SPartitionInfo& info, size_t files);
    // The partition's usage is not known: its empty text, an empty display and the tip.
    void ResetUsage(const Protocol::FileTransfer::SPartitionInfo& info, const wxString& tip);
    // Shows the notice's icon, text and buttons; the page lays itself out again after.
    void ShowNotice(const SPartitionState& state);
    // The texts, icons and buttons answer the user or not; the usage display stays as it is.
    void EnableContents(bool enable);

    wxStaticText& GetUsageText() const { return *m_usageText; }
    CUsageBase& GetUsageDisplay() const { return *m_usageDisplay; }
    wxStaticText& GetNoticeText() const { return *m_noticeText; }
    wxStaticBitmap& GetTipIcon() const { return *m_tipIcon; }
    wxStaticBitmap& GetWarningIcon() const { return *m_warningIcon; }
    wxButton& GetButton1() const { return *m_button1; }
    wxButton& GetButton2() const { return *m_button2; }

private:
    void MakeControls();
    void Arrange();

    bool m_compact;
    wxStaticText* m_usageText = nullptr;
    CUsageBase* m_usageDisplay = nullptr;
    wxStaticBitmap* m_tipIcon = nullptr;
    wxStaticBitmap* m_warningIcon = nullptr;
    wxStaticText* m_noticeText = nullptr;
    wxButton* m_button1 = nullptr;
    wxButton* m_button2 = nullptr;
};

} // namespace Orsk::FileManager::View
