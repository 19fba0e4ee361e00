#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/view/filelistmodel/citem.h"
#include "orsk/filemanager/view/viewrecords/spartitionfeatures.h"

namespace Orsk::FileManager::View {

class IFileListOwner;

// The status column of an instrument file list: a file's fault, its transfer state, its
// missing dependencies or users, and "Completed" for the rows whose transfer reached
// downloading or completed while the download-queue view was on, until that view is reset.
class CRowStatusTexts {
public:
    CRowStatusTexts(const IFileListOwner& owner, const SPartitionFeatures& features);
    ~CRowStatusTexts();

    // The row's status text. With transferStates (the list is enabled) a row in transfer
    // tells its transfer state and the text is kept in the row; without, the file's own state.
    wxString Text(const CItem& row, bool transferStates);
    // Whether the row's transfer completed since the download-queue view was last reset.
    bool IsCompleted(const CItem& row) const;
    bool HasMissingDependencies(const CItem& row) const;
    // The download-queue view has been reset: no row shows "Completed" any longer.
    void ForgetCompleted() { m_completed.clear(); }

private:
    using CFile = Protocol::FileTransfer::CFile;

    wxString FileStatusText(const CItem& row) const;

    const IFileListOwner& m_owner;
    const SPartitionFeatures& m_features;
    std::vector<std::unique_ptr<CItem>> m_completed;
};

} // namespace Orsk::FileManager::View
