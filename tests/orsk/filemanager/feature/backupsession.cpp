/*
 * Runs the backup, restore and bundle features against a simulated instrument, with scripted
 * answers in place of a user. The constructor prepares the services and the process-wide sound
 * library, Start or MakeAnew builds the manager, and RunBackup and RunRestore queue the answers,
 * start the feature and pump events until it is idle. Expected and Archived then describe the
 * instrument and the archive under the same keys, so that a test can compare the two maps
 * directly. The destructor takes everything down in reverse and restores the environment.
 */
#include "tests/orsk/filemanager/feature/backupsession.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "orsk/filemanager/feature/backup/backupservices.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/partition/filespeclist.h"
#include "orsk/product/spartition.h"
#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/soundlibrary/listaddress.h"
#include "orsk/soundlibrary/soundlibrary.h"
#include "sim/testcontent.h"
#include "sim/contentdependencies.h"
#include "sim/instrumentcontent.h"
#include "sim/modelprofiles.h"
#include "sim/partitionprofile.h"
#include "sim/virtualinstrument.h"
#include "sim/virtualusbbackend.h"
#include "tests/support/containerwriter.h"
#include "orsk/filestream/mbin/mbinheader.h"
#include "tests/support/eventpump.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/shellcommand.h"
#include "tests/support/testprofile.h"

namespace Sorvel::Test {

namespace {

// The capability flag of the partition record that asks for time comparisons.
constexpr int kTimeCompareFlag = 8;

// The bytes of an MBIN container after its header, as the instrument holds them; empty
// when the file is no container.
std::string ContainerPayload(const wxString& path)
{
    const std::string bytes = ReadFile(path);
    // Decode reads from the raw bytes, so the shortest header must be there first. The check after
    // it uses the sizes the header itself gives; without it the unsigned subtraction below could
    // wrap around on a cut-off file.
    if (bytes.size() < Orsk::FileStream::SMBINHeader::kSizeV0)
        return {};
    Orsk::FileStream::SMBINHeader header;
    header.Decode(reinterpret_cast<const uint8_t*>(bytes.data()));
    if (!header.HasMagic() || bytes.size() < header.Size() + header.TrailerSize())
        return {};
    return bytes.substr(header.Size(), bytes.size() - header.Size() - header.TrailerSize());
}

// A sample the partition takes, in the oldest format it plays, filed in the category the
// file has: the instrument refuses sample data it cannot read, as a real one does.
std::vector<uint8_t> ModelSample(const Sim::SPartitionProfile& partition, const Sim::SStoredFile& file, uint32_t seed)
{
    // Stays at 400 when the partition names no "usmp" kind; of several such kinds the last one
    // counts.
    uint32_t version = 400;
    for (const Sim::SAcceptedKind& kind : partition.kinds)
        if (kind.typeCode == Sim::KindCode("usmp"))
            version = kind.minVersion;
    // Formats below 200 are the first container variant, which names no version of its own.
    const int variant = version < 200 ? 1 : static_cast<int>(std::min<uint32_t>(version / 100, 4));
    // Takes the bits from 16 upwards, so 0x030000 gives 3. A negative category counts as 0;
    // without the max, -1 would become 255. Above, the hundreds of the version choose the variant
    // and the rest is passed on: 150 gives variant 1 and 50, 320 gives 3 and 20, 550 gives 4 and
    // 50.
    const auto category = static_cast<uint8_t>(std::max(file.category, 0) >> 16);
    return SampleData(variant, version % 100, category, 0, file.size + seed);
}

} // namespace

// GoogleTest finds this by its name and argument when a comparison fails. Size and a shortened
// hash stand in for the payload, which would flood the message with binary data.
void PrintTo(const SArchivedFile& file, std::ostream* out)
{
    *out << "{" << file.payload.size() << " bytes #" << std::hash<std::string>()(file.payload) % 100000 << ", bank " << file.bank << ", location " << file.location << "}";
}

using Orsk::FileManager::Feature::CBackup;
using Orsk::FileManager::Feature::CBundle;
using Orsk::ProtocolManager::CFeatureHandler;

// Whether the variable was set is kept apart from its value, so that the destructor can tell an
// empty address from none. The feature maker is built last, when the services are filled in.
CBackupSession::CBackupSession()
{
    // The features' restorer uses the process-wide sound library: it is made here, with its
    // folders in the scratch folder and a list address that leads nowhere.
    m_hadListAddress = wxGetEnv(Orsk::SoundLibrary::kListAddressVariable, &m_listAddress);
    wxSetEnv(Orsk::SoundLibrary::kListAddressVariable, "file://" + m_scratch.Path("nowhere.xml"));
    Orsk::SoundLibrary::CSoundLibrary::SSetup library;
    library.userDataFolder = m_scratch.Path("library");
    Orsk::SoundLibrary::CSoundLibrary::CreateInstance(library);
    m_services.prompt = &m_prompt;
    m_services.contents = this;
    m_services.managerVersion = 914;
    m_services.managerBuild = 1418;
    // The hook is looked up at each call, so a test can set or clear m_onYield after the session
    // is made.
    m_services.yield = [this] {
        if (m_onYield)
            m_onYield();
    };
    m_services.bundleWizard = &m_bundleWizard;
    m_services.launcher = &m_launcher;
    UseSoundLibrary(nullptr);
}

// m_featureMaker is a plain pointer to what m_maker owns. Both are replaced together, or it would
// point to the maker just destroyed.
void CBackupSession::UseSoundLibrary(Orsk::SoundLibrary::CSoundLibrary* library)
{
    m_services.library = library;
    m_maker = std::make_unique<Orsk::FileManager::Feature::CFeatureMaker>(m_services);
    m_featureMaker = m_maker.get();
}

// Passes the unchanged library on, only to get a new maker made with the new prompt. RunBackup and
// RunRestore still queue their expected answers on m_prompt.
void CBackupSession::UsePrompt(Orsk::Prompt::IPrompt* prompt)
{
    m_services.prompt = prompt;
    UseSoundLibrary(m_services.library);
}

CBackupSession::~CBackupSession()
{
    // The library is told to forget the manager before the manager goes, and pending events are
    // pumped before the library itself is destroyed, so neither is left pointing to the other.
    Orsk::SoundLibrary::CSoundLibrary::GetInstance()->SetManager(nullptr);
    m_manager.reset();
    PumpPending();
    Orsk::SoundLibrary::CSoundLibrary::DestroyInstance();
    if (m_hadListAddress)
        wxSetEnv(Orsk::SoundLibrary::kListAddressVariable, m_listAddress);
    else
        wxUnsetEnv(Orsk::SoundLibrary::kListAddressVariable);
}

void CBackupSession::ProgramsNameTheirSounds(Sim::SInstrumentProfile& profile)
{
    for (Sim::SPartitionProfile& partition : profile.partitions)
        if (partition.name == "Program")
            Sim::NameDependenciesInData(partition);
}

// Works in a fixed order: test content, generated sound data, the caller's adjustments, then kinds
// and versions. Type codes and file versions set by adjust are therefore overwritten wherever the
// model names a primary kind.
Sim::SInstrumentProfile CBackupSession::Profile(std::string_view model, const Adjust& adjust)
{
    Sim::SInstrumentProfile profile = Sorvel::Test::ProfileWithTestContent(model);
    // The sound partitions say that their files are compared by time too: the backup
    // compares them file by file and keeps what did not change.
    for (Sim::SPartitionProfile& partition : profile.partitions)
        if (partition.name == "Piano" || partition.name == "Samp Lib") {
            partition.flags[kTimeCompareFlag] = true;
            uint32_t seed = 0;
            for (Sim::SPlacedFile& placed : partition.content) {
                placed.file.data = partition.name == "Piano" ? SoundData(placed.file.size, ++seed)
                                                             : ModelSample(partition, placed.file, ++seed);
                // The generated data need not have the length asked for, so the size follows the
                // data.
                placed.file.size = static_cast<uint32_t>(placed.file.data.size());
            }
        }
    if (adjust)
        adjust(profile);
    // Every file of the kind and version the model takes, so that it can be sent back.
    if (const auto kinds = Orsk::Product::CreateProductForId(profile.productId)) {
        for (Sim::SPartitionProfile& partition : profile.partitions) {
            const Orsk::Product::CFileSpecList& specs = kinds->GetPartition(partition.name).GetKinds().GetPrimarySpecs();
            if (specs.Size() == 0)
                continue;
            for (Sim::SPlacedFile& placed : partition.content) {
                placed.file.typeCode = static_cast<uint32_t>(specs.At(0).GetType().ToInt());
                // A negative minimum version counts as 0; cast as it is, -1 would become
                // 4294967295.
                placed.file.fileVersion = static_cast<uint32_t>(std::max(specs.At(0).GetMinVersion(), 0));
            }
        }
    }
    return profile;
}

void CBackupSession::Start(std::string_view model, const Adjust& adjust)
{
    Make();
    m_device = Connect(Profile(model, adjust));
    m_window.Take();
}

// On a first call there is nothing to take down. Otherwise the library lets go of the manager
// first, then the device and the manager are dropped. No instrument is connected here, so the
// caller has to do that before using m_device.
void CBackupSession::MakeAnew()
{
    if (m_manager) {
        Orsk::SoundLibrary::CSoundLibrary::GetInstance()->SetManager(nullptr);
        m_device.reset();
        Discard();
    }
    Make();
}

// Keeps the same manager across two instruments. The loss of the first must be reported before the
// second is connected, or the manager would not have seen a disconnect in between.
void CBackupSession::Switch(const Sim::SInstrumentProfile& profile)
{
    m_bus->Unplug(*m_device);
    Rescan();
    EXPECT_TRUE(m_window.Await("Disconnected"));
    m_window.Take();
    m_device = Connect(profile);
    m_window.Take();
}

// Answers are queued before the call, since the feature may ask for them at once. A refusal counts
// as a proper outcome too; the caller tells it by the returned status text. An empty box means
// that no message is expected.
std::string CBackupSession::RunRestore(const wxString& path, const wxString& box)
{
    m_prompt.ExpectFiles("Restore", wxArrayString(1, &path));
    if (!box.empty())
        m_prompt.ExpectMessage(box, Orsk::Prompt::ANSWER_OK);
    const CBackup::EBackupResult started = m_manager->GetFeatureHandler().Restore();
    EXPECT_TRUE(AwaitIdle());
    EXPECT_TRUE(started == CBackup::BACKUP_STARTED || started == CBackup::BACKUP_REFUSED) << started;
    return m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string();
}

// Each file becomes one line, such as "0/1/2 Pad type ..." for partition 0, bank 1, location 2,
// followed by version, checksum and dependencies in their stored order. The partitions are chosen
// by the current product, so the device has to be of that model.
std::set<std::string> CBackupSession::Described(Sim::CVirtualUSBDevice& device) const
{
    std::set<std::string> files;
    const Orsk::Product::CProductBase& model = *Orsk::Product::GetProduct();
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        for (int index = 0; index < content.PartitionCount(); ++index) {
            if (!model.GetPartitionByIndex(static_cast<unsigned>(index)).GetFlags().backedUp)
                continue;
            for (const auto& [key, file] : content.Files(index)) {
                std::string line = std::to_string(index) + "/" + std::to_string(key.bank) + "/" +
                                   std::to_string(key.location) + " " + file.name + " type " +
                                   std::to_string(file.typeCode) + " v" + std::to_string(file.fileVersion) + " crc " +
                                   std::to_string(file.Crc()) + " deps";
                for (const auto& dependency : file.dependencies)
                    line += " " + std::to_string(dependency.status) + ":" + std::to_string(dependency.partition) + ":" +
                            std::to_string(dependency.bank) + ":" + std::to_string(dependency.location) + ":" +
                            dependency.GetName();
                files.insert(line);
            }
        }
    });
    return files;
}

CBackup& CBackupSession::Backup() const
{
    // The cast gives null for a missing feature as well as for one of another type, and the
    // exception then ends the test with a clear reason.
    auto* feature = dynamic_cast<CBackup*>(m_manager->GetFeatureHandler().GetFeature(CFeatureHandler::FEATURE_BACKUP));
    if (!feature)
        throw std::runtime_error("the session made no backup feature");
    return *feature;
}

CBundle& CBackupSession::Bundle() const
{
    auto* feature = dynamic_cast<CBundle*>(m_manager->GetFeatureHandler().GetFeature(CFeatureHandler::FEATURE_BUNDLE));
    if (!feature)
        throw std::runtime_error("the session made no bundle feature");
    return *feature;
}

// Gives -1 when no partition has the name.
int CBackupSession::Partition(const std::string& name)
{
    int found = -1;
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (int i = 0; i < instrument.Content().PartitionCount(); ++i)
            if (instrument.Content().Layout(i).name == name)
                found = i;
    });
    return found;
}

Orsk::Protocol::FileTransfer::SFileLocation CBackupSession::Where(const std::string& partition, const std::string& name)
{
    const int index = Partition(partition);
    // Stays at -1 throughout when the partition holds no file of that name; of several, the last
    // one visited counts.
    Orsk::Protocol::FileTransfer::SFileLocation where{-1, -1, -1};
    m_device->Access([&](Sim::CVirtualInstrument& instrument) {
        for (const auto& [key, file] : instrument.Content().Files(index))
            if (file.name == name)
                where = {index, key.bank, key.location};
    });
    return where;
}

wxString CBackupSession::Extension() const { return Orsk::Product::GetProduct()->GetBackupExtension(); }

// Looks only below "backups/", so the library and unpacked folders do not count. Anything with the
// backup extension is passed over, even a damaged archive, which a test has to check for itself.
std::vector<std::string> CBackupSession::Leftovers() const
{
    std::vector<std::string> left;
    for (const std::string& path : m_scratch.List())
        if (path.starts_with("backups/") && path != "backups/" && !path.ends_with("." + Extension().ToStdString()))
            left.push_back(path);
    return left;
}

bool CBackupSession::AwaitIdle()
{
    return PumpUntil(
        [&] {
            // Belongs inside the condition so that it runs at every check. Being idle takes both
            // the feature's state and a free command queue.
            PollErasesNow();
            return Backup().GetState() == CBackup::STATE_IDLE && Commands().IsReady();
        },
        60000);
}

std::string CBackupSession::RunBackup(const wxString& path, const wxString& box)
{
    m_prompt.ExpectFiles("Backup", wxArrayString(1, &path));
    // Replacing an existing archive brings one more question, which comes before the box the
    // caller names.
    if (Orsk::FileSystem::FileExists(path))
        m_prompt.ExpectMessage("Backup", Orsk::Prompt::ANSWER_OK);
    if (!box.empty())
        m_prompt.ExpectMessage(box, Orsk::Prompt::ANSWER_OK);
    const CBackup::EBackupResult started = m_manager->GetFeatureHandler().Backup();
    EXPECT_TRUE(AwaitIdle());
    EXPECT_TRUE(started == CBackup::BACKUP_STARTED || started == CBackup::BACKUP_REFUSED) << started;
    return m_window.m_status[Orsk::ProtocolManager::ICallback::kActivityField].utf8_string();
}

// Keys read "Partition/Bank/Name". Two files of one name in the same bank share a key and the
// later replaces the earlier, so content to be compared needs distinct names within a bank.
ArchivedFiles CBackupSession::Expected(Sim::CVirtualUSBDevice& device) const
{
    ArchivedFiles files;
    const Orsk::Product::CProductBase& model = *Orsk::Product::GetProduct();
    device.Access([&](Sim::CVirtualInstrument& instrument) {
        Sim::CInstrumentContent& content = instrument.Content();
        for (int index = 0; index < content.PartitionCount(); ++index) {
            if (!model.GetPartitionByIndex(static_cast<unsigned>(index)).GetFlags().backedUp)
                continue;
            const Sim::SPartitionProfile& layout = content.Layout(index);
            for (const auto& [key, file] : content.Files(index)) {
                const std::string where = layout.name + "/" + layout.banks.at(static_cast<size_t>(key.bank)).name +
                                          "/" + file.name;
                files[where] = {std::string(file.data.begin(), file.data.end()), key.bank, key.location};
            }
        }
    });
    return files;
}

ArchivedFiles CBackupSession::Archived(const wxString& archive) const
{
    // Counts across all sessions of the process, so each archive is unpacked into a folder of its
    // own and never mixes with files from an earlier one.
    static int unpacked = 0;
    const wxString folder = m_scratch.Path(wxString::Format("unpacked%d", ++unpacked));
    const SShellRun run = RunShell("python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' " +
                                   Quoted(archive) + " " + Quoted(folder));
    EXPECT_EQ(run.status, 0) << run.output;
    ArchivedFiles files;
    wxArrayString paths;
    wxArrayString folders;
    Orsk::FileSystem::ListDir(folder, paths, folders);
    for (const wxString& path : paths) {
        wxFileName relative(path);
        relative.MakeRelativeTo(folder);
        if (relative.GetFullPath() == "meta.xml")
            continue;
        // Drops the extension and uses forward slashes: "Piano/EPiano1/Wurli.upno" becomes
        // "Piano/EPiano1/Wurli", the form Expected uses. A file that is no container still gets an
        // entry, with an empty payload.
        const wxString key = relative.GetPath(0, wxPATH_UNIX) + "/" + relative.GetName();
        const SStoredPlace place = ReadStoredPlace(path);
        files[key.ToStdString(wxConvISO8859_1)] = {ContainerPayload(path), place.bank, place.location};
    }
    return files;
}

// Keeps the order of the archive's directory, repeated names and meta.xml included, which Archived
// would hide.
std::vector<std::string> CBackupSession::Entries(const wxString& archive) const
{
    const SShellRun run = RunShell("python3 -c 'import sys, zipfile; print(\"\\n\".join(zipfile.ZipFile(sys.argv[1]).namelist()))' " +
                                   Quoted(archive));
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> names;
    size_t start = 0;
    while (start < run.output.size()) {
        const size_t end = run.output.find('\n', start);
        const std::string line = run.output.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty())
            names.push_back(line);
        // Needed for a last line without a line break: npos + 1 wraps to 0, and the loop would
        // start over without end.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return names;
}

bool CBackupSession::ConfirmRestore(const wxString&, const wxString&)
{
    ++m_confirmations;
    // The hook runs before m_confirm is read, so it can still change the answer.
    if (m_onConfirm)
        m_onConfirm();
    return m_confirm;
}

} // namespace Sorvel::Test
