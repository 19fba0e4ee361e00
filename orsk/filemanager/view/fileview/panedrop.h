#pragma once

#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/dnd.h>
#include <wx/timer.h>

#include "orsk/codec/encoderinfo.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "orsk/filemanager/util/soundtransfer/itranscodehelper.h"
#include "orsk/zip/izip.h"

namespace Orsk::FileManager::Util {
class CTranscodeHelper;
}
namespace Orsk::FileSystem {
class CTempFolder;
}

namespace Orsk::FileManager::View {

class IPaneHost;
struct SPaneServices;

// What becomes of files of the computer dropped on a librarian pane: a moment after the
// drop has returned, a single archive is unpacked, older programs are converted, samples
// transcoded, and the files go to the instrument, or replace the file they were dropped on
// when the user chooses so.
class CPaneDrop : public Zip::IZip, public Util::ITranscodeHelper {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    // How long after a drop of the computer's files their processing starts.
    static constexpr int kDelayMs = 100;

    CPaneDrop(IPaneHost& host, const SPaneServices& services);
    ~CPaneDrop() override;

    // Keeps the dropped paths for the delay; answers what the drop's source is told.
    wxDragResult Drop(const SFileLocation& target, const wxArrayString& files, wxDragResult suggested);
    // Replaces the delay's timer (tests fire it themselves); the pane owns it, so a delay
    // still running when the pane goes runs out on nothing.
    void SetTimer(std::unique_ptr<wxTimer> timer);
    // Files dropped from the computer: a single archive is unpacked first. The fallback is
    // the answer when the files went on their way (or wait for their conversion); else 1
    // when refused or failed, 5 when a conversion was cancelled or declined, 0 when the
    // samples could not be converted.
    int ProcessLocalFiles(const SFileLocation& target, CLocalFileCollection& files, int fallback);
    // What becomes of one file dropped on an occupied location in organize mode.
    enum ESubstituteAnswer : int {
        SUBSTITUTE_CHOSEN = 0,
        SUBSTITUTE_CANCELLED = 1,
        SUBSTITUTE_DOWNLOAD = 2,  // not offered, or the user chose to just download
    };
    ESubstituteAnswer OfferSubstitute(const SFileLocation& target, const CLocalFileCollection& files);
    // Unpacks the single archive of the collection into a folder of its own, which stays
    // until the downloads that read from it have ended; false when it cannot be unpacked.
    bool UnzipArchive(CLocalFileCollection& files);
    size_t GetUnpackFolderCount() const { return m_unpackFolders.size(); }
    // Releases the folders of unpacked archives that nothing reads any more.
    void ReleaseUnpackFolders();

    // IZip
    Progress::EProgressAnswer OnProgress(double percent) override;
    // ITranscodeHelper
    void OnTranscodeFinished(Util::ITranscodeHelper::EResult result, CLocalFileCollection* files) override;
    void OnTranscodeMessage(const wxString& text) override;
    void OnTranscodeProgress(int percent) override;

private:
    static constexpr int kTimerId = 2;

    void OnTimer(wxTimerEvent& event);
    // Converts the program files of older models among the files; the converted ones and
    // the rest go to plain. False when the user cancelled the conversion.
    static bool ConvertOlderPrograms(const wxString& itemNoun, const CLocalFileCollection& files,
                                     CLocalFileCollection& plain);
    // Converts samples the instrument cannot play before the download, which then waits for
    // the conversion's end.
    int TranscodeThenDownload(const SFileLocation& target, const CLocalFileCollection& files, int fallback);
    // Downloads the files, or substitutes the one dropped on an occupied location, and
    // lists them with the sound library's dropped files.
    int DownloadAndList(const SFileLocation& target, const CLocalFileCollection& files, int fallback);
    int DownloadOrSubstitute(const SFileLocation& target, const CLocalFileCollection& files, int fallback);
    Util::CTranscodeHelper* Transcoder();

    IPaneHost& m_host;
    const SPaneServices& m_services;
    std::unique_ptr<wxTimer> m_timer;
    std::unique_ptr<CLocalFileCollection> m_pending;
    SFileLocation m_pendingTarget;
    // Folders of unpacked archives with the files unpacked into them, kept while anyone
    // else (a queued download, a caller) still holds one of those files.
    struct SUnpackFolder {
        std::unique_ptr<FileSystem::CTempFolder> folder;
        // Handles of its own: a collection hands out copies, which would count as readers.
        std::vector<CLocalFilePtr> files;
    };
    std::vector<SUnpackFolder> m_unpackFolders;
    // Where a drop goes once its samples are converted.
    SFileLocation m_conversionTarget;
    std::unique_ptr<Util::CTranscodeHelper> m_transcoder;
};

} // namespace Orsk::FileManager::View
