/*
 * Works out what a bundle upload has to fetch, by following dependency lists from the selected
 * files until none is outstanding. Begin fills the set of places asked about and the count of
 * awaited lists; Follow takes one arrived list at a time and may add to both, and ListDone takes
 * one off the count until the tree is complete. The fit check, the question on sounds missing by
 * name, the clearing of the old archive and the choice of fetches come after that, in this order.
 * Reset has to run between two uploads, since the set and the list of missing sounds outlive a
 * run.
 */
#include "orsk/filemanager/feature/bundle/bundleuploadplan.h"

#include <algorithm>
#include <map>

#include <wx/filename.h>

#include "orsk/filemanager/feature/bundle/ibundlerun.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/partition/countednoun.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/instrumenttext.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/filemanager/util/transfercheck/dependencies.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SPartitionInfo;

namespace {


// Null covers both a partition that is gone and a place without a file, so callers have one result
// to test. The plan keeps locations between calls, not file pointers, and looks the file up again
// at each use.
const CFile* FindFile(const ICommandEx& manager, const CBundleUploadPlan::SFileLocation& location)
{
    const CPartition* live = manager.GetPartition(location.partition);
    CFile* file = nullptr;
    if (!live || live->FindFileByLocation(location, file) != CPartition::PARTITION_DONE)
        return nullptr;
    return file;
}

// A partition the instrument does not have counts as lacking the flag, so Resolve queues no list
// for a file there.
bool HasFlag(const ICommandEx& manager, int partition, SPartitionInfo::EFlag flag)
{
    const CPartition* live = manager.GetPartition(partition);
    return live && live->GetInfo().HasFlag(flag);
}

} // namespace

// Places left in m_queried would make the next Begin skip them, and their lists would never be
// asked for.
void CBundleUploadPlan::Reset()
{
    m_queried.clear();
    m_pendingQueries = 0;
    m_missingByName.clear();
}

CBundleUploadPlan::Locations CBundleUploadPlan::Begin(const Locations& selection)
{
    Locations queried;
    // The set is shared with Resolve, so a selected file that another selected file uses is not
    // asked about again. A selection of A, B, A gives the two places A and B and a count of 2.
    for (const SFileLocation& location : selection)
        if (m_queried.insert(location).second)
            queried.push_back(location);
    m_pendingQueries = static_cast<int>(queried.size());
    return queried;
}

// Handles one awaited list and takes it off the count by way of ListDone, unless the run ends
// first. Sounds missing by place are settled with the user at once; sounds missing by name are
// only noted, and the file goes on with the dependencies that were found.
CBundleUploadPlan::EFollowed CBundleUploadPlan::Follow(const SFileLocation& location, CBundleFileTree& tree)
{
    const CFile* file = nullptr;
    DepSpecs resolved;
    DepSpecs missing;
    if (!ReadList(location, file, resolved, missing))
        return FOLLOWED_ENDED;
    if (!missing.empty()) {
        // One entry missing by place is enough to drop the file, and the number shown then counts
        // all its missing entries, those by name included.
        const bool byLocation = std::any_of(missing.begin(), missing.end(), [](const SDepSpec& entry) {
            return entry.depType == SDepSpec::DEP_BY_LOCATION;
        });
        if (byLocation)
            return DropFile(location, static_cast<int>(missing.size()), tree);
        m_missingByName.push_back({location, static_cast<int>(missing.size())});
    }
    Locations dependencies;
    Locations next;
    if (!Resolve(location, *file, resolved, dependencies, next))
        return FOLLOWED_ENDED;
    tree.AddDependencies(location, dependencies, !next.empty());
    if (!next.empty()) {
        // Raised before ListDone takes the current list off, or the count would reach zero too
        // early. With one list awaited that brings two new ones, it goes 1, 3, 2 and Follow
        // answers that it is waiting.
        m_pendingQueries += static_cast<int>(next.size());
        if (m_manager.GetDependency(next) != ICommand::RESULT_SUCCESS) {
            const wxString status = "Unable to read the dependencies of the selected files";
            m_run.Fail(status, m_run.Detail(status));
            return FOLLOWED_ENDED;
        }
    }
    return ListDone(tree);
}

// Each check needs the one before it: the file must exist, its list must be valid, and only then
// is it split into resolved and missing entries. Each failure ends the run here, so the caller
// just returns.
bool CBundleUploadPlan::ReadList(const SFileLocation& location, const CFile*& file, DepSpecs& resolved,
                                 DepSpecs& missing)
{
    file = FindFile(m_manager, location);
    if (!file) {
        m_run.Fail("Unable to find file dependencies", "Unable to find file dependencies");
        return false;
    }
    if (file->GetDependencyStatus() != CFile::DEPENDENCIES_VALID) {
        m_run.Fail("File dependencies is invalid", "File dependencies is invalid");
        return false;
    }
    if (Util::SplitDependencies(m_manager, *file, resolved, missing) != Util::SPLIT_DONE) {
        m_run.Fail("DepWalker failed. File dependencies is invalid", "DepWalker failed. File dependencies is invalid");
        return false;
    }
    return true;
}

CBundleUploadPlan::EFollowed CBundleUploadPlan::DropFile(const SFileLocation& location, int missing,
                                                         CBundleFileTree& tree)
{
    wxString text;
    // AskDropFile also fills text, with the reason the run ends if the answer is anything but Yes.
    if (AskDropFile(location, missing, tree, text) != Prompt::ANSWER_YES) {
        m_run.Fail("Bundle Upload Cancelled", text);
        return FOLLOWED_ENDED;
    }
    // The dropped file's list still counts as arrived, so ListDone has to run here too; otherwise
    // the count would never reach zero.
    tree.RemoveListed(location);
    return ListDone(tree);
}

// Every resolved entry adds its place to dependencies, but only places not asked about before go
// into next. That is what ends a circle: if A uses B and B uses A, the list of B adds A as a
// dependency and queues nothing.
bool CBundleUploadPlan::Resolve(const SFileLocation& location, const CFile& file, const DepSpecs& resolved,
                                Locations& dependencies, Locations& next)
{
    for (const SDepSpec& entry : resolved) {
        if (entry.status == SDepSpec::STATUS_NONE)
            continue;
        // Found the way the split above found it, by the name as the instrument spells it
        // (one byte a letter, not UTF-8).
        const CFile* found = nullptr;
        // The split has already found this entry, so a failure here means the lookup no longer
        // agrees with it; the whole run ends rather than leave the file out of the bundle.
        if (!Util::ResolveDependency(m_manager, entry, &found) || !found) {
            const Product::SPartition& model = Util::ModelPartition(m_manager, location.partition);
            m_run.Fail("Bundle upload failed.",
                       wxString::Format("The %s \"%s\" uses \"%s\", which the instrument no longer holds.\n\n"
                                        "Nothing was uploaded.",
                                        model.GetItemNoun(), file.GetName(),
                                        Protocol::FromInstrumentText(entry.GetName())));
            return false;
        }
        const SFileLocation where = found->GetFileLocation();
        // The set is touched only if the partition has the flag, since the insertion stands behind
        // the && below; other files never enter m_queried.
        dependencies.push_back(where);
        // Files that carry dependencies of their own are asked about in turn, each once.
        if (HasFlag(m_manager, where.partition, SPartitionInfo::FLAG_DEPENDENCIES) && m_queried.insert(where).second)
            next.push_back(where);
    }
    return true;
}

// Until the last list is in, the tree is not judged, as a later list can still change which files
// are listed. At zero an empty listing is an error, with a message for each of its two causes.
CBundleUploadPlan::EFollowed CBundleUploadPlan::ListDone(const CBundleFileTree& tree)
{
    if (--m_pendingQueries > 0)
        return FOLLOWED_WAITING;
    Nodes listed;
    tree.Collect(CBundleFileTree::COLLECT_LISTED, listed);
    Nodes all;
    tree.Collect(CBundleFileTree::COLLECT_ALL, all);
    // Looks at all nodes, not just the listed ones, because in a circle the listing is empty while
    // the nodes still hold their dependencies.
    const bool circle = std::any_of(all.begin(), all.end(), [](const CBundleFileTree::CNode* node) {
        return !node->GetDependencies().empty();
    });
    // Files taken out for missing sounds never got dependencies: when files with some are
    // all that is left, each selected file turned out to be used by another.
    if (listed.empty() && circle) {
        m_run.Fail("Bundle upload failed.", "The selected files use each other in a circle; none of them is left to "
                                            "be listed in the bundle.");
        return FOLLOWED_ENDED;
    }
    if (listed.empty()) {
        m_run.Fail("Bundle Upload Failed", "No files left to upload due to missing dependencies.\n\nPlease relink the "
                                           "missing dependencies, or try again with a different selection.");
        return FOLLOWED_ENDED;
    }
    return FOLLOWED_COMPLETE;
}

// The text serves two ends: it opens the question, and on return it is the message for a run that
// ends. When no question is shown it still names the file and its missing count.
Prompt::EAnswer CBundleUploadPlan::AskDropFile(const SFileLocation& location, int missing, const CBundleFileTree& tree,
                                               wxString& text)
{
    const Product::SPartition& model = Util::ModelPartition(m_manager, location.partition);
    const CFile* file = FindFile(m_manager, location);
    text = wxString::Format("The %s \"%s\" cannot find %d of its %s, and will not be uploaded.", model.GetItemNoun(),
                            file ? file->GetName() : wxString(), missing, model.GetNouns().ShownPlural());
    Nodes listed;
    tree.Collect(CBundleFileTree::COLLECT_LISTED, listed);
    // With a single listed file there is no remaining selection to go on with, so the answer is
    // Cancel without asking, as it is without a prompt.
    if (listed.size() < 2 || !m_prompt)
        return Prompt::ANSWER_CANCEL;
    Prompt::SMessage question;
    question.caption = model.GetShownBundleName() + " Upload";
    question.text = text + "\n\nDo you wish to continue with the upload?";
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.icon = Prompt::ICON_INFORMATION;
    // Replaced only after the question has copied it: the user has read the details by then, and
    // the closing message can be short.
    text = "Bundle upload cancelled due to missing dependencies.";
    return m_prompt->ShowMessage(question);
}

bool CBundleUploadPlan::AcceptMissingByName()
{
    if (m_missingByName.empty())
        return true;
    const size_t count = m_missingByName.size();
    // The first file's partition supplies the nouns and the caption for the whole question.
    const Product::SPartition& model = Util::ModelPartition(m_manager, m_missingByName.front().file.partition);
    Prompt::SMessage question;
    question.caption = model.GetShownBundleName() + " Upload";
    // Each program is named with what it misses, so that the user knows which ones go
    // without some of their sounds.
    const wxString sounds = model.GetNouns().ShownSingular();
    // A file that has gone from the instrument since its list was read is shown as "?" instead of
    // stopping the question.
    const auto nameOf = [this](const SMissing& missing) {
        const CFile* file = FindFile(m_manager, missing.file);
        return "\"" + (file != nullptr ? file->GetName() : wxString("?")) + "\"";
    };
    if (count == 1) {
        question.text = "The " + model.GetItemNoun() + " " + nameOf(m_missingByName.front()) + " cannot find " +
                        Product::CountedNoun(static_cast<size_t>(m_missingByName.front().count), sounds) + " it uses.";
    } else {
        // The 2 just selects the plural; the real number for each file stands in the lines below.
        question.text = Product::CountedNoun(count, model.GetItemNoun()) + " cannot find " +
                        Product::NounForCount(2, sounds) + " they use:\n";
        for (const SMissing& missing : m_missingByName)
            question.text += "\n" + nameOf(missing) + ": " +
                             Product::CountedNoun(static_cast<size_t>(missing.count), sounds);
    }
    question.text += "\n\nDo you still wish to continue with the upload?";
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.icon = Prompt::ICON_QUESTION;
    // Without a prompt the answer is No, so a bundle with missing sounds is not made without
    // someone agreeing to it.
    return m_prompt && m_prompt->ShowMessage(question) == Prompt::ANSWER_YES;
}

// Has to run before SelectFetches, which takes a file still lying under root as a candidate to
// keep. It deletes only in the unpacked folder, not in the bundle itself.
void CBundleUploadPlan::ReconcileOldArchive(const CBundleFileTree& oldTree, const CBundleFileTree& tree,
                                            const wxString& root) const
{
    Nodes nodes;
    oldTree.Collect(CBundleFileTree::COLLECT_ALL, nodes);
    for (const CBundleFileTree::CNode* node : nodes) {
        const wxString extracted = root + wxFILE_SEP_PATH + node->GetName();
        // The first folder of an archive path is the partition's name, so it leads back to the
        // live partition; the first one of that name is taken.
        const wxString partitionName = node->GetName().BeforeFirst(wxFILE_SEP_PATH);
        const CPartition* live = nullptr;
        for (int index = 0; index < m_manager.GetPartitionCount() && !live; ++index)
            if (const CPartition* candidate = m_manager.GetPartition(index);
                candidate && candidate->GetName() == partitionName)
                live = candidate;
        // Files of partitions that count places are removed without a comparison and so are
        // fetched anew; only the others can stay.
        bool remove = !live || live->GetInfo().HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED);
        if (!remove) {
            CFile* file = nullptr;
            // The lookup uses the bare name, without folders and extension: "Samples/Piano.abc" is
            // looked up as "Piano". The file stays only if the instrument has it and the new tree
            // holds its location.
            remove = live->FindFileByName(wxFileName(node->GetName()).GetName(), file, false) !=
                         CPartition::PARTITION_DONE ||
                     !file || !tree.FindByLocation(file->GetFileLocation());
        }
        if (remove && FileSystem::FileExists(extracted))
            FileSystem::RemoveFile(extracted);
    }
}

// Called once for the dependencies and once for the listed files. The done mark in the tree links
// the two calls, so a file in both groups is fetched once.
CBundleUploadPlan::Locations CBundleUploadPlan::SelectFetches(const Nodes& nodes, CBundleFileTree& tree,
                                                              const wxString& root, bool update) const
{
    Locations taken;
    Locations collected;
    for (const CBundleFileTree::CNode* node : nodes) {
        const SFileLocation location = node->GetLocation();
        if (std::find(taken.begin(), taken.end(), location) != taken.end())
            continue;
        taken.push_back(location);
        wxString archivePath;
        if (update && BuildArchiveName(location, archivePath)) {
            const wxString path = root + wxFILE_SEP_PATH + archivePath;
            const CPartition* live = m_manager.GetPartition(location.partition);
            Util::SCmpFileRes compared;
            // A file is kept only if the comparison succeeds, reports ON_INSTRUMENT with no other
            // flag, and finds it at this very bank and location. The same sound at another place
            // is fetched again.
            if (live && FileSystem::FileExists(path) &&
                Util::CmpFile(*live, CLocalFile::Create(path), &compared) == 0 &&
                compared.flags == Util::SCmpFileRes::ON_INSTRUMENT && compared.location.bank == location.bank &&
                compared.location.location == location.location) {
                if (CBundleFileTree::CNode* kept = tree.FindByLocation(location)) {
                    // A kept file brings no transfer report, so its name is set here; a fetched
                    // file gets its name in CBundleUploadRun::OnFileUploaded.
                    tree.SetName(location, path);
                    kept->SetDone(1);
                }
                continue;
            }
        }
        const CBundleFileTree::CNode* held = tree.FindByLocation(location);
        // Skips a place the tree does not hold, and one that an earlier call has kept or
        // requested.
        if (!held || held->GetDone())
            continue;
        collected.push_back(location);
    }
    return collected;
}

// The result is relative to the archive's root, and SelectFetches puts the root in front of it. A
// file without an extension gets no trailing dot.
bool CBundleUploadPlan::BuildArchiveName(const SFileLocation& location, wxString& path) const
{
    const CFile* file = FindFile(m_manager, location);
    if (!file)
        return false;
    const wxString extension = Util::ModelPartition(m_manager, location.partition).GetKinds().GetExtensionForFile(*file);
    const wxString name = Util::LocalFileName(file->GetName());
    path = m_manager.GetSubFolderName(ICommand::BANK_FOLDER_NAME, location.partition, location.bank) + wxFILE_SEP_PATH +
           (extension.empty() ? name : name + "." + extension);
    return true;
}

// The message gets its heading even when everything fits, so it means something only on false.
// Partitions that count places are checked only if they are the drop's; the others are checked by
// bytes.
bool CBundleUploadPlan::CheckFit(const CBundleFileTree& tree, const SDrop& drop, wxString& message) const
{
    message = "The " + drop.bundleName + " cannot contain all the selected sounds:\n\n";
    bool fits = true;
    for (const auto& [name, use] : SumUse(tree)) {
        const CPartition* live = m_manager.GetPartition(use.partition);
        // No null check is needed, as SumUse enters only partitions it has found. The check stands
        // left of && so that it runs after an earlier failure too and each reason reaches the
        // message.
        if (!live->GetInfo().HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED))
            fits = FitsPartition(name, use, message) && fits;
        else if (use.partition == drop.partition)
            fits = FitsBank(use, drop, message) && fits;
    }
    return fits;
}

std::map<wxString, CBundleUploadPlan::SUse> CBundleUploadPlan::SumUse(const CBundleFileTree& tree) const
{
    std::map<wxString, SUse> uses;
    Nodes nodes;
    tree.Collect(CBundleFileTree::COLLECT_ALL, nodes);
    for (const CBundleFileTree::CNode* node : nodes) {
        const int index = node->GetLocation().partition;
        const CPartition* live = m_manager.GetPartition(index);
        if (!live)
            continue;
        SUse& use = uses[live->GetName()];
        use.partition = index;
        const SPartitionInfo& info = live->GetInfo();
        if (info.HasFlag(SPartitionInfo::FLAG_LOCATION_COUNTED)) {
            ++use.total;
            continue;
        }
        const CFile* file = FindFile(m_manager, node->GetLocation());
        if (!file)
            continue;
        // Each file is rounded up to whole blocks by itself. With a block of 4096, a size of 10000
        // and a secondProperty of 100, 10100 bytes become 3 blocks, or 12288. A negative size
        // counts as 0, and a block size of 0 leaves the bytes unrounded, which avoids a division
        // by zero.
        const uint64_t block = info.eraseBlockSize;
        const uint64_t bytes = static_cast<uint64_t>(std::max<int64_t>(file->GetSize(), 0)) + info.secondProperty;
        use.total += block ? (bytes + block - 1) / block * block : bytes;
    }
    return uses;
}

bool CBundleUploadPlan::FitsBank(const SUse& use, const SDrop& drop, wxString& message) const
{
    const SPartitionInfo& info = m_manager.GetPartition(use.partition)->GetInfo();
    // A bank outside the real ones, such as the default -1, falls back to the size of bank 0.
    const bool validBank = drop.bank >= 0 && static_cast<size_t>(drop.bank) < info.RealBankCount();
    const int capacity = info.banks[validBank ? static_cast<size_t>(drop.bank) : 0].size;
    if (use.total <= static_cast<uint64_t>(std::max(capacity, 0)))
        return true;
    const Product::SPartition& model = Util::ModelPartition(m_manager, use.partition);
    message += wxString::Format("You have made a selection of %d %ss.\nA %s can contain up to %d "
                                "%ss.\n\nPlease make a smaller selection, and try again.",
                                static_cast<int>(use.total), model.GetItemNoun(), drop.bundleName, capacity,
                                model.GetItemNoun());
    return false;
}

bool CBundleUploadPlan::FitsPartition(const wxString& name, const SUse& use, wxString& message) const
{
    // The sum and the product are made in 64 bits: 70000 blocks of 65536 bytes are 4587520000
    // bytes, which would wrap in 32. Both sides of the comparison are bytes, and only the message
    // turns them into MB.
    const CPartition* live = m_manager.GetPartition(use.partition);
    const auto& usage = live->GetUsage();
    // In bytes, a partition of 4 GiB and more does not fit 32 bits.
    const uint64_t capacity =
        (static_cast<uint64_t>(static_cast<uint32_t>(usage[1])) + static_cast<uint32_t>(usage[2]) +
         static_cast<uint32_t>(usage[3])) *
        static_cast<uint64_t>(live->GetInfo().eraseBlockSize);
    if (use.total <= capacity)
        return true;
    const Product::SPartition& model = Util::ModelPartition(m_manager, use.partition);
    message += wxString::Format("The total size of the %ss from %s partition will be %.1f MB. The maximum size "
                                "is %.1f MB.\n\nThis should not be possible. Please contact Ulvo Keyboards "
                                "Support.",
                                model.GetItemNoun(), name, static_cast<double>(use.total) / 1048576.0,
                                static_cast<double>(capacity) / 1048576.0);
    return false;
}

} // namespace Orsk::FileManager::Feature
