/*
 * Asks the user which of two sounds of the same name to keep, the bundle's or the instrument's.
 * IsInDoubt tells from the flags of a finished comparison whether there is anything to ask. Ask
 * then gathers the programs that play either sound, picks the one reason that fits the flags, has
 * Text build the message and returns the prompt's answer. Nothing is replaced here: acting on the
 * answer is left to the caller.
 */
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filemanager/feature/bundle/bundlesoundquestion.h"

#include <algorithm>
#include <utility>

#include <wx/filename.h>

#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfileptr.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filestream/metadata.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/file.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SFileLocation;
using Util::SCmpFileRes;

namespace {

// The separator goes in front of every name but the first, so Lead and Pad become "Lead", "Pad"
// with no trailing comma; an empty list gives an empty string.
wxString NameList(const std::vector<wxString>& names)
{
    wxString list;
    for (const wxString& name : names)
        list += (list.empty() ? "\"" : ", \"") + name + "\"";
    return list;
}

// How the two files differ, as far as the instrument lets that be known.
wxString Reason(const wxString& noun, const SCmpFileRes::EFlag flag, uint32_t flags, int32_t bundleSize,
                int32_t instrumentSize)
{
    // A size of -1 means unknown. Byte counts are quoted only when both are known and unequal: 100
    // against 120 names both numbers, while 100 against 100 or -1 gives the plain sentence, as
    // equal counts would seem to contradict it.
    if (flag == SCmpFileRes::CONTENT_DIFFERS) {
        if (bundleSize >= 0 && instrumentSize >= 0 && bundleSize != instrumentSize)
            return wxString::Format("Their content differs: the bundle's is %d bytes, the instrument's %d bytes.",
                                    bundleSize, instrumentSize);
        return "Their content differs.";
    }
    if (flag == SCmpFileRes::UNVERIFIED)
        return "Their sizes and versions agree, but the instrument reports no checksum for its " + noun +
               ", so it cannot tell whether their content is the same.";
    // Reached for the remaining flag, which stands for a difference in age in either direction.
    // The direction is read from the full set of flags, so the caller need not pass a separate
    // value for older.
    return wxString("The bundle's is ") + ((flags & SCmpFileRes::LOCAL_OLDER) ? "older" : "newer") +
           " than the instrument's; the instrument cannot tell whether their content differs.";
}

} // namespace

// Both halves are needed: a sound the instrument lacks is never in doubt, and one it holds is in
// doubt only if some change was found or the content could not be verified.
bool CBundleSoundQuestion::IsInDoubt(const Util::SReplaceRes& compared)
{
    return (compared.compare & SCmpFileRes::ON_INSTRUMENT) &&
           (compared.compare & (SCmpFileRes::kChanged | SCmpFileRes::UNVERIFIED));
}

std::vector<wxString> CBundleSoundQuestion::InstrumentUsers(const SFileLocation& location) const
{
    std::vector<SFileLocation> users;
    Util::FindReferencingFiles(m_manager, location, users);
    std::vector<wxString> names;
    // One name is added for each place found, so two programs that share a name both appear.
    // Places that no longer resolve to a file are passed over.
    for (const SFileLocation& user : users) {
        const CPartition* live = std::as_const(m_manager).GetPartition(user.partition);
        CFile* file = nullptr;
        if (live != nullptr && live->FindFileByLocation(user, file) == CPartition::PARTITION_DONE && file != nullptr)
            names.push_back(file->GetName());
    }
    return names;
}

// The sound must be a node of the given tree: its users are found by comparing node addresses, so
// a copy with the same name would match none.
Prompt::EAnswer CBundleSoundQuestion::Ask(const CBundleFileTree& tree, const CBundleFileTree::CNode& sound,
                                          const CLocalFilePtr& file, const CPartition& live,
                                          const Util::SReplaceRes& compared, const wxString& caption)
{
    std::vector<CBundleFileTree::CNode*> all;
    tree.Collect(CBundleFileTree::COLLECT_ALL, all);
    std::vector<wxString> bundleUsers;
    for (const CBundleFileTree::CNode* node : all) {
        const auto& used = node->GetDependencies();
        // Folder and extension are cut off and the rest goes through DownloadName before the
        // duplicate check, so nodes whose names come out equal are listed once.
        const wxString name = Util::DownloadName(wxFileName(node->GetName()).GetName(), false);
        if (std::find(used.begin(), used.end(), &sound) != used.end() &&
            std::find(bundleUsers.begin(), bundleUsers.end(), name) == bundleUsers.end())
            bundleUsers.push_back(name);
    }
    const auto& info = live.GetInfo();
    const size_t bank = static_cast<size_t>(compared.location.bank);
    // The sign is tested before the index is used, because a bank of -1 turns into a huge number
    // when cast to size_t. A bank out of range gives an empty label, and the message then leaves
    // the bank out.
    const wxString bankLabel =
        compared.location.bank >= 0 && bank < info.RealBankCount() ? info.banks[bank].GetLabel() : wxString();
    // Where no file is found, held is null: the dates then count as unknown and the instrument's
    // size is passed on as -1.
    CFile* held = nullptr;
    live.FindFileByLocation(compared.location, held);
    const FileStream::CMetaData* meta = file->GetMetaData();
    // Where the instrument or the computer does not know when its file was saved, neither
    // file is newer: all that is known is that they may differ.
    const bool dated = held != nullptr && held->GetTime().IsValid() &&
                       FileSystem::GetModificationTime(file->GetFullPath()).IsValid();
    // Several flags may be set at once, and the strongest finding wins: differing content first,
    // then unverified or undated, and age last. LOCAL_NEWER only selects the sentence about age
    // here; Reason still tells older from newer by compared.compare.
    const SCmpFileRes::EFlag flag = (compared.compare & SCmpFileRes::CONTENT_DIFFERS) ? SCmpFileRes::CONTENT_DIFFERS
                                    : (compared.compare & SCmpFileRes::UNVERIFIED) || !dated
                                        ? SCmpFileRes::UNVERIFIED
                                        : SCmpFileRes::LOCAL_NEWER;
    const wxString noun = Util::ModelPartition(&live).GetItemNoun();
    Prompt::SMessage question;
    question.caption = caption;
    question.buttons = Prompt::BUTTONS_YES_NO_CANCEL;
    question.icon = Prompt::ICON_QUESTION;
    question.text = Text(noun, file->GetShownName(), bankLabel,
                         Reason(noun, flag, compared.compare, meta != nullptr ? meta->GetSize() : -1,
                                held != nullptr ? held->GetSize() : -1),
                         bundleUsers, InstrumentUsers(compared.location));
    return m_prompt.ShowMessage(question);
}

namespace {

// " in bank A", or " in Bank D" where the instrument's label already says "bank"; nothing
// without a label.
wxString InBank(const wxString& label)
{
    if (label.empty())
        return wxString();
    // Only the comparison is made in lower case; the label itself is shown as the instrument
    // spells it.
    return label.Lower().StartsWith("bank") ? " in " + label : " in bank " + label;
}

} // namespace

// Builds the message from finished pieces and looks nothing up, so all that depends on the
// instrument or the tree has to be passed in.
wxString CBundleSoundQuestion::Text(const wxString& noun, const wxString& name, const wxString& bankLabel,
                                    const wxString& reason, const std::vector<wxString>& bundleUsers,
                                    const std::vector<wxString>& instrumentUsers)
{
    wxString text = "The bundle holds the " + noun + " \"" + name + "\", and the instrument holds a " + noun +
                    " of that name" + InBank(bankLabel) + ".\n" + reason +
                    "\n\n";
    // The verb follows the number of names: one program "plays" the sound, two "play" it. An empty
    // list gets a sentence of its own, so the user sees that no program would be affected on that
    // side.
    text += bundleUsers.empty() ? wxString("No program of the bundle plays the bundle's \"" + name + "\".")
                                : "The bundle's " + NameList(bundleUsers) + " play" +
                                      (bundleUsers.size() == 1 ? "s" : "") + " the bundle's \"" + name + "\".";
    text += "\n";
    text += instrumentUsers.empty()
                ? wxString("No program of the instrument plays the instrument's \"" + name + "\".")
                : "The instrument's " + NameList(instrumentUsers) + " play" + (instrumentUsers.size() == 1 ? "s" : "") +
                      " the instrument's \"" + name + "\".";
    // These words tell the user what each button leads to, so they have to change together with
    // whatever the caller does on Yes and No.
    text += "\n\nYes: the bundle's " + noun + " replaces the instrument's, and every program that played either "
            "plays the bundle's.\nNo: the instrument's " + noun + " stays, and the bundle's programs play it "
            "instead of the bundle's.";
    return text;
}

} // namespace Orsk::FileManager::Feature
