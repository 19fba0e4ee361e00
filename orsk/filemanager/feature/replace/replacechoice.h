#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/filemanager/feature/replace/ireplacedialogs.h"

namespace Orsk::FileManager {
class ICommandEx;
}

namespace Orsk::FileManager::Feature {

// What the replacement dialog shows and answers, without a window: the partition offered,
// its files, the sentence that says what will happen, and whether the choice is complete.
// GUI thread only.
class CReplaceChoice {
public:
    struct SRow {
        Protocol::FileTransfer::SFileLocation location;
        wxString text;
    };

    CReplaceChoice(ICommandEx& command, const IReplaceDialogs::SRequest& request);

    const IReplaceDialogs::SRequest& GetRequest() const { return m_request; }
    wxString GetTitle() const;
    wxString GetActionLabel() const { return GetTitle(); }
    // The names of the partitions offered by the choice; empty when there is no choice.
    wxArrayString GetPartitionNames() const;
    // The position of the offered partition among them.
    int GetPartitionPosition() const;
    void SetPartitionPosition(int position);
    int GetPartition() const { return m_partition; }

    // The files of the offered partition, in location order (relinks only).
    std::vector<SRow> GetRows() const;
    // The row chosen; a location of none for no row.
    void Select(const Protocol::FileTransfer::SFileLocation& location);
    void SetLocalFile(const CLocalFilePtr& file);

    wxString GetMessage() const;
    // "Choose new piano:" (relinks).
    wxString GetChooseText() const;
    // "Substitute with "name"." or "No file selected." (substitute).
    wxString GetFileStatus() const;
    bool IsActionEnabled() const;
    IReplaceDialogs::SSelection GetSelection() const;

private:
    bool HasLocalFile() const;
    wxString OfferedNoun() const;

    ICommandEx& m_command;
    IReplaceDialogs::SRequest m_request;
    int m_partition;
    Protocol::FileTransfer::SFileLocation m_location;
    CLocalFilePtr m_localFile;
};

} // namespace Orsk::FileManager::Feature
