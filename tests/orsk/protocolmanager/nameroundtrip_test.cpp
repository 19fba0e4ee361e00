// Files fetched to the computer and sent back as they are, as the window fetches and sends
// them: the instrument ends as it was, with no file added and none renamed, also where two of
// its files share a name that holds a "#".
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "sim/storedfile.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbdevice.h"
#include "tests/orsk/protocolmanager/sessionwindow.h"
#include "tests/support/containerwriter.h"
#include "tests/support/testprofile.h"

using Orsk::FileManager::CLocalFile;
using Orsk::FileManager::CLocalFileCollection;
using Orsk::FileManager::ICommand;
using Orsk::FileManager::SDownloadTarget;
using Orsk::Protocol::FileTransfer::SFileLocation;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

struct SRoundTrip {
    const char* model;
    bool checksums;         // whether the instrument reports its files' checksums
    const char* name;       // what the instrument calls both files
    const char* firstFile;  // the names they get on the computer, without extension
    const char* secondFile;
};

// Models whose program partition repeats names, and one whose partition keeps one file of a
// name but whose own front panel made two.
const SRoundTrip kRoundTrips[] = {
    {"brallo", false, "Brass Stabs #1", "Brass Stabs #1", "Brass Stabs #1#1"},
    {"brallo", false, "Grand Hall", "Grand Hall", "Grand Hall#1"},
    {"fennik3", false, "Take#2", "Take%232", "Take%232#1"},
    {"brallo4", true, "Brass Stabs #1", "Brass Stabs #1", "Brass Stabs #1#1"},
};

class NameRoundTrip : public testing::TestWithParam<SRoundTrip>, public Sorvel::Test::CSessionFixture {
protected:
    ~NameRoundTrip() override { m_manager.reset(); }

    int Find(const wxString& name) const
    {
        for (int index = 0; index < Commands().GetPartitionCount(); ++index)
            if (Commands().GetPartition(index)->GetName() == name)
                return index;
        return -1;
    }

    // What the instrument holds in a partition: each file's place and name.
    std::vector<std::string> Listing(int partition) const
    {
        std::vector<std::string> listing;
        const Orsk::FileManager::CPartition& live = *Commands().GetPartition(partition);
        for (auto it = live.FilesBegin(); it != live.FilesEnd(); ++it)
            listing.push_back(std::to_string(it->first.bank) + ":" + std::to_string(it->first.location) + " " +
                              it->second->GetName().ToStdString());
        return listing;
    }

    // The first free place of each of the partition's first two banks.
    bool PickPlaces(int partition, SFileLocation& first, SFileLocation& second) const
    {
        const Orsk::FileManager::CPartition& live = *Commands().GetPartition(partition);
        std::vector<SFileLocation> places;
        const auto& info = live.GetInfo();
        for (int bank = 0; bank < static_cast<int>(info.RealBankCount()) && places.size() < 2; ++bank) {
            for (int location = 1; location < info.banks[bank].size; ++location) {
                Orsk::Protocol::FileTransfer::CFile* found = nullptr;
                if (live.FindFileByLocation({partition, bank, location}, found) != 0) {
                    places.emplace_back(partition, bank, location);
                    break;
                }
            }
        }
        if (places.size() < 2)
            return false;
        first = places[0];
        second = places[1];
        return true;
    }

    // A program the instrument reads, of the partition's first kind.
    Sim::SStoredFile Program(int partition, const char* name) const
    {
        const Orsk::Product::CFileSpec& spec = Orsk::Product::GetProduct()
                                                   ->GetPartition(Commands().GetPartition(partition)->GetName())
                                                   .GetKinds().GetPrimarySpecs()
                                                   .At(0);
        const std::string payload =
            Sorvel::Test::KindPayload(spec.GetType().ToString().ToStdString(), std::max(spec.GetMinVersion(), 0), 64);
        Sim::SStoredFile file;
        file.name = name;
        file.typeCode = static_cast<uint32_t>(spec.GetType().ToInt());
        file.fileVersion = static_cast<uint32_t>(std::max(spec.GetMinVersion(), 0));
        file.time = 1700000000;
        file.data.assign(payload.begin(), payload.end());
        file.size = static_cast<uint32_t>(file.data.size());
        return file;
    }
};

} // namespace

TEST_P(NameRoundTrip, AFetchedFolderSentBackAddsAndRenamesNothing)
{
    const SRoundTrip& trip = GetParam();
    Make();
    auto device = Connect(Sorvel::Test::ProfileWithTestContent(trip.model));
    m_window.Take();
    const int program = Find("Program");
    ASSERT_GE(program, 0);
    SFileLocation file;
    SFileLocation place;
    ASSERT_TRUE(PickPlaces(program, file, place));
    // A program and a copy of it made on the instrument, both of the case's name.
    device->Access([&](Sim::CVirtualInstrument& instrument) {
        instrument.FrontPanelAdd(program, {file.bank, file.location}, Program(program, trip.name));
        instrument.FrontPanelAdd(program, {place.bank, place.location}, Program(program, trip.name));
    });
    ASSERT_EQ(Commands().RefreshPartition(program), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    m_window.Take();
    const std::vector<std::string> before = Listing(program);
    ASSERT_EQ(std::count_if(before.begin(), before.end(),
                            [&](const std::string& line) { return line.ends_with(std::string(" ") + trip.name); }),
              2)
        << testing::PrintToString(before);

    const wxString out = m_scratch.Path("out");
    ASSERT_TRUE(Orsk::FileSystem::MakeDir(out));
    ASSERT_EQ(Commands().Upload({file, place}, ICommand::BANK_FOLDER_NONE, out), ICommand::RESULT_SUCCESS);
    ASSERT_TRUE(m_window.Await("BusyEnd 0"));
    m_window.Take();
    wxArrayString written;
    wxDir::GetAllFiles(out, &written, wxEmptyString, wxDIR_FILES);
    std::vector<std::string> names;
    CLocalFileCollection fetched;
    for (const wxString& path : written) {
        names.push_back(wxFileName(path).GetName().ToStdString());
        fetched.Add(CLocalFile::Create(path));
    }
    std::sort(names.begin(), names.end());
    ASSERT_THAT(names, ElementsAre(trip.firstFile, trip.secondFile));
    // Both read as the name the instrument gave them wherever the user sees them.
    for (const auto& local : fetched)
        EXPECT_EQ(local->GetShownName().ToStdString(), trip.name) << local->GetFullPath();

    // Sent back as the window sends a folder: whatever is on the instrument already stays.
    // Without checksums the user is asked about each file and keeps the instrument's.
    if (!trip.checksums) {
        m_prompt.ExpectMessage("Download", Orsk::Prompt::ANSWER_NO);
        m_prompt.ExpectMessage("Download", Orsk::Prompt::ANSWER_NO);
    }
    m_prompt.ExpectMessage("Download", Orsk::Prompt::ANSWER_OK);
    EXPECT_EQ(Commands().Download(SDownloadTarget(SFileLocation(program, -1, -1)), fetched, ICommand::REPLACE_ASK),
              ICommand::RESULT_UP_TO_DATE)
        << Commands().GetErrorDetail();
    ASSERT_FALSE(m_prompt.GetMessages().empty());
    EXPECT_EQ(m_prompt.GetMessages().back().text.ToStdString(),
              "2 programs already exist in instrument and will not be downloaded.");
    EXPECT_EQ(Listing(program), before);
    EXPECT_THAT(Differences(*device), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Models, NameRoundTrip, testing::ValuesIn(kRoundTrips),
                         [](const testing::TestParamInfo<SRoundTrip>& info) {
                             return std::string(info.param.model) + "_" + std::to_string(info.index);
                         });
