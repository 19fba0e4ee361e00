#pragma once

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/icallback.h"
#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/filemanager/util/transfercheck/irestore.h"
#include "tavik/protocol/filetransfer/depspec.h"

namespace Orsk::FileManager::Util {
class CRestore;
}

namespace Orsk::FileManager::View {

class IPaneHost;
struct SPaneServices;

// What a librarian pane restores: the sounds that files on the instrument name but the
// instrument lacks, fetched from the sound library. The dropped files that lack something
// are offered once, when they have arrived.
class CPaneMissingSounds : public Util::IRestore {
public:
    using CFile = Protocol::FileTransfer::CFile;
    using SFileLocation = Protocol::FileTransfer::SFileLocation;
    // A missing dependency: the name the instrument shows for it and its partition.
    using Missing = std::set<std::pair<wxString, int>>;

    CPaneMissingSounds(IPaneHost& host, const SPaneServices& services);
    ~CPaneMissingSounds();

    // Puts back what the dropped files or the selected files (or, with no selection, every
    // file of the partition) lack on the instrument.
    void Restore();
    // What the pane's files lack on the instrument now.
    Missing GetMissing() const;
    // The text the instrument shows for a missing dependency, and the name of its partition.
    wxString MissingText(const Tavik::Protocol::FileTransfer::SDepSpec& dependency, wxString& partitionName) const;
    // Whether a file just dropped has arrived without something it needs, judged when every
    // shown file's list could be read; files that lack nothing leave the dropped ones.
    bool DroppedFilesLack(const CFileListModel::ShownFiles& shown);
    // Asks the pane to restore, once per drop.
    void OfferOnce();
    // The session's state, by which a restore under way takes its steps.
    void OnStateChanged(ICallback::EState state, const wxString& text);

    // IRestore
    void OnRestoreMessage(const wxString& text) override;
    void OnRestoreProgress(int percent) override;

private:
    // False when none of the dropped files that reached the instrument lacks anything.
    bool RestoreDroppedFiles();
    Missing MissingNow(const std::vector<SFileLocation>& locations) const;
    void RunRestore(const Missing& missing, const std::vector<SFileLocation>& locations);
    Util::CRestore* Restorer();

    IPaneHost& m_host;
    const SPaneServices& m_services;
    std::unique_ptr<Util::CRestore> m_restorer;
};

} // namespace Orsk::FileManager::View
