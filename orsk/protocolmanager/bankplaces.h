#pragma once

#include <map>
#include <vector>

#include <wx/string.h>

namespace Orsk::FileManager {
class ICommandEx;
class CLocalFileCollection;
class CPartition;
}

namespace Orsk::ProtocolManager {

// Where the files of a bank download went, when not into the bank the user chose: a
// partition that holds one file of a name replaces a same-named file where it lies, keeps a
// file that is already there where it is, or takes a same-named file out of another bank
// when the user lets the new one replace it. The user who chose the bank is told which
// files went where, and, when the run stops, what the instrument lost and what it did not
// receive. GUI thread only.
class CBankPlaces {
public:
    // The files sent are on their way into the bank of the partition; source holds every
    // file the user gave, among them those left out because the instrument holds them. A
    // bank of -1 (any bank) or -2 (each file's own) leaves no bank to compare with. What
    // the partition holds now is noted, so that the end can say what went.
    void Expect(const FileManager::ICommandEx& command, int partition, int bank,
                const FileManager::CLocalFileCollection& sent, const FileManager::CLocalFileCollection& source);
    // A plain download of the files into the partition, which deletes each file of a sent
    // name before it writes the new one: when it stops, the user learns which of them the
    // instrument no longer holds. Its completion keeps its own report.
    void ExpectReplacing(const FileManager::ICommandEx& command, int partition,
                         const FileManager::CLocalFileCollection& sent);
    void Clear();
    bool IsExpecting() const { return m_partition >= 0; }
    // Whether the files go into a bank the user chose through the bank dialog.
    bool IsBankDownload() const { return IsExpecting() && !m_replacingOnly; }
    // The end of a completed download in words.
    struct SReport {
        wxString status;   // for the status line
        wxString details;  // every file not where it was sent, one a line; empty when none
    };
    // Each file the partition holds outside the chosen bank with its place, each file taken
    // out of another bank, each file the instrument does not hold; or only that the download
    // completed. The expectation ends.
    SReport TakeReport(const FileManager::ICommandEx& command);
    // The end of a stopped download: the files the instrument held before and holds no
    // more, and the files it did not receive; empty when it lost nothing. The expectation
    // ends.
    wxString TakeLosses(const FileManager::ICommandEx& command);
    // Whether the instrument no longer holds a file it held before the run.
    bool HasLost(const FileManager::ICommandEx& command) const;

private:
    struct SNamed {
        wxString name;   // as the instrument stores it
        bool sent = false;
    };

    // The bank of the file of that name the partition holds, preferring the chosen bank;
    // -3 when it holds none.
    int BankOf(const FileManager::CPartition& live, const wxString& name) const;

    int m_partition = -1;
    int m_bank = -1;
    bool m_replacingOnly = false;
    std::vector<SNamed> m_names;
    // Before the run: the bank of each name of the set the partition held outside the
    // chosen bank (one file of a name only), and the names the run may delete.
    std::map<wxString, int> m_elsewhereBefore;
    std::vector<wxString> m_mayLose;
};

} // namespace Orsk::ProtocolManager
