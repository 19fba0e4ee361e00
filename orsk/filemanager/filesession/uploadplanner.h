#pragma once

#include <wx/string.h>

#include "orsk/filemanager/icommand.h"

namespace Orsk::FileManager {

class CLivePartitions;
class CPlanSubmission;

// Uploads into local folders: each file waits under a temporary name in its folder (the
// working folder, or the one given, with a "partition/bank" sub-folder when asked) until its
// data has come. It reads the live partitions and hands its plans to the submission.
class CUploadPlanner {
public:
    using EResult = ICommand::EResult;
    using Locations = ICommand::Locations;

    CUploadPlanner(const CLivePartitions& partitions, CPlanSubmission& plans)
        : m_partitions(partitions), m_plans(plans)
    {
    }

    const wxString& GetWorkingFolder() const { return m_workingFolder; }
    void SetWorkingFolder(const wxString& folder) { m_workingFolder = folder; }
    // Any bank folder but none adds the sub-folder (named as GetSubFolderName names it); an
    // empty folder is the working folder. A work file is put in place without waiting for the disk.
    EResult Plan(const Locations& locations, ICommand::EBankFolder bankFolder, const wxString& folder, bool workFiles);

private:
    const CLivePartitions& m_partitions;
    CPlanSubmission& m_plans;
    wxString m_workingFolder;
};

} // namespace Orsk::FileManager
