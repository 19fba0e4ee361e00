#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/backup/backup.h"
#include "orsk/filemanager/feature/bundle/bundle.h"
#include "orsk/filemanager/feature/backup/backupservices.h"
#include "orsk/filemanager/feature/featuremaker.h"
#include "orsk/filemanager/feature/backup/ibackupcontents.h"
#include "sim/bytes.h"
#include "sim/instrumentprofile.h"
#include "sim/virtualusbdevice.h"
#include "tests/orsk/filemanager/feature/scriptedbundlewizard.h"
#include "tests/orsk/protocolmanager/sessionwindow.h"
#include "tests/support/containerwriter.h"
#include "tests/support/recordinglauncher.h"

namespace Sorvel::Test {

// What a backup archive holds of one instrument file.
struct SArchivedFile {
    std::string payload;
    int bank = -2;
    int location = -2;
    bool operator==(const SArchivedFile&) const = default;
};
void PrintTo(const SArchivedFile& file, std::ostream* out);
// By "partition/bank/name" (the name without extension).
using ArchivedFiles = std::map<std::string, SArchivedFile>;

// A model's instrument with its demo content on the virtual USB bus, and the session with
// the program's real features over it. Archives are checked with other programs than this
// one's own zip code where the machine has them.
class CBackupSession : public CSessionFixture, public Orsk::FileManager::Feature::IBackupContents {
public:
    CBackupSession();
    ~CBackupSession();

    using Adjust = std::function<void(Sim::SInstrumentProfile&)>;

    // A virtual instrument of the model with its demo content, changed by adjust.
    static Sim::SInstrumentProfile Profile(std::string_view model, const Adjust& adjust = {});
    // Each program names its sounds in its data, as a real one does: the instrument that
    // receives it reads its list from there.
    static void ProgramsNameTheirSounds(Sim::SInstrumentProfile& profile);
    // Connects such an instrument.
    void Start(std::string_view model, const Adjust& adjust = {});
    // Pulls the connected instrument's cable and connects another one instead.
    void Switch(const Sim::SInstrumentProfile& profile);
    // A new session, with no instrument yet: one of a seed drawn before, and its instrument,
    // go, the sound library let go of it first.
    void MakeAnew();
    Orsk::FileManager::Feature::CBackup& Backup() const;
    Orsk::FileManager::Feature::CBundle& Bundle() const;
    // The index of the connected instrument's partition of that name; -1 when it has none.
    int Partition(const std::string& name);
    // Where the instrument holds the file of that name; {-1, -1, -1} when nowhere.
    Orsk::Protocol::FileTransfer::SFileLocation Where(const std::string& partition, const std::string& name);
    // The model's backup extension.
    wxString Extension() const;
    // Every file in the scratch folder's "backups" folder that is not an archive: temporaries
    // left behind.
    std::vector<std::string> Leftovers() const;

    // Runs a backup into the path through the session's command, answering the dialogs
    // (update: OK to the question on an existing archive, and to a box of that caption),
    // until the feature is idle again. The last status text, in UTF-8.
    std::string RunBackup(const wxString& path, const wxString& box = {});
    // Runs a restore of the archive through the session's command, until the feature is
    // idle again, answering a message box of that caption on the way. The last status text,
    // in UTF-8.
    std::string RunRestore(const wxString& path, const wxString& box = {});
    // The features made for the next connections fetch sounds from that library; null: the
    // process-wide one.
    void UseSoundLibrary(Orsk::SoundLibrary::CSoundLibrary* library);
    // The features of the session made next ask the user through that prompt; null: they run
    // without anyone to ask, as a restore driven without a window does. Before Make.
    void UsePrompt(Orsk::Prompt::IPrompt* prompt);
    // Pumps until the backup feature is idle; false when it did not end.
    bool AwaitIdle();

    // The instrument's files of the backed-up partitions, as the archive should hold them.
    ArchivedFiles Expected(Sim::CVirtualUSBDevice& device) const;
    // Every file of the instrument's backed-up partitions as the instrument itself describes
    // it: place, name, type, version, CRC and dependency list.
    std::set<std::string> Described(Sim::CVirtualUSBDevice& device) const;
    // What the archive holds, unpacked by Python's zipfile; meta.xml left out.
    ArchivedFiles Archived(const wxString& archive) const;
    // Every entry name of the archive.
    std::vector<std::string> Entries(const wxString& archive) const;

    // IBackupContents: the answer the test chose; each question is counted.
    bool ConfirmRestore(const wxString& archivePath, const wxString& folder) override;

    std::shared_ptr<Sim::CVirtualUSBDevice> m_device;
    // Called whenever archive work lets events through, and while the archive's contents
    // are shown before a restore.
    std::function<void()> m_onYield;
    std::function<void()> m_onConfirm;
    // The bundle download's wizard.
    CScriptedBundleWizard m_bundleWizard;
    // What the features asked the desktop to open (the report of a converted bundle).
    CRecordingLauncher m_launcher;
    bool m_confirm = true;
    int m_confirmations = 0;
    std::unique_ptr<Orsk::FileManager::Feature::CFeatureMaker> m_maker;

private:
    Orsk::FileManager::Feature::SBackupServices m_services;
    bool m_hadListAddress = false;
    wxString m_listAddress;
};

} // namespace Sorvel::Test
