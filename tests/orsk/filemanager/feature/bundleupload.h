#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "orsk/filemanager/icommand.h"
#include "orsk/protocol/filetransfer/filelocation.h"
#include "sim/instrumentprofile.h"
#include "sim/virtualusbdevice.h"
#include "tests/orsk/filemanager/feature/backupsession.h"
#include "tests/support/instrumentsnapshot.h"

namespace Sorvel::Test {

// A bundle of programs of one generated instrument (A), uploaded through the session, and
// dropped on another (B) as the user does in the wizard: what the bundle carries and what
// the user chose on the way, for the tests to check B against.
class CBundleUpload : public CBackupSession {
public:
    using Places = std::map<std::string, SPlayedFile>;

    // The instrument file's description without its CRC: which file it is, whatever it holds.
    static std::string Identity(const std::string& described);
    static std::string PartitionOf(const std::string& place);
    static int BankOf(const std::string& place);
    // Every whole file of the instrument as the boxes name it, "\"name\" (partition)", or every
    // unfinished one.
    static std::multiset<std::string> FilesOf(Sim::CVirtualUSBDevice& device, bool whole);

    // The connected model's partition that bundles are made of, as the window offers them:
    // one whose files keep lists of what they play; -1 when it has none.
    int BundlePartition();
    // Notices with OK, every question with Yes (or what the box offers nearest to it).
    void AnswerYes();
    // A bundle of one to three programs at random of a generated instrument of the model and
    // seed (A), uploaded through the session into a file of that name, in a session of its
    // own; false when the model makes no bundles or A has no program.
    bool MakeBundle(const std::string& key, uint32_t seed, std::mt19937& random, const std::string& name);
    // The same of an instrument of that profile.
    bool MakeBundle(const Sim::SInstrumentProfile& profile, std::mt19937& random, const std::string& name);
    // Connects B in place of A; the wizard's check of room learns a sound's partition from
    // the library, as in the program.
    void SwitchTo(const Sim::SInstrumentProfile& profile);
    // Drops the bundle on the bank. In the wizard the user chooses the first bank from that
    // one with room for the bundle, and lets go the sounds the wizard lists for removal;
    // without room anywhere the user can only cancel.
    void StartDrop(int bank, bool replace);
    // The same where the session may refuse the drop: what it answered.
    Orsk::FileManager::ICommand::EResult TryDrop(int bank, bool replace);
    // Plugs the instrument in again after its cable was pulled and waits for the session;
    // false when it does not come back.
    bool Replug();

    // The places of the files the user let go for room, and the files they held before.
    struct SLetGo {
        std::set<std::string> places;
        std::set<std::string> files;
    };
    SLetGo LetGo(const Places& before);
    // Every program of the bundle plays the bundle's sounds somewhere in its partition.
    void ExpectBundledPlay(const Places& after) const;
    // What the run said, in order: its status texts and the boxes it showed.
    std::string Story() const;
    // The boxes shown since the prompt had shown so many messages, in the instrument's own
    // letters, as its file names are: every error, and the notice of a cancel.
    std::vector<std::string> Boxes(size_t shown) const;

    // The bundle MakeBundle made: its file, the partition of its programs, the programs by
    // name with what they play, and every file it carries.
    wxString m_bundle;
    int m_partition = -1;
    std::string m_programs;
    std::multimap<std::string, std::vector<std::string>> m_bundled;
    std::set<std::string> m_carried;
    // What the wizard found at the last drop: room for the bundle, in that bank.
    bool m_fits = true;
    int m_chosenBank = -1;
    // The banks the user let the bundle replace, and the sounds let go for room, until a
    // test clears them.
    std::set<int> m_replacedBanks;
    std::set<Orsk::Protocol::FileTransfer::SFileLocation> m_removed;
};

} // namespace Sorvel::Test
