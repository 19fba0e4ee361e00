/*
 * Declares the simple form of a partition page: a panel that meets the IPartitionPage interface
 * with little behaviour of its own. The file list, the selection and the notice are worked on in
 * the source file; the features and the view modes are stored and handed back, without an effect
 * on the list. A change of selection leaves the page as a posted event.
 */
#pragma once

#include <wx/listctrl.h>
#include <wx/panel.h>

#include "src/ipartitionpage.h"

class wxStaticText;

namespace Orsk::FileManager {
class ICommandEx;
}
namespace Orsk::FileManager::View {
class CFileListSimple;
}

// The page of one partition: a notice strip and the list of the partition's files, which
// may be selected to see them in the inspector.
class CPartitionFilesPage : public wxPanel, public IPartitionPage {
public:
    // Keeps a reference to the command and uses it in each RefreshContents, so the command must
    // outlive the last refresh.
    CPartitionFilesPage(wxWindow* parent, Orsk::FileManager::ICommandEx& command, int partition);

    wxWindow* GetWindow() override { return this; }
    int GetPartitionIndex() const override { return m_partition; }
    void SetFeatures(const Orsk::FileManager::View::SPartitionFeatures& features) override { m_features = features; }
    const Orsk::FileManager::View::SPartitionFeatures& GetFeatures() const override { return m_features; }
    void RefreshContents() override;
    std::vector<Orsk::Protocol::FileTransfer::SFileLocation> GetSelection() const override;
    void SelectLocations(const std::vector<Orsk::Protocol::FileTransfer::SFileLocation>& locations) override;
    // The bank number is ignored and the list stays as it is.
    void SelectBank(int) override {}
    void SetPartitionNotice(const wxString& message, bool offerConversion) override;
    wxString GetPartitionNotice() const override;
    void SetOrganizeMode(bool on) override { m_organize = on; }
    bool IsOrganizeMode() const override { return m_organize; }
    void SetDualView(bool on) override { m_dualView = on; }
    bool IsDualView() const override { return m_dualView; }
    void SetAutoSelect(bool on) override { m_autoSelect = on; }
    bool IsAutoSelect() const override { return m_autoSelect; }

    Orsk::FileManager::View::CFileListSimple* GetList() const { return m_list; }

private:
    // Posts nothing while m_selecting is set, but still lets the event pass on to other handlers.
    void OnSelectionChanged(wxListEvent& event);
    void PostSelectionChanged();

    Orsk::FileManager::ICommandEx& m_command;
    int m_partition;
    Orsk::FileManager::View::SPartitionFeatures m_features;
    // The strip and the list are created with the page as parent, so wxWidgets destroys them with
    // it.
    wxStaticText* m_notice = nullptr;
    Orsk::FileManager::View::CFileListSimple* m_list = nullptr;
    bool m_organize = false;
    bool m_dualView = false;
    bool m_autoSelect = false;
    // Selection changes made by the page itself are told once, after they are done.
    bool m_selecting = false;
};
