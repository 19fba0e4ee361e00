/*
 * Words the questions put to the user when a substitute's name is already on the instrument.
 * Replace explains what Yes and No would each do, and RelinkInstead offers a relink in place of
 * the download. Both look up the programs that use the sounds concerned at the moment of the call,
 * and build their sentences from the small helpers for names, nouns and reasons. They only return
 * a message; showing it and acting on the answer is left to the caller.
 */
#include "orsk/filemanager/feature/replace/substitutequestion.h"

#include <algorithm>
#include <utility>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Util::SCmpFileRes;

namespace {

wxString Quoted(const wxString& name) { return "\"" + name + "\""; }

wxString NameList(const std::vector<wxString>& names)
{
    wxString list;
    // The separator goes before each name but the first, so A and B give "A", "B"; an empty list
    // gives an empty text.
    for (const wxString& name : names)
        list += (list.empty() ? "" : ", ") + Quoted(name);
    return list;
}

} // namespace

// The file must not be null, since Item and Chosen read from it without a test. The noun is taken
// once, from the partition of the sound being replaced, and serves both questions.
CSubstituteQuestion::CSubstituteQuestion(ICommandEx& manager, const SFileLocation& replaced,
                                         const CLocalFilePtr& file, const wxString& name)
    : m_manager(manager), m_replaced(replaced), m_file(file), m_name(name),
      m_noun(Util::ModelPartition(manager, replaced.partition).GetItemNoun())
{
}

// Empty when the item's name would tell the user nothing new, because it equals the name in
// question or one of the file's own names. Chosen and RelinkInstead then leave it out instead of
// naming the same thing twice.
wxString CSubstituteQuestion::Item() const
{
    const wxString item = m_file->GetItemName();
    return item == m_name || item == m_file->GetFullName() || item == m_file->GetName() ? wxString() : item;
}

wxString CSubstituteQuestion::Chosen() const
{
    const wxString file = "file " + Quoted(m_file->GetShownFullName());
    // An item Grand in a file shown as set.bin reads "Grand" (file "set.bin"); without a separate
    // item name it reads the file "set.bin".
    return Item().empty() ? "the " + file : Quoted(Item()) + " (" + file + ")";
}

// Gives an empty name, not an error, when the partition or the sound can no longer be found.
wxString CSubstituteQuestion::OldName() const
{
    const CPartition* live = std::as_const(m_manager).GetPartition(m_replaced.partition);
    CFile* old = nullptr;
    if (live == nullptr || live->FindFileByLocation(m_replaced, old) != CPartition::PARTITION_DONE || old == nullptr)
        return wxString();
    return old->GetName();
}

std::vector<SFileLocation> CSubstituteQuestion::Users(const SFileLocation& sound) const
{
    std::vector<SFileLocation> users;
    Util::FindReferencingFiles(m_manager, sound, users);
    return users;
}

// Keeps the order of the locations but skips those that no longer lead to a file, so the result
// can be shorter than the list passed in.
std::vector<wxString> CSubstituteQuestion::Names(const std::vector<SFileLocation>& files) const
{
    std::vector<wxString> names;
    for (const SFileLocation& user : files) {
        const CPartition* live = std::as_const(m_manager).GetPartition(user.partition);
        CFile* file = nullptr;
        if (live != nullptr && live->FindFileByLocation(user, file) == CPartition::PARTITION_DONE && file != nullptr)
            names.push_back(file->GetName());
    }
    return names;
}

wxString CSubstituteQuestion::Programs(const std::vector<wxString>& names) const
{
    const Product::SPartition& model = Util::ModelPartition(m_manager, m_replaced.partition);
    // A single name follows the singular noun directly; three names give the count, the plural
    // noun and then ("A", "B", "C").
    if (names.size() == 1)
        return model.GetNouns().ShownSingularAlt() + " " + Quoted(names.front());
    return wxString::Format("%zu %s (%s)", names.size(), model.GetNouns().ShownPluralAlt(), NameList(names));
}

// Several flags can be set at once, and the order of the tests decides which one is told.
// Differing content outranks a missing checksum, which outranks an unknown time; with
// CONTENT_DIFFERS and LOCAL_OLDER both set, only the content is mentioned. Age is the last resort,
// and without LOCAL_OLDER the local file is called newer.
wxString CSubstituteQuestion::Reason(const SCmpFileRes& compared) const
{
    if (compared.flags & SCmpFileRes::CONTENT_DIFFERS)
        return "Their content differs: they are two different " + m_noun + "s of one name.";
    if (compared.flags & SCmpFileRes::UNVERIFIED)
        return "The instrument reports no checksum for its " + m_noun +
               ", so it cannot tell whether the two hold the same content.";
    if (compared.flags & SCmpFileRes::TIME_UNKNOWN)
        return "It is not known which of the two is newer, and their content may differ.";
    return wxString("The ") + m_noun + " you are downloading is " +
           ((compared.flags & SCmpFileRes::LOCAL_OLDER) ? "older" : "newer") + " than the one in the instrument.";
}

Prompt::SMessage CSubstituteQuestion::Replace(const SCmpFileRes& compared) const
{
    const wxString old = OldName();
    // True when the sound of that name is the very one being substituted. Only one sound is then
    // replaced, so its name and its programs must not be added a second time.
    const bool itself = compared.location == m_replaced;
    const std::vector<SFileLocation> oldUsers = Users(m_replaced);
    // A program that plays both sounds is named once.
    std::vector<SFileLocation> all = oldUsers;
    // If the old sound is used by A and B and the same-named one by B and C, the list becomes A,
    // B, C.
    if (!itself)
        for (const SFileLocation& user : Users(compared.location))
            if (std::find(all.begin(), all.end(), user) == all.end())
                all.push_back(user);
    // Names go in as arguments, and the later parts are appended, so a percent sign in a name is
    // never read as a format.
    wxString text = wxString::Format("The %s %s does already exist in instrument. You are substituting with %s.\n%s"
                                     "\n\n",
                                     m_noun, Quoted(m_name), Chosen(), Reason(compared));
    text += "Yes: " + Chosen() + " is downloaded and replaces the instrument's " + Quoted(m_name);
    if (!itself)
        text += " and " + Quoted(old);
    if (!all.empty())
        text += "; " + Programs(Names(all)) + (all.size() == 1 ? " then plays it." : " then play it.");
    else
        text += ".";
    text += "\nNo: nothing is downloaded";
    // No has three outcomes. If the sound is the same one, nothing changes; if no program plays
    // the old sound, there is nothing to relink; otherwise its programs move to the instrument's
    // sound. Only oldUsers are named here, not the merged list, because the other programs play
    // that sound already.
    if (itself)
        text += " and nothing is changed.";
    else if (oldUsers.empty())
        text += "; no " + Util::ModelPartition(m_manager, m_replaced.partition).GetNouns().ShownSingularAlt() +
                " plays " + Quoted(old) + ", so nothing is changed.";
    else
        text += " or deleted; " + Programs(Names(oldUsers)) + " of " + Quoted(old) +
                (oldUsers.size() == 1 ? " is" : " are") + " relinked to the instrument's " +
                Quoted(m_name) + ", not to " + Chosen() + ".";
    text += "\n\nDo you wish to replace this " + m_noun + "?";
    Prompt::SMessage question;
    question.caption = "Substitute";
    question.icon = Prompt::ICON_QUESTION;
    // No can itself lead to a relink, so Cancel is offered as a third answer.
    question.buttons = Prompt::BUTTONS_YES_NO_CANCEL;
    question.noDefault = true;
    question.text = text;
    return question;
}

Prompt::SMessage CSubstituteQuestion::RelinkInstead(const SFileLocation& existing) const
{
    const Product::SPartition& model = Util::ModelPartition(m_manager, m_replaced.partition);
    // These are the programs of the sound already on the instrument, not of the one being
    // replaced. The count may be 0, which takes the plural noun; only 1 takes the singular.
    const std::vector<SFileLocation> users = Users(existing);
    Prompt::SMessage question;
    question.caption = "Substitute";
    question.icon = Prompt::ICON_QUESTION;
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.text = wxString::Format(
        "The substitute %s %s does already exist in instrument and will not be downloaded. It is currently used "
        "by %zu %s.\n\nIf you proceed a Relink operation to this %s will be performed instead of a Substitute "
        "(nothing will be deleted).\n\nDo you wish to continue?",
        m_noun, Quoted(m_name) + (Item().empty() ? wxString() : " (the file of " + Quoted(Item()) + ")"), users.size(),
        users.size() == 1 ? model.GetNouns().ShownSingularAlt() : model.GetNouns().ShownPluralAlt(), m_noun);
    return question;
}

} // namespace Orsk::FileManager::Feature
