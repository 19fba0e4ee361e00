/*
 * Compares what a partition held before a download with what it holds afterwards, and puts the
 * difference into words for the user. Expect takes the snapshot: the names concerned, the banks
 * they lay in and the names the run may delete. At the end TakeReport (completed) or TakeLosses
 * (stopped) looks the same names up in the live partition through BankOf and then drops the
 * snapshot. Expect must therefore run before the instrument changes, and each snapshot yields one
 * report.
 */
#include "orsk/protocolmanager/bankplaces.h"

#include <algorithm>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filemanager/util/transfercheck/banklabel.h"

namespace Orsk::ProtocolManager {

namespace {

// Differs from -1 and -2, which stand for a choice of bank in Expect.
constexpr int kNowhere = -3;

// Two names A and B become "A", "B" with the quotes; an empty list gives an empty text.
wxString Quoted(const std::vector<wxString>& names)
{
    wxString text;
    for (const wxString& name : names)
        text += (text.empty() ? "\"" : ", \"") + name + "\"";
    return text;
}

// Adds a heading and its lines, a blank line apart from what the details hold already; a
// heading without lines is left out.
void AddReportSection(wxString& details, const wxString& heading, const std::vector<wxString>& lines)
{
    if (lines.empty())
        return;
    if (!details.empty())
        details += "\n\n";
    details += heading;
    for (const wxString& line : lines)
        details += "\n" + line;
}

wxString BankLabelOf(const FileManager::CPartition& live, int bank)
{
    return "bank " + FileManager::Util::BankLabel(&live, bank);
}

} // namespace

void CBankPlaces::Expect(const FileManager::ICommandEx& command, int partition, int bank,
                         const FileManager::CLocalFileCollection& sent, const FileManager::CLocalFileCollection& source)
{
    // Comes before the partition lookup, so a partition that is not found leaves nothing expected
    // instead of an older run's names.
    Clear();
    const FileManager::CPartition* live = command.GetPartition(partition);
    if (live == nullptr)
        return;
    m_partition = partition;
    m_bank = bank;
    const bool unique = live->HasUniqueNames();
    const auto note = [&](const FileManager::CLocalFilePtr& file, bool isSent) {
        // Names are kept in the form DownloadName gives, because they are compared with the names
        // of files in the partition.
        const wxString stored = FileManager::Util::DownloadName(file->GetName(), !unique);
        const auto known = std::find_if(m_names.begin(), m_names.end(),
                                        [&](const SNamed& named) { return named.name == stored; });
        // A file in both sent and source gets one entry, and that entry stays marked as sent.
        if (known != m_names.end()) {
            known->sent = known->sent || isSent;
            return;
        }
        m_names.push_back({stored, isSent});
        // An earlier bank is only noted where a name has one place at most and there is a chosen
        // bank to compare it with.
        if (!unique || bank < 0)
            return;
        // A file already in the chosen bank gets no entry, so it is not reported later as taken
        // out of another bank.
        Protocol::FileTransfer::CFile* held = nullptr;
        if (live->FindFileByName(stored, held, false) == FileManager::CPartition::PARTITION_DONE && held != nullptr &&
            held->GetBank() != bank)
            m_elsewhereBefore[stored] = held->GetBank();
    };
    for (const FileManager::CLocalFilePtr& file : sent)
        note(file, true);
    for (const FileManager::CLocalFilePtr& file : source)
        note(file, false);

    // What the run may delete: the chosen bank's files (every file for every bank), and
    // the files that sent files of the same name replace wherever they lie.
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
        const Protocol::FileTransfer::CFile& file = *it->second;
        const bool replaced = std::any_of(m_names.begin(), m_names.end(), [&](const SNamed& named) {
            return named.sent && named.name == file.GetName();
        });
        // With bank 2 and a sent file A, this notes every file in bank 2 and also an A lying in
        // bank 5. A name only in source does not count as replaced, since that file is not sent.
        // Two files of one name add the name twice.
        if (bank == -2 || file.GetBank() == bank || replaced)
            m_mayLose.push_back(file.GetName());
    }
}

void CBankPlaces::ExpectReplacing(const FileManager::ICommandEx& command, int partition,
                                  const FileManager::CLocalFileCollection& sent)
{
    const FileManager::CLocalFileCollection none;
    // Bank -1 means no earlier banks are noted.
    Expect(command, partition, -1, sent, none);
    // Set after Expect, which resets it through Clear; it stays false when the partition was not
    // found.
    m_replacingOnly = IsExpecting();
}

void CBankPlaces::Clear()
{
    m_partition = -1;
    m_bank = -1;
    m_replacingOnly = false;
    m_names.clear();
    m_elsewhereBefore.clear();
    m_mayLose.clear();
}

// Walks all files, since a name may lie in several banks. With bank 2 chosen and the name in banks
// 4 and 2, the 4 is only remembered and the 2 is returned; without a chosen bank the first match
// decides.
int CBankPlaces::BankOf(const FileManager::CPartition& live, const wxString& name) const
{
    int found = kNowhere;
    for (auto it = live.FilesBegin(); it != live.FilesEnd(); ++it) {
        const Protocol::FileTransfer::CFile& file = *it->second;
        if (file.GetName() != name)
            continue;
        if (file.GetBank() == m_bank || m_bank < 0)
            return file.GetBank();
        if (found == kNowhere)
            found = file.GetBank();
    }
    return found;
}

CBankPlaces::SReport CBankPlaces::TakeReport(const FileManager::ICommandEx& command)
{
    const FileManager::CPartition* live = command.GetPartition(m_partition);
    SReport report{"Download completed successfully.", {}};
    // With no partition to compare, the plain completion text goes out with empty details.
    if (live == nullptr) {
        Clear();
        return report;
    }
    std::vector<wxString> elsewhere;
    std::vector<wxString> takenOut;
    std::vector<wxString> missing;
    for (const SNamed& named : m_names) {
        const int now = BankOf(*live, named.name);
        if (now == kNowhere) {
            missing.push_back("\"" + named.name + "\"");
            continue;
        }
        // Without a chosen bank no place is wrong, so only missing files are reported.
        if (m_bank < 0)
            continue;
        if (now != m_bank) {
            elsewhere.push_back(wxString::Format("\"%s\" is in %s.", named.name, BankLabelOf(*live, now)));
            continue;
        }
        // Only names now in the chosen bank get here, so an earlier bank on record means the file
        // left it: noted in bank 5, now in bank 2, it is listed as taken out of 5.
        const auto before = m_elsewhereBefore.find(named.name);
        if (before != m_elsewhereBefore.end())
            takenOut.push_back(wxString::Format("\"%s\" (was in %s)", named.name, BankLabelOf(*live, before->second)));
    }
    // These values are taken before Clear, which resets the chosen bank to -1.
    const wxString chosen = BankLabelOf(*live, m_bank);
    const bool unique = live->HasUniqueNames();
    const wxString noun = live->GetName();
    const bool toOneBank = m_bank >= 0;
    Clear();
    if (elsewhere.empty() && takenOut.empty() && missing.empty())
        return report;

    // The status line holds a few words; the box names every file.
    if (!elsewhere.empty() || (!missing.empty() && toOneBank))
        report.status = "Download completed. Not every file is in " + chosen + ".";
    else if (!missing.empty())
        report.status = "Download completed. Not every file is on the instrument.";
    else
        report.status = takenOut.size() == 1
                            ? "Download completed. 1 file was taken out of another bank into " + chosen + "."
                            : wxString::Format("Download completed. %zu files were taken out of other banks into %s.",
                                               takenOut.size(), chosen);
    AddReportSection(report.details, "Not in " + chosen + ":", elsewhere);
    AddReportSection(report.details, "Taken out of other banks into " + chosen + ":", takenOut);
    AddReportSection(report.details, "Not on the instrument:", missing);
    // Explains why files moved or stayed put, so missing files alone do not bring it up. One of
    // the two lists has lines here, so the details already hold text for the blank line to follow.
    if (unique && (!elsewhere.empty() || !takenOut.empty()))
        report.details += "\n\nThe " + noun + " partition keeps one file of a name, wherever it lies.";
    return report;
}

// Leaves the snapshot in place, so it can be asked before TakeLosses, which ends it. A name still
// found in another bank is not lost.
bool CBankPlaces::HasLost(const FileManager::ICommandEx& command) const
{
    const FileManager::CPartition* live = command.GetPartition(m_partition);
    return live != nullptr && std::any_of(m_mayLose.begin(), m_mayLose.end(), [&](const wxString& name) {
               return BankOf(*live, name) == kNowhere;
           });
}

wxString CBankPlaces::TakeLosses(const FileManager::ICommandEx& command)
{
    const FileManager::CPartition* live = command.GetPartition(m_partition);
    if (live == nullptr) {
        Clear();
        return {};
    }
    std::vector<wxString> lost;
    // The second test drops repeated names, which Expect notes once per file.
    for (const wxString& name : m_mayLose)
        if (BankOf(*live, name) == kNowhere && std::find(lost.begin(), lost.end(), name) == lost.end())
            lost.push_back(name);
    std::vector<wxString> notWritten;
    // Names that came only from source were never on their way, so they are left out. A sent file
    // whose old copy was deleted before the new one arrived appears in both lists.
    for (const SNamed& named : m_names)
        if (named.sent && BankOf(*live, named.name) == kNowhere)
            notWritten.push_back(named.name);
    Clear();
    wxString text;
    if (!lost.empty())
        text += "The instrument no longer holds: " + Quoted(lost) + ".";
    // The line break is added only when the sentence about lost files precedes it.
    if (!notWritten.empty())
        text += wxString(text.empty() ? "" : "\n") + "Not written: " + Quoted(notWritten) + ".";
    return text;
}

} // namespace Orsk::ProtocolManager
