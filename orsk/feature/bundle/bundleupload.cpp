// The bundle upload: the selected files and everything they depend on are fetched from the
// instrument into the temporary folder, laid out as the archive holds them, and zipped with
// the meta document.
#include <algorithm>
#include <map>
#include <set>

#include <wx/filename.h>

#include "orsk/feature/bundle/bundle.h"
#include "orsk/feature/ifeature.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/transfercheck/dependencies.h"
#include "orsk/transfercheck/filecompare.h"
#include "orsk/transfercheck/modelpartition.h"
#include "orsk/filenames/namechecks.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/zip/ziparchive.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

const wxChar kSeparator = wxFileName::GetPathSeparator();

// Null when the partition is not there or the place holds no file, so callers need one test for
// both.
const CFile* FindFile(const ICommandEx& manager, const SFileLocation& location)
{
    const CPartition* live = manager.GetPartition(location.partition);
    CFile* file = nullptr;
    if (!live || live->FindFileByLocation(location, file) != CPartition::PARTITION_DONE)
        return nullptr;
    return file;
}

// A partition that is not there counts as one without the flag.
bool HasFlag(const ICommandEx& manager, int partition, SPartitionInfo::EFlag flag)
{
    const CPartition* live = manager.GetPartition(partition);
    return live && live->GetInfo().HasFlag(flag);
}

} // namespace

// Starts the run; the rest follows from the answers to GetDependency, by way of
// ProcessDependencies, DependencyQueryDone, StartUpload, OnFileUploaded and WriteBundle. An empty
// selection and a bundle already running are turned away before BeginRun, so such a call leaves
// the current run's state alone.
int CBundle::UploadBundle(const Locations& locations, CLocalFilePtr bundle, int bank)
{
    if (locations.empty())
        return RESULT_EMPTY;
    if (m_state != STATE_IDLE)
        return RESULT_BUSY;
    BeginRun(bundle, 0, locations.front());
    GetManager()->SetWorkingFolder(wxFileName(m_bundleFile->GetFullPath()).GetPath());
    m_srcBank = bank;
    UpdateBundleName();

    if (FileSystem::FileExists(m_bundleFile->GetFullPath())) {
        Prompt::SMessage question;
        question.caption = m_bundleName + " Upload";
        question.text = "A " + m_bundleName + " with this file name already exists.\n\nDo you wish to update this " +
                        m_bundleName + "?";
        question.buttons = Prompt::BUTTONS_YES_NO;
        question.icon = Prompt::ICON_QUESTION;
        // Without a prompt nobody can agree, so an existing archive is left as it is and the call
        // ends as cancelled.
        if (!m_services.prompt || m_services.prompt->ShowMessage(question) != Prompt::ANSWER_YES)
            return RESULT_CANCELLED;
        m_update = true;
    }

    m_state = STATE_QUERYING;
    CProgressSteps& steps = GetSteps();
    // Steps are added in the order the run enters them: NextStep is called after Verify, then in
    // StartUpload and in WriteBundle. An update has four steps and a new bundle three, so the
    // verify step must be added and left under the same condition.
    if (m_update)
        steps.AddStep(kWeightVerify);
    steps.AddStep(kWeightDependencies);
    steps.AddStep(kWeightTransfer);
    steps.AddStep(kWeightArchive);

    m_tree = std::make_unique<CBundleFileTree>(m_tempFolder.GetPath());
    m_tree->BuildFromLocations(locations, m_tempFolder.GetPath());

    if (m_update) {
        int discarded = -1;
        // A result of zero lets the update go on, and any other goes back to the caller. The tree
        // passed here is the one ReconcileOldArchive walks later.
        if (const EResult verified = Verify(m_oldTree, discarded))
            return verified;
        m_state = STATE_QUERYING;
        steps.NextStep();
    }

    // A location given twice is asked for once.
    Locations queried;
    for (const SFileLocation& location : locations)
        if (m_queried.insert(location).second)
            queried.push_back(location);
    // The count is set before the request, since each answer takes one off it and the run moves on
    // at zero.
    m_pendingQueries = static_cast<int>(queried.size());
    m_active = true;
    const ICommand::EResult result = GetManager()->GetDependency(queried);
    if (result != ICommand::RESULT_SUCCESS) {
        FailWithDetail(wxString::Format("Unable to execute GetDependencyAsync: %s", GetManager()->GetResultText(result)));
        return RESULT_REFUSED;
    }
    GetHandler()->Begin(this);
    return RESULT_STARTED;
}

// Handles the answer for one file: its entries become places in the tree, and those that can have
// dependencies themselves are queried next. The walk also ends on a circle, because m_queried lets
// each place be asked about once. A path that keeps the run going must end in exactly one
// DependencyQueryDone, for the one answer taken in.
void CBundle::ProcessDependencies(const SFileLocation& location)
{
    const CFile* file = FindFile(*GetManager(), location);
    if (!file) {
        Fail("Unable to find file dependencies", "Unable to find file dependencies");
        return;
    }
    if (file->GetDependencyStatus() != CFile::DEPENDENCIES_VALID) {
        Fail("File dependencies is invalid", "File dependencies is invalid");
        return;
    }
    std::vector<SDepSpec> resolved;
    std::vector<SDepSpec> missing;
    if (Util::SplitDependencies(*GetManager(), *file, resolved, missing) != Util::SPLIT_DONE) {
        Fail("DepWalker failed. File dependencies is invalid", "DepWalker failed. File dependencies is invalid");
        return;
    }
    if (!missing.empty()) {
        const bool byLocation = std::any_of(missing.begin(), missing.end(), [](const SDepSpec& entry) {
            return entry.depType == SDepSpec::DEP_BY_LOCATION;
        });
        // Entries missing by name are only noted here, and StartUpload asks about them once for
        // all files. A single entry missing by location puts the whole file in question, and the
        // count shown then covers both kinds: one by location and two by name give 3.
        if (!byLocation) {
            m_missingByFile.push_back({location, static_cast<int>(missing.size())});
        } else {
            wxString text;
            if (AskDropFile(location, static_cast<int>(missing.size()), text) == Prompt::ANSWER_YES) {
                // A dropped file has still used up its query, so it is counted off like the
                // others; the return below keeps its dependencies out of the tree.
                m_tree->RemoveListed(location);
                DependencyQueryDone();
            } else {
                Fail("Bundle Upload Cancelled", text);
            }
            return;
        }
    }

    Locations dependencies;
    Locations next;
    for (const SDepSpec& entry : resolved) {
        if (entry.status == SDepSpec::STATUS_NONE)
            continue;
        SFileLocation where{entry.partition, entry.bank, entry.location};
        // The tree works by place, so an entry that names its file is replaced by the place where
        // a file of that name is now.
        if (entry.depType != SDepSpec::DEP_BY_LOCATION) {
            const CPartition* live = GetManager()->GetPartition(entry.partition);
            CFile* found = nullptr;
            if (!live || live->FindFileByName(wxString::FromUTF8(entry.GetName()), found, false) !=
                             CPartition::PARTITION_DONE ||
                !found) {
                Status("Bundle upload failed.");
                Stop();
                return;
            }
            where = found->GetFileLocation();
        }
        dependencies.push_back(where);
        // Files that carry dependencies of their own are asked about in turn, each once.
        if (HasFlag(*GetManager(), where.partition, SPartitionInfo::FLAG_DEPENDENCIES) &&
            m_queried.insert(where).second)
            next.push_back(where);
    }
    m_tree->AddDependencies(location, dependencies, !next.empty());
    if (!next.empty()) {
        // The new queries are added before this file's own is counted off. With 1 pending and 2
        // new, the count goes to 3 and then 2; the other way round it would touch 0 and start the
        // upload with the tree half built.
        m_pendingQueries += static_cast<int>(next.size());
        if (GetManager()->GetDependency(next) != ICommand::RESULT_SUCCESS) {
            const wxString status = "Unable to read the dependencies of the selected files";
            Fail(status, Detail(status));
            return;
        }
    }
    DependencyQueryDone();
}

// The text carries the reason back for the caller's Fail. With no prompt, or fewer than two listed
// files, no question is put: the answer is ANSWER_CANCEL and the text says how much is missing.
// Once a question is put, the text becomes the plain cancellation, which is used if the user
// declines.
Prompt::EAnswer CBundle::AskDropFile(const SFileLocation& location, int missing, wxString& text)
{
    const Product::SPartition& model = Util::ModelPartition(*GetManager(), location.partition);
    const CFile* file = FindFile(*GetManager(), location);
    text = wxString::Format("The %s \"%s\" cannot find %d of its %s, and will not be uploaded.", model.GetItemNoun(),
                            file ? file->GetName() : wxString(), missing, model.GetPluralNoun());
    std::vector<CBundleFileTree::CNode*> listed;
    m_tree->Collect(CBundleFileTree::COLLECT_LISTED, listed);
    if (listed.size() < 2 || !m_services.prompt)
        return Prompt::ANSWER_CANCEL;
    Prompt::SMessage question;
    question.caption = model.GetBundleName() + " Upload";
    question.text = text + ".\n\nDo you wish to continue with the upload?";
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.icon = Prompt::ICON_INFORMATION;
    text = "Bundle upload cancelled due to missing dependencies.";
    return m_services.prompt->ShowMessage(question);
}

// Only the last outstanding answer gets past the first test, so the tree is complete for
// everything below it.
void CBundle::DependencyQueryDone()
{
    if (--m_pendingQueries > 0)
        return;
    std::vector<CBundleFileTree::CNode*> listed;
    m_tree->Collect(CBundleFileTree::COLLECT_LISTED, listed);
    std::vector<CBundleFileTree::CNode*> all;
    m_tree->Collect(CBundleFileTree::COLLECT_ALL, all);
    const bool circle = std::any_of(all.begin(), all.end(), [](const CBundleFileTree::CNode* node) {
        // If A uses B and B uses A, neither is listed, yet both have dependencies here, which
        // tells this case from files dropped for missing sounds.
        return !node->GetDependencies().empty();
    });
    // Files taken out for missing sounds never got dependencies: when files with some are
    // all that is left, each selected file turned out to be used by another.
    if (listed.empty() && circle) {
        Fail("Bundle upload failed.", "The selected files use each other in a circle; none of them is left to be "
                                      "listed in the bundle.");
        return;
    }
    if (listed.empty()) {
        Fail("Bundle Upload Failed", "No files left to upload due to missing dependencies.\n\nPlease relink the "
                                     "missing dependencies, or try again with a different selection.");
        return;
    }
    StartUpload();
}

// Settles what can end the run early, then asks for the files in two batches, the dependencies
// before the listed files.
void CBundle::StartUpload()
{
    GetSteps().NextStep();
    std::vector<CBundleFileTree::CNode*> dependencies;
    // This catches a circle among the dependencies while other files are still listed; a circle
    // that leaves nothing listed has ended the run in DependencyQueryDone.
    if (m_tree->Collect(CBundleFileTree::COLLECT_DEPENDENCIES, dependencies) == CBundleFileTree::TREE_CYCLE) {
        Fail("Bundle upload failed.", "The selected files depend on each other in a circle.");
        return;
    }
    // Whether the bundle can hold the selection and whether the user accepts missing sounds
    // are settled before any upload is asked for: no result can arrive while a question is
    // open, and nothing is fetched for a run that ends here.
    wxString message;
    if (!CheckFit(*m_tree, message)) {
        Fail("Bundle upload failed: Size error", message);
        return;
    }
    if (!AskMissingByName())
        return;

    m_state = STATE_UPLOADING;
    // The old files are thinned out before UploadFiles compares against them, so that it cannot
    // reuse one that has no place in the new selection.
    if (m_update)
        ReconcileOldArchive();
    if (UploadFiles(dependencies) != 0)
        return;
    std::vector<CBundleFileTree::CNode*> listed;
    m_tree->Collect(CBundleFileTree::COLLECT_LISTED, listed);
    // A result other than 0 means UploadFiles has already failed the run, so there is nothing more
    // to report.
    if (UploadFiles(listed) != 0)
        return;
    // Everything was already in the old archive, identical.
    if (m_pendingTransfers == 0)
        WriteBundle();
}

// True lets the run go on. The count is of files, not of missing sounds, and picks the wording: 1
// gives "its", 2 or more give an added "s" and "their". No prompt counts as a no, and a no ends
// the run through Stop and a status line instead of Fail.
bool CBundle::AskMissingByName()
{
    if (m_missingByFile.empty())
        return true;
    const size_t count = m_missingByFile.size();
    const Product::SPartition& model = Util::ModelPartition(*GetManager(), m_missingByFile.front().file.partition);
    Prompt::SMessage question;
    question.caption = model.GetBundleName() + " Upload";
    question.text = wxString::Format("%zu %s%s cannot find %s used %s.\n\nDo you still wish to continue with the upload?",
                                     count, model.GetItemNoun(), count >= 2 ? "s" : "", count >= 2 ? "their" : "its",
                                     model.GetPluralNoun());
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.icon = Prompt::ICON_QUESTION;
    if (m_services.prompt && m_services.prompt->ShowMessage(question) == Prompt::ANSWER_YES)
        return true;
    Stop();
    ReportProgress(0);
    Status("Bundle upload cancelled.");
    return false;
}

// Deletes from the temporary folder the old archive's files that an update must not reuse: those
// of partitions the instrument lacks, those of partitions counted by location, and those whose
// name the instrument does not hold or whose place the new tree does not use. What stays is still
// compared in UploadFiles.
void CBundle::ReconcileOldArchive()
{
    std::vector<CBundleFileTree::CNode*> nodes;
    m_oldTree->Collect(CBundleFileTree::COLLECT_ALL, nodes);
    for (const CBundleFileTree::CNode* node : nodes) {
        const wxString extracted = m_tempFolder.GetPath() + kSeparator + node->GetName();
        // The first folder of the archive path serves as the partition's name:
        // "Strings/Soft/Viola.x" gives "Strings" here, and "Viola" for the file lookup below.
        const wxString partitionName = node->GetName().BeforeFirst(kSeparator);
        const CPartition* live = nullptr;
        for (int index = 0; index < GetManager()->GetPartitionCount() && !live; ++index)
            if (const CPartition* candidate = GetManager()->GetPartition(index);
                candidate && candidate->GetName() == partitionName)
                live = candidate;
        bool remove = !live || live->GetInfo().HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED);
        if (!remove) {
            CFile* file = nullptr;
            remove = live->FindFileByName(wxFileName(node->GetName()).GetName(), file, false) !=
                         CPartition::PARTITION_DONE ||
                     !file || !m_tree->FindByLocation(file->GetFileLocation());
        }
        if (remove && FileSystem::FileExists(extracted))
            FileSystem::RemoveFile(extracted);
    }
}

// Asks for the files not yet at hand and returns 0, also when there are none to ask for. A place
// given twice in one batch is dropped through taken, and one an earlier batch asked for through
// its done mark, so a file that is both a dependency and listed is fetched once.
int CBundle::UploadFiles(const std::vector<CBundleFileTree::CNode*>& nodes)
{
    Locations taken;
    Locations collected;
    for (const CBundleFileTree::CNode* node : nodes) {
        const SFileLocation location = node->GetLocation();
        if (std::find(taken.begin(), taken.end(), location) != taken.end())
            continue;
        taken.push_back(location);
        wxString archivePath;
        if (m_update && BuildArchiveName(location, archivePath)) {
            const wxString path = m_tempFolder.GetPath() + kSeparator + archivePath;
            const CPartition* live = GetManager()->GetPartition(location.partition);
            Util::SCmpFileRes compared;
            // The extracted file is kept only if the comparison gives ON_INSTRUMENT with no other
            // flag and finds it at this very bank and location; a match elsewhere is fetched
            // again. The tests run left to right, so CmpFile is reached only with the partition
            // present and the file on disk.
            if (live && FileSystem::FileExists(path) &&
                Util::CmpFile(*live, CLocalFile::Create(path), &compared) == 0 &&
                compared.flags == Util::SCmpFileRes::ON_INSTRUMENT &&
                compared.location.bank == location.bank && compared.location.location == location.location) {
                if (CBundleFileTree::CNode* kept = m_tree->FindByLocation(location)) {
                    // A kept file gets its name here, as OnFileUploaded gives one to a fetched
                    // file, because WriteBundle takes the paths to pack from the tree.
                    m_tree->SetName(location, path);
                    kept->SetDone(1);
                }
                continue;
            }
        }
        const CBundleFileTree::CNode* held = m_tree->FindByLocation(location);
        if (!held || held->GetDone())
            continue;
        collected.push_back(location);
    }
    if (collected.empty())
        return 0;
    const ICommand::EResult result = GetManager()->UploadWorkFiles(collected, m_tempFolder.GetPath());
    if (result != ICommand::RESULT_SUCCESS) {
        FailWithDetail(wxString::Format("Unable to execute UploadAsync: %s", GetManager()->GetResultText(result)));
        return RESULT_REFUSED;
    }
    // The count grows only for an accepted request and adds up over both batches: 5 dependencies
    // and 2 listed files make 7, and the seventh result writes the archive.
    m_pendingTransfers += static_cast<int>(collected.size());
    m_tree->MarkDone(collected);
    return 0;
}

// Builds the path a file has in the archive, relative to the temporary folder, or returns false
// when the place holds no file. "Pad" with the extension "x" becomes "Pad.x" in its folder; with
// an empty extension it stays "Pad", without a dot.
bool CBundle::BuildArchiveName(const SFileLocation& location, wxString& path) const
{
    const CFile* file = FindFile(*GetManager(), location);
    if (!file)
        return false;
    const wxString extension = Util::ModelPartition(*GetManager(), location.partition).GetExtensionForFile(*file);
    const wxString name = Util::LocalFileName(file->GetName());
    path = GetManager()->GetSubFolderName(1, location.partition, location.bank) + kSeparator +
           (extension.empty() ? name : name + "." + extension);
    return true;
}

void CBundle::OnFileUploaded(const SFileLocation& location, const wxString& localPath)
{
    // The name is stored before the countdown, since the last result goes straight on to
    // WriteBundle, which needs the names of all files.
    m_tree->SetName(location, localPath);
    if (--m_pendingTransfers > 0)
        return;
    WriteBundle();
}

void CBundle::WriteBundle()
{
    GetSteps().NextStep();
    Status("Creating program bundle...");
    if (!CheckArchive(*m_tree))
        return;
    // The meta document has to be on disk before the archive is made, as it is one of the paths
    // packed below.
    if (!CBundleMeta::Save(GetMetaDataPath(), *m_tree, m_srcBank)) {
        const wxString text = wxString::Format("Unable to save meta data %s", GetMetaDataPath());
        Fail(text, text);
        return;
    }
    // The archive holds exactly what meta.xml lists, each file once: a folder listing would
    // leave out files it takes for hidden ones, and take in whatever else lies there.
    std::vector<CBundleFileTree::CNode*> nodes;
    m_tree->Collect(CBundleFileTree::COLLECT_ALL, nodes);
    std::set<wxString> unique{GetMetaDataPath()};
    for (const CBundleFileTree::CNode* node : nodes)
        unique.insert(m_tempFolder.GetPath() + kSeparator + node->GetName());
    wxArrayString paths;
    for (const wxString& path : unique)
        paths.push_back(path);
    Zip::CZipArchive archive(m_bundleFile->GetFullPath(), this);
    if (archive.Create(paths, m_tempFolder.GetPath()) == Zip::CZipArchive::Result_Done)
        Complete("Bundle uploaded successfully.");
    else
        Fail("Unable to create program bundle", "Unable to create program bundle");
}

// Adds up the selection for each partition, then compares the total with what the partition can
// take. A total is a number of files where locations are counted, and bytes elsewhere. The message
// gets its heading even when everything fits, so it means something only with a result of false.
bool CBundle::CheckFit(const CBundleFileTree& tree, wxString& message) const
{
    std::map<wxString, uint64_t> totals;
    std::map<wxString, int> indexOf;
    std::vector<CBundleFileTree::CNode*> nodes;
    tree.Collect(CBundleFileTree::COLLECT_ALL, nodes);
    for (const CBundleFileTree::CNode* node : nodes) {
        const int index = node->GetLocation().partition;
        const CPartition* live = GetManager()->GetPartition(index);
        if (!live)
            continue;
        indexOf[live->GetName()] = index;
        uint64_t& total = totals[live->GetName()];
        const SPartitionInfo& info = live->GetInfo();
        if (info.HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED)) {
            ++total;
            continue;
        }
        const CFile* file = FindFile(*GetManager(), node->GetLocation());
        if (!file)
            continue;
        const uint64_t block = info.eraseBlockSize;
        // A file takes whole erase blocks, with secondProperty added before rounding up. With a
        // block of 4096 and a secondProperty of 16, 4080 bytes take 4096 and 4081 take 8192. A
        // negative size counts as 0, and a block size of 0 leaves the bytes unrounded.
        const uint64_t bytes = static_cast<uint64_t>(std::max<int64_t>(file->GetSize(), 0)) + info.secondProperty;
        total += block ? (bytes + block - 1) / block * block : bytes;
    }
    message = "The " + m_bundleName + " cannot contain all the selected sounds:\n\n";
    bool fits = true;
    for (const auto& [name, total] : totals) {
        const int index = indexOf[name];
        // This needs no null test: a name enters totals only after its partition was found in the
        // loop above.
        const CPartition* live = GetManager()->GetPartition(index);
        const SPartitionInfo& info = live->GetInfo();
        const Product::SPartition& model = Util::ModelPartition(*GetManager(), index);
        if (info.HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED)) {
            // Of the partitions counted by location, only the bundle's own is held to the size of
            // a bank.
            if (index != m_location.partition)
                continue;
            // A bank outside the range, such as -1, falls back on bank 0, so the partition must
            // have at least one bank. A negative size is taken as 0 in the comparison.
            const bool validBank = m_srcBank >= 0 && static_cast<size_t>(m_srcBank) < info.RealBankCount();
            const int capacity = info.banks[validBank ? static_cast<size_t>(m_srcBank) : 0].size;
            if (total > static_cast<uint64_t>(std::max(capacity, 0))) {
                fits = false;
                message += wxString::Format("You have made a selection of %d %ss.\nA %s can contain up to %d "
                                            "%ss.\n\nPlease make a smaller selection, and try again.",
                                            static_cast<int>(total), model.GetItemNoun(), m_bundleName, capacity,
                                            model.GetItemNoun());
            }
            continue;
        }
        // The usage counts are in erase blocks and pass through uint32_t first, so that a negative
        // value is not sign-extended to 64 bits. For example, 70000 blocks of 65536 bytes make
        // 4587520000 bytes, already more than 32 bits hold.
        const auto& usage = live->GetUsage();
        // In bytes, a partition of 4 GiB and more does not fit 32 bits.
        const uint64_t capacity =
            (static_cast<uint64_t>(static_cast<uint32_t>(usage[1])) + static_cast<uint32_t>(usage[2]) +
             static_cast<uint32_t>(usage[3])) *
            static_cast<uint64_t>(info.eraseBlockSize);
        if (total > capacity) {
            fits = false;
            message += wxString::Format("The total size of the %ss from %s partition will be %.1f MB. The maximum size "
                                        "is %.1f MB.\n\nThis should not be possible. Please contact Ulvo Keyboards "
                                        "Support.",
                                        model.GetItemNoun(), name, static_cast<double>(total) / 1048576.0,
                                        static_cast<double>(capacity) / 1048576.0);
        }
    }
    return fits;
}

} // namespace Orsk::FileManager::Feature
