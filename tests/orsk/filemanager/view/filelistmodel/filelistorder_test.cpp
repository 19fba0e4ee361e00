// The rows of a file list against the files it is given, over random runs of what a user and
// the instrument do to a list: searches typed and emptied, files deleted and added, header
// clicks, the download queue coming and going, the list disabled and enabled again.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orsk/filemanager/view/filelistmodel/efilelistcolumn.h"
#include "orsk/filemanager/view/filelistmodel/filelistmodel.h"
#include "orsk/protocol/filetransfer/filemap.h"
#include "tests/orsk/filemanager/view/filelistmodel/fakelistowner.h"
#include "tests/support/seedcount.h"

using namespace Orsk::FileManager::View;
using Orsk::Protocol::FileTransfer::CFile;
using Orsk::Protocol::FileTransfer::CFileMap;
using Orsk::Protocol::FileTransfer::SFileLocation;

namespace {

constexpr int kBanks = 3;
constexpr int kLocations = 40;
const char* const kWords[] = {"Pad", "Choir", "Strings", "Brass", "Bell", "Organ", "Piano", "Bass", "Lead", "Sweep"};
const wxString kSearches[] = {"", "s", "a", "pad", "oi", "ss", "zither", "e"};
const int kSortColumns[] = {COLUMN_BANK, COLUMN_LOCATION, COLUMN_NAME, COLUMN_SIZE, COLUMN_DATE, COLUMN_STATUS};
const int kFlags[] = {CFile::TRANSFER_NONE, CFile::TRANSFER_QUEUED, CFile::TRANSFER_DOWNLOADING,
                      CFile::TRANSFER_COMPLETED};

// One run: the list and the files it is given, as the librarian gives them.
class CRun {
public:
    explicit CRun(unsigned seed) : m_random(seed)
    {
        m_features.formatter = &m_formatter;
        m_model.SetFeatures(m_features);
        for (int i = 0; i < 60; ++i)
            Insert();
        Rebuild();
    }

    // One step; its name for the failure message.
    std::string Step()
    {
        switch (Pick(7)) {
        case 0:
            m_search = kSearches[Pick(std::size(kSearches))];
            Rebuild();
            return "search \"" + m_search.ToStdString() + "\"";
        case 1: {
            if (m_files.IsEmpty())
                return "nothing to delete";
            auto it = m_files.begin();
            std::advance(it, static_cast<long>(Pick(m_files.Size())));
            const SFileLocation where = it->first;
            m_files.Erase(where);
            Rebuild();
            return "delete";
        }
        case 2:
            Insert();
            Rebuild();
            return "insert";
        case 3: {
            const int column = kSortColumns[Pick(std::size(kSortColumns))];
            m_model.SortByColumn(column);
            return "sort by " + std::to_string(column);
        }
        case 4: {
            const bool on = Pick(2) == 1;
            m_model.SetQueueMode(on);
            return on ? "queue on" : "queue off";
        }
        case 5: {
            const bool on = Pick(3) != 0;
            m_model.SetEnabled(on);
            return on ? "enable" : "disable";
        }
        default:
            // A transfer moves on: the instrument reports the files anew.
            for (auto& [where, file] : m_files)
                if (Pick(4) == 0)
                    file->SetTransferFlag(kFlags[Pick(std::size(kFlags))]);
            Rebuild();
            return "transfer states";
        }
    }

    // Whether the rows are the files the search lets through, in the order the sort says,
    // with the sort column named where the list is not showing the download queue.
    void Check(const std::string& step)
    {
        std::multiset<std::string> expected;
        for (const auto& [where, file] : m_files)
            if (Matches(*file))
                expected.insert(Key(*file));
        std::multiset<std::string> shown;
        for (size_t row = 0; row < m_model.GetRowCount(); ++row)
            shown.insert(Key(m_model.Row(row)));
        ASSERT_EQ(shown, expected) << step;

        if (!m_model.IsQueueMode()) {
            ASSERT_GE(m_model.GetSortColumn(), 0) << step;
            ASSERT_LT(m_model.GetSortColumn(), static_cast<int>(COLUMN_TRANSFER))
                << step << ": an order without a column, so without an arrow";
        }
        // A disabled list, whose status texts are not those it was sorted by, holds its status
        // sort back; an enabled one never does.
        if (m_model.IsResortPending() || (!m_model.IsEnabled() && m_model.GetSortColumn() == COLUMN_STATUS)) {
            ASSERT_FALSE(m_model.IsEnabled()) << step << ": an enabled list held its sort back";
            return;
        }
        SItemSorter& sorter = m_model.GetSorter();
        for (size_t row = 1; row < m_model.GetRowCount(); ++row) {
            const CItem& before = m_model.Row(row - 1);
            const CItem& after = m_model.Row(row);
            const bool outOfOrder = sorter.GetDescending() == 1 ? sorter.Less(before, after) : sorter.Less(after, before);
            ASSERT_FALSE(outOfOrder) << step << ": rows " << row - 1 << " (" << Key(before) << ") and " << row << " ("
                                     << Key(after) << ") out of the order of kind " << sorter.GetKind()
                                     << (sorter.GetDescending() == 1 ? " descending" : " ascending");
        }
    }

private:
    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }

    void Insert()
    {
        for (int tries = 0; tries < 20; ++tries) {
            const SFileLocation where(m_owner.partition, static_cast<int32_t>(Pick(kBanks)),
                                      static_cast<int32_t>(Pick(kLocations)));
            if (m_files.Find(where) != nullptr)
                continue;
            const wxString name = wxString(kWords[Pick(std::size(kWords))]) + " " + kWords[Pick(std::size(kWords))];
            auto file = std::make_unique<CFile>(where, name, -1, static_cast<int32_t>(1000 + Pick(5) * 1000),
                                                Orsk::FileStream::STypeCode("usmp"),
                                                wxDateTime(static_cast<time_t>(86400 * (1 + Pick(3)))), 510,
                                                0x00010002, 1, CFile::FILE_OK);
            file->SetTransferFlag(kFlags[Pick(std::size(kFlags))]);
            m_files.Insert(std::move(file));
            return;
        }
    }

    bool Matches(const CFile& file) const { return m_search.empty() || file.GetName().Lower().Contains(m_search); }

    void Rebuild()
    {
        CFileListModel::ShownFiles shown;
        for (const auto& [where, file] : m_files)
            if (Matches(*file))
                shown.push_back(file.get());
        m_model.Rebuild(shown, false, !m_search.empty());
    }

    static std::string Key(const CItem& row)
    {
        return std::to_string(row.GetBank()) + ":" + std::to_string(row.GetLocation()) + " " +
               row.GetName().ToStdString();
    }
    static std::string Key(const CFile& file)
    {
        return std::to_string(file.GetBank()) + ":" + std::to_string(file.GetLocation()) + " " +
               file.GetName().ToStdString();
    }

    std::mt19937 m_random;
    Sorvel::Test::CFakeListOwner m_owner;
    Sorvel::Test::CTagFormatter m_formatter;
    SPartitionFeatures m_features;
    CFileMap m_files;
    wxString m_search;
    CFileListModel m_model{m_owner};
};

} // namespace

// Every step leaves the rows the files the search lets through, ordered as the sort column
// and direction say; only a disabled list holds a status sort back, and the download
// queue's order, which has no column, ends with the queue.
TEST(FileListOrder, RowsFollowTheFilesTheSearchAndTheSortOverRandomRuns)
{
    const size_t seeds = Sorvel::Test::SweepSeeds(40);
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        CRun run(seed);
        std::vector<std::string> steps;
        for (int i = 0; i < 200 && !testing::Test::HasFatalFailure(); ++i) {
            steps.push_back(run.Step());
            run.Check("seed " + std::to_string(seed) + ", step " + std::to_string(i) + " " + steps.back());
        }
        ASSERT_FALSE(testing::Test::HasFatalFailure());
    }
}
