#pragma once

#include <set>
#include <string>
#include <vector>

#include <wx/string.h>

#include "sim/virtualusbdevice.h"
#include "tests/orsk/filemanager/feature/backupsession.h"

namespace Sorvel::Test {

// One bank of an instrument as uploaded: where it was, and the folder that holds its files.
struct SUploadedBank {
    int partition = -1;
    std::string partitionName;
    int bank = -1;
    wxString folder;
    bool sounds = false;
    // The instrument finds a file it holds again by its name: it keeps one of a name, or
    // tells files of one name apart by checksums it reports.
    bool findsItsOwn = false;
    // The instrument reports its files' checksums.
    bool reportsChecksums = false;
    bool uniqueNames = false;
    // What each file of the bank is, as WhatPlacesPlay describes it.
    std::vector<std::string> files;
};

// One bank's download: how it ended (100 + the result where it was refused before
// anything was sent), the files it wrote, and why it failed as the user read it.
struct SBankRun {
    int result = -1;
    size_t writes = 0;
    std::string reason;
};

// A file as what it is and what it plays, wherever it lies: the same on both instruments
// once the move is right.
std::multiset<std::string> Played(Sim::CVirtualUSBDevice& device, const std::set<std::string>& partitions);
// Each line that actual lacks ("- ") and each it has beyond expected ("+ ").
std::string ListDifferences(const std::multiset<std::string>& expected, const std::multiset<std::string>& actual);

// Files moved between instruments through the computer, a bank at a time, through the
// session's own upload and download commands.
class CTransferSession : public CBackupSession {
public:
    // Notices with OK, every question with Yes (or what the box offers nearest to it); each
    // box is kept as "caption: text".
    void AnswerYes() { AnswerQuestions(Orsk::Prompt::ANSWER_YES); }
    // Notices with OK, every question with the answer where the box offers it.
    void AnswerQuestions(Orsk::Prompt::EAnswer given);
    // Runs a posted command to its end; the result it ended with, -1 when it did not end.
    int AwaitEnd();
    // Connects the generated instrument of the key and seed as A and uploads every bank of it
    // that holds files, every question answered Yes.
    std::vector<SUploadedBank> UploadFromGenerated(const std::string& key, uint32_t seed);
    // Every bank of the instrument's backed-up partitions that holds files, uploaded into a
    // folder of its own below the root.
    std::vector<SUploadedBank> UploadEveryBank(const std::string& root = "A");
    // Each folder into its bank of B, sounds first; how each ended, in the order of banks.
    std::vector<SBankRun> DownloadEveryBank(const std::vector<SUploadedBank>& banks);
    // The session's file cache keeps what is uploaded, in the scratch folder, or keeps
    // nothing.
    void UseFileCache(bool enabled);

    std::vector<std::string> m_boxes;
};

} // namespace Sorvel::Test
