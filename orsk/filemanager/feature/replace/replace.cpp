#include "orsk/filemanager/feature/replace/replace.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <wx/filename.h>

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/feature/ifeature.h"
#include "orsk/filemanager/feature/replace/substitutequestion.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/progressinfo.h"
#include "orsk/filemanager/queueprogress.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filemanager/util/transfercheck/dependencyedit.h"
#include "orsk/filemanager/util/depinfo/depinfo.h"
#include "orsk/filemanager/util/transfercheck/filecompare.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"

namespace Orsk::FileManager::Feature {

using Protocol::FileTransfer::CFile;
using Protocol::FileTransfer::SDepSpec;
using Protocol::FileTransfer::SFileLocation;

namespace {

// The session keeps no detail when the instrument's listing no longer holds a file the run
// was given: these are the reasons the user reads then.
const wxString kSourceGone = wxS("Cannot find source file.");
const wxString kChosenGone = wxS("The chosen file is no longer on the instrument.");

// What the user reads when the instrument was unplugged or swapped while a dialog was open.
const wxString kChangedWhileRowChosen =
    wxS("The instrument changed while the sound to relink was chosen, so nothing was relinked.");
const wxString kChangedWhileSoundChosen =
    wxS("The instrument changed while the new sound was chosen, so nothing was relinked.");
const wxString kChangedWhileSubstituteChosen =
    wxS("The instrument changed while the substitute was chosen, so nothing was replaced.");
const wxString kChangedWhileAskedToReplace =
    wxS("The instrument changed while the question was open, so nothing was replaced.");
const wxString kChangedWhileAskedToRelink =
    wxS("The instrument changed while the question was open, so nothing was relinked.");

// The name a file of the computer gets on the instrument: what its file name spells
// ("Str%2FPad" is "Str/Pad"), as the download names it.
wxString InstrumentName(const ICommandEx& manager, int partition, const CLocalFilePtr& file)
{
    const CPartition* live = manager.GetPartition(partition);
    return Util::DownloadName(file->GetName(), live != nullptr && !live->HasUniqueNames());
}

// A download shows in the live partition as soon as it is planned, at the place the plan
// gave it.
const CFile* QueuedDownload(const ICommandEx& manager, int partition, const wxString& name)
{
    const CPartition* live = manager.GetPartition(partition);
    if (live == nullptr)
        return nullptr;
    for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
        const CFile& file = *it->second;
        if (file.GetTransferFlag() == CFile::TRANSFER_QUEUED && file.GetName() == name)
            return &file;
    }
    return nullptr;
}

// Why a run cannot follow the programs of the sound.
wxString UnknownUsersText(const wxString& name)
{
    return wxString::Format("The instrument does not report which programs use \"%s\", so none of them can be "
                            "pointed at another sound.",
                            name);
}

// The indices of the live partitions of those names, in their order.
std::vector<int> LivePartitions(ICommandEx& manager, const wxArrayString& names)
{
    std::vector<int> indices;
    for (const wxString& name : names) {
        for (int index = 0; index < manager.GetPartitionCount(); ++index) {
            const CPartition* live = manager.GetPartition(index);
            if (live != nullptr && live->GetName() == name) {
                indices.push_back(index);
                break;
            }
        }
    }
    return indices;
}

// Only the model whose programs take sounds of several partitions in one slot offers them
// all for a relink of a sound; every other model offers the sound's own partition.
std::vector<int> SoundPartitionsToOffer(ICommandEx& manager)
{
    const Product::CProductBase* product = Product::GetProduct();
    if (product == nullptr || product->GetName() != "Ulvo Fennik 4")
        return {};
    const Product::SBankLayout& layout = product->GetPartition("Program").GetBankLayout();
    if (layout.entryCount == 0)
        return {};
    return LivePartitions(manager, layout.entries[0].names);
}

// Whether the partition holds a file of that name, not merely queued.
bool Holds(const ICommandEx& manager, int partition, const wxString& name)
{
    const CPartition* live = manager.GetPartition(partition);
    CFile* file = nullptr;
    return live != nullptr && live->FindFileByName(name, file, false) == CPartition::PARTITION_DONE &&
           file->GetTransferFlag() != CFile::TRANSFER_QUEUED;
}

} // namespace

CReplace::CReplace(ICommandEx* manager, IFeature* handler, Prompt::IPrompt& prompt, IReplaceDialogs& dialogs)
    : CReplaceFeature(manager, handler), m_prompt(prompt), m_dialogs(dialogs)
{
    for (int index = 0; index < manager->GetPartitionCount(); ++index)
        if (!Util::ModelPartition(*manager, index).GetFlags().hidden)
            manager->AddCallback(index, this);
}

// --- Entry points ----------------------------------------------------------------------------

CReplace::EReplaceResult CReplace::SubstituteOrRelink(const Locations& selection)
{
    if (selection.empty())
        return REPLACE_NOT_STARTED;
    const SFileLocation& location = selection.front();
    const Product::SPartition& model = Util::ModelPartition(*GetManager(), location.partition);
    if (model.GetFlags().soundPartition)
        return StartReplace(location, CLocalFilePtr(), IReplaceDialogs::MODE_RELINK_SOUND);
    unsigned row = 0;
    if (model.GetBankLayout().entryCount >= 2) {
        if (m_state != STATE_IDLE) {
            Status("Unable to relink: Instrument seems busy.");
            return REPLACE_BUSY;
        }
        m_operation = "Relink";
        const Prompt::CSameConnection connection = SameConnection();
        m_state = STATE_DIALOG;
        const bool chosen = m_dialogs.ChooseDependency(*GetManager(), location, row);
        m_state = STATE_IDLE;
        // The row is one of the program the dialog opened for.
        if (!SameInstrument(connection, kChangedWhileRowChosen, m_operation) || !chosen)
            return REPLACE_NOT_STARTED;
    }
    // Every selected program has the row relinked, not only the one the row was chosen on.
    return Relink(selection, row);
}

CReplace::EReplaceResult CReplace::Substitute(const SFileLocation& location)
{
    if (!Util::ModelPartition(*GetManager(), location.partition).GetFlags().soundPartition)
        return REPLACE_NOT_STARTED;
    return StartReplace(location, CLocalFilePtr(), IReplaceDialogs::MODE_SUBSTITUTE);
}

CReplace::EReplaceResult CReplace::ReplaceWithFile(const SFileLocation& location, CLocalFilePtr file)
{
    return StartReplace(location, std::move(file), IReplaceDialogs::MODE_SUBSTITUTE);
}

// --- Substitute and relink of a sound ----------------------------------------------------------

const CFile* CReplace::FileAt(const SFileLocation& location) const
{
    const CPartition* live = GetManager()->GetPartition(location.partition);
    CFile* file = nullptr;
    if (live == nullptr || live->FindFileByLocation(location, file) != CPartition::PARTITION_DONE)
        return nullptr;
    return file;
}

CReplace::EReplaceResult CReplace::StartReplace(const SFileLocation& location, CLocalFilePtr file,
                                                IReplaceDialogs::EMode mode)
{
    if (m_state != STATE_IDLE) {
        Status(wxString::Format("Unable to %s: Instrument seems busy.", m_operation));
        return REPLACE_BUSY;
    }
    m_operation = mode == IReplaceDialogs::MODE_RELINK_SOUND ? "Relink" : "Substitute";
    m_downloaded.clear();
    m_deleteLast.clear();
    if (mode == IReplaceDialogs::MODE_RELINK_SOUND && !ReportsUsers()) {
        const CFile* old = FileAt(location);
        Finish(UnknownUsersText(old != nullptr ? old->GetName() : wxString()));
        return REPLACE_NOT_STARTED;
    }
    const Prompt::CSameConnection connection = SameConnection();
    SReplaceInfo info;
    if (ChooseReplacement(mode, location, file, info) != CHOICE_GO_ON)
        return REPLACE_NOT_STARTED;
    const bool usersUnknown = !ReportsUsers();
    if (usersUnknown && !info.download) {
        // The user chose the instrument's copy: all that was asked is a relink.
        Finish(UnknownUsersText(info.oldName));
        return REPLACE_NOT_STARTED;
    }
    // Programs that may play nothing afterwards, which the user agreed to.
    const bool unfollowed = usersUnknown && !KeepsItsPlayers(info, location);
    if (unfollowed && !ConfirmUnknownUsers(info, location))
        return REPLACE_NOT_STARTED;
    // Every answer so far, the questions about a copy already there included, was about the
    // instrument connected when the user asked.
    if (!SameInstrument(connection,
                        mode == IReplaceDialogs::MODE_SUBSTITUTE ? kChangedWhileAskedToReplace : kChangedWhileAskedToRelink,
                        m_operation))
        return REPLACE_NOT_STARTED;
    if (info.localFile.Get() != nullptr && FileSystem::FileExists(info.localFile->GetFullPath()))
        GetManager()->SetWorkingFolder(wxFileName(info.localFile->GetFullPath()).GetPath(wxPATH_GET_VOLUME));
    return QueueReplace(info, location, unfollowed);
}

CReplace::EReplaceResult CReplace::QueueReplace(const SReplaceInfo& info, const SFileLocation& location,
                                                bool unfollowed)
{
    ICommandEx& manager = *GetManager();
    Locations users;
    Locations sameNamedUsers;
    if (Util::FindReferencingFiles(manager, location, users) != Util::REFERENCES_DONE ||
        (info.sameNamed &&
         Util::FindReferencingFiles(manager, *info.sameNamed, sameNamedUsers) != Util::REFERENCES_DONE)) {
        Status(m_operation + " failed: Unable to get references to this sound.");
        return REPLACE_NOT_STARTED;
    }
    const EndCheck::CInstrumentState before = ReadInstrument();
    if (!manager.BeginSnapshot()) {
        Finish(ICommand::BoxText(manager.GetErrorDetail(), ICommand::ResultText(ICommand::RESULT_NOT_READY)));
        return REPLACE_NOT_STARTED;
    }
    m_record = SRunRecord();
    m_record.oldPartition = location.partition;
    m_record.oldName = info.oldName;
    m_record.partition = info.partition;
    m_record.newName = info.newName;
    m_record.download = info.download;
    m_record.usersUnknown = unfollowed;
    // Where the replacement goes when that is not the old sound's place: programs that name
    // the old sound by its place must follow it there, or they would name an empty place.
    std::optional<SFileLocation> elsewhere;
    // The deletes that wait until the programs play the replacement.
    Locations deleteLast;
    if (info.download && !QueueReplacement(info, location, elsewhere, deleteLast))
        return REPLACE_NOT_STARTED;
    // A sound of the instrument plays instead: programs that name the old one's place follow
    // it to its own, as those that name the old one's name take its name.
    if (!info.download && info.kept && *info.kept != location)
        elsewhere = info.kept;
    if (!QueueRelinks(users, sameNamedUsers, info, location, elsewhere))
        return REPLACE_NOT_STARTED;
    if (!info.download && m_pendingRelinks == 0) {
        Status(m_operation + ": Nothing to be done.");
        manager.RollbackSnapshot();
        return REPLACE_NOT_STARTED;
    }
    // Programs the instrument does not report cannot be promised anything.
    if (unfollowed)
        m_end.reset();
    else
        ExpectReplaceEnd(before, info, location);
    for (size_t i = 0; m_end && i < m_record.users.size(); ++i)
        m_end->Rewritten(m_record.users[i]);
    manager.CommitSnapshot();
    m_state = STATE_QUEUED;
    // The session runs each partition's steps together, deletes before the other
    // partitions' changes: the old sound's delete waits for the programs' changes to end.
    m_deleteLast = std::move(deleteLast);
    BeginRun();
    return REPLACE_STARTED;
}

bool CReplace::QueueReplacement(const SReplaceInfo& info, const SFileLocation& location,
                                std::optional<SFileLocation>& elsewhere, Locations& deleteLast)
{
    ICommandEx& manager = *GetManager();
    SFileLocation target(info.partition, location.bank, location.location);
    if (!PlaceReplacement(info, location, target))
        return false;
    // Only a replacement that takes the old sound's place needs the old one gone first;
    // otherwise the old sound stays until every program plays the new one, so that a
    // fault on the way leaves each program a sound to play. A copy of the replacement's
    // name goes first either way: the instrument holds one file of a name.
    Locations deleteFirst;
    if (info.deleteFirst) {
        for (const SFileLocation& doomed : info.deleteList)
            (doomed == location && target != location ? deleteLast : deleteFirst).push_back(doomed);
        RecordDeletes(info.deleteList);
    }
    if (const ICommand::EResult deleted = deleteFirst.empty() ? ICommand::RESULT_SUCCESS : manager.Delete(deleteFirst);
        deleted != ICommand::RESULT_SUCCESS) {
        Abandon(manager.GetResultText(deleted));
        return false;
    }
    CLocalFileCollection files;
    files.Add(info.localFile);
    ICommand::EResult downloaded = manager.Download(SDownloadTarget(target), files, ICommand::REPLACE_NONE);
    // No room for the replacement beside the old sound: the instrument has it only once the
    // old one is gone, so the old sound goes first, as it does for its own place.
    if (downloaded == ICommand::RESULT_FILE_SYSTEM_FULL && !deleteLast.empty() &&
        location.partition == target.partition) {
        downloaded = manager.Delete(deleteLast);
        deleteLast.clear();
        if (downloaded == ICommand::RESULT_SUCCESS)
            downloaded = manager.Download(SDownloadTarget(target), files, ICommand::REPLACE_NONE);
    }
    if (downloaded != ICommand::RESULT_SUCCESS) {
        Abandon(manager.GetResultText(downloaded));
        return false;
    }
    if (target != location) {
        const CFile* planned = QueuedDownload(*GetManager(), info.partition, info.newName);
        if (planned == nullptr) {
            manager.RollbackSnapshot();
            Finish(wxString::Format("Unable to find where \"%s\" will be stored.", info.newName));
            return false;
        }
        elsewhere = planned->GetFileLocation();
    }
    return true;
}

bool CReplace::PlaceReplacement(const SReplaceInfo& info, const SFileLocation& location, SFileLocation& target)
{
    ICommandEx& manager = *GetManager();
    if (!Util::ModelPartition(manager, info.partition).GetFlags().categoryBanks)
        return true;
    FileStream::EResult status = FileStream::FS_SUCCESS;
    const FileStream::CMetaData* meta = info.localFile->GetMetaData(&status);
    if (status != FileStream::FS_SUCCESS || meta == nullptr) {
        manager.RollbackSnapshot();
        Finish(info.localFile->GetErrorMessage());
        return false;
    }
    // A sound of another bank cannot take the old one's place in a bank-locked
    // partition: it goes wherever its own bank has room.
    if (meta->GetBank() != location.bank)
        target = SFileLocation(info.partition, -1, -1);
    return true;
}

bool CReplace::QueueRelinks(const Locations& users, const Locations& sameNamedUsers, const SReplaceInfo& info,
                            const SFileLocation& location, const std::optional<SFileLocation>& elsewhere)
{
    ICommandEx& manager = *GetManager();
    m_pendingRelinks = 0;
    // A program that plays both sounds is changed once, for both.
    Locations all = users;
    for (const SFileLocation& user : sameNamedUsers)
        if (std::find(all.begin(), all.end(), user) == all.end())
            all.push_back(user);
    const SFileLocation replacement = elsewhere ? *elsewhere : location;
    for (const SFileLocation& user : all) {
        const CFile* program = FileAt(user);
        if (program == nullptr) {
            Abandon(kSourceGone);
            return false;
        }
        std::vector<SDepSpec> dependencies = program->GetDependencies();
        const bool usesOld = std::find(users.begin(), users.end(), user) != users.end();
        Util::RenameInDependencies(dependencies, info.oldName, info.partition, info.newName);
        if (elsewhere)
            Util::MoveInDependencies(dependencies, location, *elsewhere);
        // A user of the same-named sound that names it by name plays the replacement as it
        // is; one that names its place follows the replacement to its own.
        if (info.sameNamed && Util::MoveInDependencies(dependencies, *info.sameNamed, replacement) == 0 && !usesOld)
            continue;
        if (const ICommand::EResult set = manager.SetDependency(user, dependencies); set != ICommand::RESULT_SUCCESS) {
            Abandon(manager.GetResultText(set));
            return false;
        }
        m_record.users.push_back(user);
        m_record.userNames.push_back(program->GetName());
        m_record.played.push_back(usesOld ? info.oldName : info.newName);
        ++m_pendingRelinks;
    }
    return true;
}

void CReplace::ExpectReplaceEnd(const EndCheck::CInstrumentState& before, const SReplaceInfo& info,
                                const SFileLocation& location)
{
    m_end.emplace(before);
    EndCheck::CExpectedEnd& end = *m_end;
    if (!info.download) {
        if (info.kept)
            end.Redirect(location, *info.kept);
        return;
    }
    // One sent elsewhere was found in the queue when it was sent; one the queue does not hold
    // was sent to the old sound's place, and must be there at the end all the same: a step the
    // session lost is then named, not left unchecked.
    const CFile* planned = QueuedDownload(*GetManager(), info.partition, info.newName);
    const SFileLocation place = planned != nullptr ? planned->GetFileLocation()
                                                   : SFileLocation(info.partition, location.bank, location.location);
    EndCheck::SListedFile replacement;
    replacement.place = place;
    replacement.name = info.newName;
    FileStream::EResult status = FileStream::FS_SUCCESS;
    if (const FileStream::CMetaData* meta = info.localFile->GetMetaData(&status);
        meta != nullptr && status == FileStream::FS_SUCCESS) {
        replacement.kind = meta->GetType();
        replacement.crc = meta->GetCRC();
    }
    // The replacement takes the place of a doomed sound (the old one, or a copy of its name)
    // or a free one; what played either plays the replacement.
    if (before.At(place) != nullptr)
        end.Change(replacement);
    else
        end.Add(replacement);
    end.Redirect(location, place);
    if (info.sameNamed)
        end.Redirect(*info.sameNamed, place);
    if (info.deleteFirst)
        for (const SFileLocation& doomed : info.deleteList)
            if (doomed != place)
                end.Delete(doomed);
}

void CReplace::RecordDeletes(const Locations& locations)
{
    for (const SFileLocation& doomed : locations)
        if (const CFile* file = FileAt(doomed))
            m_record.deleted.emplace_back(doomed.partition, file->GetName());
}


CReplace::EChoice CReplace::ChooseReplacement(IReplaceDialogs::EMode mode, const SFileLocation& location,
                                              const CLocalFilePtr& file, SReplaceInfo& info)
{
    info.partition = location.partition;
    const CFile* old = FileAt(location);
    if (old == nullptr) {
        Status(m_operation + " failed: Unable to get source file information");
        return CHOICE_STOPPED;
    }
    info.oldName = old->GetName();
    if (file.Get() != nullptr && !file->GetFullPath().empty()) {
        info.newName = InstrumentName(std::as_const(*GetManager()), info.partition, file);
        info.localFile = file;
    } else if (const EChoice asked = AskReplacement(mode, location, info); asked != CHOICE_GO_ON || info.kept) {
        return asked;
    }
    if (mode == IReplaceDialogs::MODE_SUBSTITUTE) {
        bool deleteFirst = false;
        SFileLocation existing;
        if (!CheckExisting(info.localFile, location, info.download, deleteFirst, existing))
            return CHOICE_STOPPED;
        if (!info.download)
            info.kept = existing;
        if (deleteFirst && existing != location) {
            info.deleteList.push_back(existing);
            info.sameNamed = existing;
        }
        info.deleteFirst = true;
        info.deleteList.push_back(location);
    }
    return CHOICE_GO_ON;
}

// The replacement the user chooses: a sound of the instrument (info.kept) or a file of the
// computer.
CReplace::EChoice CReplace::AskReplacement(IReplaceDialogs::EMode mode, const SFileLocation& location,
                                          SReplaceInfo& info)
{
    IReplaceDialogs::SRequest request;
    request.partition = location.partition;
    request.mode = mode;
    request.name = info.oldName;
    if (mode == IReplaceDialogs::MODE_RELINK_SOUND)
        request.partitions = SoundPartitionsToOffer(*GetManager());
    IReplaceDialogs::SSelection selection;
    const Prompt::CSameConnection connection = SameConnection();
    m_state = STATE_DIALOG;
    const bool chosen = m_dialogs.ChooseReplacement(*GetManager(), request, selection);
    m_state = STATE_IDLE;
    // The place to replace, and a sound chosen on the instrument, are the places of the
    // instrument the dialog opened for.
    if (!SameInstrument(connection,
                        mode == IReplaceDialogs::MODE_SUBSTITUTE ? kChangedWhileSubstituteChosen
                                                                 : kChangedWhileSoundChosen,
                        m_operation))
        return CHOICE_FINISHED;
    if (!chosen)
        return CHOICE_STOPPED;
    info.partition = selection.location.partition;
    if (selection.instrumentFile) {
        info.download = false;
        const CFile* replacement = FileAt(selection.location);
        if (replacement == nullptr) {
            Finish(ICommand::BoxText(GetManager()->GetErrorDetail(), kChosenGone));
            return CHOICE_FINISHED;
        }
        info.newName = replacement->GetName();
        info.kept = selection.location;
        return CHOICE_GO_ON;
    }
    if (selection.localFile.Get() == nullptr)
        return CHOICE_STOPPED;
    info.newName = InstrumentName(std::as_const(*GetManager()), info.partition, selection.localFile);
    info.localFile = selection.localFile;
    return CHOICE_GO_ON;
}

bool CReplace::CheckExisting(const CLocalFilePtr& file, const SFileLocation& replaced, bool& download,
                             bool& deleteFirst, SFileLocation& existing)
{
    download = true;
    deleteFirst = false;
    const CPartition* live = GetManager()->GetPartition(replaced.partition);
    if (live == nullptr)
        return true;
    Util::SCmpFileRes compared;
    Util::CmpFile(*live, file, &compared);
    if (!(compared.flags & Util::SCmpFileRes::ON_INSTRUMENT))
        return true;
    existing = compared.location;
    const CSubstituteQuestion question(*GetManager(), replaced, file,
                                       InstrumentName(std::as_const(*GetManager()), replaced.partition, file));
    // A name alone does not make the instrument's sound the file: unless its content is known
    // to be the file's, the user decides which one the programs play.
    if (compared.flags & (Util::SCmpFileRes::kChanged | Util::SCmpFileRes::UNVERIFIED)) {
        switch (m_prompt.ShowMessage(question.Replace(compared))) {
        case Prompt::ANSWER_YES: deleteFirst = true; return true;
        case Prompt::ANSWER_NO:
            // The programs are relinked to the instrument's copy.
            download = false;
            return true;
        default: return false;
        }
    }
    download = false;
    return m_prompt.ShowMessage(question.RelinkInstead(compared.location)) == Prompt::ANSWER_YES;
}

// An instrument that keeps no dependency lists (an older protocol, or a model without them)
// cannot say which programs play a sound: none can be followed to a replacement.
bool CReplace::ReportsUsers() const
{
    ICommandEx& manager = *GetManager();
    for (int index = 0; index < manager.GetPartitionCount(); ++index) {
        const CPartition* live = manager.GetPartition(index);
        if (live != nullptr && live->GetInfo().HasFlag(Protocol::FileTransfer::SPartitionInfo::FLAG_DEPENDENCIES))
            return true;
    }
    return false;
}


// A replacement of the old sound's name that takes its place is played by whatever played
// the old one, by name or by place; in a bank-locked partition it takes the place only when
// it is of the old sound's bank.
bool CReplace::KeepsItsPlayers(const SReplaceInfo& info, const SFileLocation& location) const
{
    if (info.newName != info.oldName || info.partition != location.partition || info.sameNamed)
        return false;
    if (!Util::ModelPartition(*GetManager(), info.partition).GetFlags().categoryBanks)
        return true;
    FileStream::EResult status = FileStream::FS_SUCCESS;
    const FileStream::CMetaData* meta = info.localFile->GetMetaData(&status);
    return status == FileStream::FS_SUCCESS && meta != nullptr && meta->GetBank() == location.bank;
}

bool CReplace::ConfirmUnknownUsers(const SReplaceInfo& info, const SFileLocation& location)
{
    const wxString noun = Util::ModelPartition(*GetManager(), location.partition).GetItemNoun();
    Prompt::SMessage question;
    question.caption = m_operation;
    question.icon = Prompt::ICON_QUESTION;
    question.buttons = Prompt::BUTTONS_YES_NO;
    question.noDefault = true;
    question.text = wxString::Format("The instrument does not report which programs use the %s \"%s\", so none of "
                                     "them can be changed to play \"%s\": a program that uses \"%s\" may play "
                                     "nothing afterwards.\n\nDo you wish to continue?",
                                     noun, info.oldName, info.newName, info.oldName);
    return m_prompt.ShowMessage(question) == Prompt::ANSWER_YES;
}



// --- Relink of one dependency row -------------------------------------------------------------

CReplace::EReplaceResult CReplace::Relink(const Locations& programs, unsigned row)
{
    m_operation = "Relink";
    if (m_state != STATE_IDLE) {
        Status("Unable to relink: Instrument seems busy.");
        return REPLACE_BUSY;
    }
    if (programs.empty())
        return REPLACE_NOT_STARTED;
    m_downloaded.clear();
    IReplaceDialogs::SRequest request;
    if (!RowRequest(programs.front(), row, request))
        return REPLACE_NOT_STARTED;
    IReplaceDialogs::SSelection selection;
    const Prompt::CSameConnection connection = SameConnection();
    m_state = STATE_DIALOG;
    const bool chosen = m_dialogs.ChooseReplacement(*GetManager(), request, selection);
    m_state = STATE_IDLE;
    // The programs and the sound chosen are places of the instrument the dialog opened for.
    if (!SameInstrument(connection, kChangedWhileSoundChosen, m_operation) || !chosen)
        return REPLACE_NOT_STARTED;
    ICommandEx& manager = *GetManager();
    const EndCheck::CInstrumentState before = ReadInstrument();
    if (!manager.BeginSnapshot()) {
        Finish(ICommand::BoxText(manager.GetErrorDetail(), ICommand::ResultText(ICommand::RESULT_NOT_READY)));
        return REPLACE_NOT_STARTED;
    }
    m_record = SRunRecord();
    m_state = STATE_QUEUED;
    const CFile* replacement = FileAt(selection.location);
    if (replacement == nullptr) {
        Abandon(kChosenGone);
        return REPLACE_NOT_STARTED;
    }
    if (!QueueRowRelinks(programs, row, *replacement))
        return REPLACE_NOT_STARTED;
    // The chosen programs play the chosen sound in that row; every other program what it played.
    m_end.emplace(before);
    for (const SFileLocation& program : m_record.users)
        m_end->SetPlays(program, row, selection.location);
    if (!m_record.lacking.empty())
        m_record.lackingNote = wxString::Format(
            "%zu of the %zu selected %s %s no such dependency.", m_record.lacking.size(), programs.size(),
            Util::ModelPartition(manager.GetPartition(programs.front().partition)).GetNouns().ShownPlural(),
            m_record.lacking.size() == 1 ? "has" : "have");
    manager.CommitSnapshot();
    BeginRun();
    return REPLACE_STARTED;
}

bool CReplace::RowRequest(const SFileLocation& firstProgram, unsigned row, IReplaceDialogs::SRequest& request)
{
    ICommandEx& manager = *GetManager();
    const CFile* first = FileAt(firstProgram);
    if (first == nullptr) {
        Status("Unable to relink: Cannot find source file.");
        return false;
    }
    const std::vector<SDepSpec> firstDependencies = first->GetDependencies();
    if (row >= firstDependencies.size()) {
        Status("Unable to relink: Incorrect dep index.");
        return false;
    }
    const SDepSpec& entry = firstDependencies[row];
    const CPartition* programPartition = manager.GetPartition(firstProgram.partition);
    const Util::CDepInfo dependency(manager, entry, programPartition ? programPartition->GetName() : wxString(),
                                    Util::ModelPartition(manager, entry.partition).GetItemNoun());
    const Product::SPartition& programModel = Util::ModelPartition(programPartition);
    request.partition = dependency.GetPartitionIndex();
    request.mode = IReplaceDialogs::MODE_RELINK_DEPENDENCY;
    request.name = dependency.GetText();
    request.noun = programModel.GetItemNoun();
    const Product::SBankLayout& layout = programModel.GetBankLayout();
    if (row < layout.entryCount && row < layout.entries.size())
        request.partitions = LivePartitions(manager, layout.entries[row].names);
    return true;
}

bool CReplace::QueueRowRelinks(const Locations& programs, unsigned row, const CFile& replacement)
{
    ICommandEx& manager = *GetManager();
    m_pendingRelinks = 0;
    for (const SFileLocation& location : programs) {
        const CFile* program = FileAt(location);
        if (program == nullptr) {
            manager.RollbackSnapshot();
            Status("Unable to relink: Cannot find source file.");
            m_state = STATE_IDLE;
            return false;
        }
        std::vector<SDepSpec> dependencies = program->GetDependencies();
        // A program with fewer dependencies has nothing in that row to point elsewhere.
        if (!Util::RelinkDependency(manager, dependencies, row, replacement)) {
            m_record.lacking.push_back(program->GetName());
            continue;
        }
        if (const ICommand::EResult set = manager.SetDependency(location, dependencies); set != ICommand::RESULT_SUCCESS) {
            Abandon(manager.GetResultText(set));
            return false;
        }
        m_record.users.push_back(location);
        m_record.userNames.push_back(program->GetName());
        m_record.played.push_back(wxString());
        ++m_pendingRelinks;
    }
    return true;
}

// --- Notifications -----------------------------------------------------------------------------

void CReplace::OnStateChanged(int, ICallback::EState state, const wxString& text)
{
    if (m_state == STATE_DIALOG && state == ICallback::STATE_DISCONNECTED)
        m_dialogs.CancelChoice();
    else if (m_state != STATE_IDLE && m_state != STATE_DIALOG && state == ICallback::STATE_FAILED)
        Finish(text);
}

void CReplace::OnOperationStarted(int, EFileOperation operation, const wxString& text)
{
    if (m_state != STATE_QUEUED)
        return;
    Status(text);
    GetHandler()->SetProgressMode(this, GetManager()->IsOperationSupported(operation));
}

Progress::EProgressAnswer CReplace::OnProgress(int, EFileOperation, const SQueueProgress& progress)
{
    if (m_state == STATE_IDLE)
        return Progress::PROGRESS_CONTINUE;
    return GetHandler()->Progress(this, progress);
}

// The steps are counted by their kind, whatever order the run queued them in: a failed one
// ends the run once the session is idle again.
void CReplace::OnOperationDone(const SProgressInfo& info)
{
    if (m_state != STATE_QUEUED)
        return;
    switch (info.operation) {
    case OPERATION_DELETE:
    case OPERATION_DOWNLOAD:
    case OPERATION_CLEAN:
    case OPERATION_SET_DEPENDENCY: break;
    default: return;
    }
    if (info.result != RESULT_KIND_SUCCESS) {
        FailWhenReady(info.message, info.result == RESULT_KIND_CANCELLED);
        return;
    }
    if (info.operation == OPERATION_DOWNLOAD)
        m_downloaded.push_back(info.location);
    else if (info.operation == OPERATION_SET_DEPENDENCY) {
        m_record.relinked.push_back(info.location);
        if (--m_pendingRelinks < 0)
            m_pendingRelinks = 0;
    }
}

void CReplace::OnReady()
{
    if (!m_running)
        return;
    if (!m_downloaded.empty()) {
        GetHandler()->RefreshLocations(this, m_downloaded);
        m_downloaded.clear();
    }
    if (m_state == STATE_FAILING) {
        ReportFailure();
        return;
    }
    if (!m_deleteLast.empty()) {
        DeleteReplacedSound();
        return;
    }
    if (!m_record.lacking.empty()) {
        ReportNotCompleted(m_record.lackingNote + "\n\n" + RelinkOutcome());
        return;
    }
    if (m_end && m_state == STATE_QUEUED) {
        StartEndCheck();
        return;
    }
    wxString unchecked;
    if (m_end) {
        const EndCheck::CEndCheckResult result = CompareEnd(*m_end);
        m_end.reset();
        if (!result.IsEqual()) {
            Report(" failed: ", " Failed", EndDiffers(result));
            return;
        }
        if (!result.IsFullyChecked()) {
            // One status line: the notes, each a sentence, follow each other.
            unchecked = result.Text();
            unchecked.Replace("\n", " ");
        }
    }
    m_state = STATE_IDLE;
    EndRun();
    SQueueProgress done;
    done.overallPercent = done.stepPercent = 100;
    GetHandler()->Progress(this, done);
    if (!unchecked.empty())
        Status(m_operation + " completed, but part of it could not be checked: " + unchecked);
    else if (m_record.usersUnknown)
        Status(wxString::Format("%s completed: the programs that used \"%s\" were not changed, as the instrument does "
                                "not report which they are.",
                                m_operation, m_record.oldName));
    else
        Status(m_operation + " completed successfully.");
}

// The last step of a substitute whose replacement has a place of its own: every program
// plays the replacement now, so the old sound can go.
void CReplace::DeleteReplacedSound()
{
    const Locations doomed = std::move(m_deleteLast);
    m_deleteLast.clear();
    m_queueingOwnStep = true;
    const ICommand::EResult queued = GetManager()->Delete(doomed);
    m_queueingOwnStep = false;
    if (queued != ICommand::RESULT_SUCCESS && m_running) {
        FailWhenReady(ICommand::BoxText(GetManager()->GetErrorDetail(), GetManager()->GetResultText(queued)), false);
        ReportFailure();
    }
}

void CReplace::StartEndCheck()
{
    m_state = STATE_CHECKING;
    m_queueingOwnStep = true;
    const ICommand::EResult listed = ListForEndCheck();
    m_queueingOwnStep = false;
    if (listed == ICommand::RESULT_SUCCESS || !m_running)
        return;
    m_end.reset();
    FailWhenReady(wxS("The instrument could not be listed again to check what the run left: ") +
                      GetManager()->GetResultText(listed),
                  false);
    ReportFailure();
}

// Another queue takes the session: the run cannot hear its own end any more.
void CReplace::OnQueueStarted()
{
    if (m_queueingOwnStep)
        return;
    if (m_state == STATE_FAILING)
        ReportFailure();
    else
        EndRun();
    m_state = STATE_IDLE;
}

void CReplace::OnDisconnected()
{
    if (m_state == STATE_FAILING)
        ReportFailure();
    m_state = STATE_IDLE;
    m_deleteLast.clear();
    EndRun();
}

// --- Ending a run ------------------------------------------------------------------------------

void CReplace::BeginRun()
{
    m_running = true;
    GetHandler()->Begin(this);
}

void CReplace::EndRun()
{
    m_end.reset();
    if (!m_running)
        return;
    m_running = false;
    GetHandler()->End(this);
}

void CReplace::Abandon(const wxString& reason)
{
    GetManager()->RollbackSnapshot();
    Finish(ICommand::BoxText(GetManager()->GetErrorDetail(), reason));
}

void CReplace::Report(const wxString& verb, const wxString& title, const wxString& text)
{
    const wxString message = m_operation + verb + text;
    EndRun();
    m_state = STATE_IDLE;
    m_deleteLast.clear();
    Status(message);
    GetHandler()->ShowError(this, message, m_operation + title);
}

void CReplace::Finish(const wxString& text)
{
    if (m_running) {
        FailWhenReady(text, false);
        return;
    }
    Report(" failed: ", " Failed", text);
}

void CReplace::ReportNotCompleted(const wxString& text)
{
    Report(" not completed: ", " Not Completed", text);
}

void CReplace::FailWhenReady(const wxString& text, bool cancelled)
{
    if (m_state == STATE_FAILING)
        return;
    m_state = STATE_FAILING;
    m_failure = text;
    m_failureCancelled = cancelled;
    Status(m_operation + (cancelled ? " not completed: " : " failed: ") + text);
}

void CReplace::ReportFailure()
{
    // What the instrument lost matters most; without a loss, which programs changed.
    wxString details = LostSounds();
    if (details.empty())
        details = RelinkOutcome();
    const wxString text = details.empty() ? m_failure : m_failure + "\n\n" + details;
    if (m_failureCancelled)
        ReportNotCompleted(text);
    else
        Report(" failed: ", " Failed", text);
}


wxString CReplace::LostSounds() const
{
    const bool newHeld = !m_record.download || Holds(*GetManager(), m_record.partition, m_record.newName);
    // A program plays the replacement once its change is confirmed and the replacement is
    // there; until then it names the sound the run replaces.
    wxString silent;
    for (size_t i = 0; i < m_record.users.size(); ++i) {
        const bool relinked = std::find(m_record.relinked.begin(), m_record.relinked.end(), m_record.users[i]) !=
                              m_record.relinked.end();
        if (relinked ? newHeld : Holds(*GetManager(), m_record.oldPartition, m_record.played[i]))
            continue;
        silent += wxString::Format("\n\"%s\"", m_record.userNames[i]);
    }
    wxString lost;
    for (const auto& [partition, name] : m_record.deleted) {
        if (Holds(*GetManager(), partition, name))
            continue;
        const CPartition* live = GetManager()->GetPartition(partition);
        lost += wxString::Format("\n\"%s\" (%s)", name, live != nullptr ? live->GetName() : wxString());
    }
    // The old sound gone and the new one played by every user is the substitute done.
    if (lost.empty() || (silent.empty() && newHeld))
        return {};
    wxString text = "The instrument no longer holds:" + lost;
    if (!newHeld)
        text += wxString::Format("\n\n\"%s\" was not written.", m_record.newName);
    if (!silent.empty())
        text += "\n\nThese programs play no sound in its place:" + silent;
    return text;
}

wxString CReplace::RelinkOutcome() const
{
    // A change sent but not confirmed may or may not have been made: it is named apart.
    wxString relinked;
    wxString unconfirmed;
    for (size_t i = 0; i < m_record.users.size(); ++i) {
        const bool done = std::find(m_record.relinked.begin(), m_record.relinked.end(), m_record.users[i]) !=
                          m_record.relinked.end();
        (done ? relinked : unconfirmed) += "\n" + m_record.userNames[i];
    }
    wxString left;
    for (const wxString& name : m_record.lacking)
        left += "\n" + name;
    wxString text;
    for (const auto& [title, names] : {std::pair{"Relinked:", relinked},
                                       std::pair{"Not confirmed by the instrument:", unconfirmed},
                                       std::pair{"Left as they were:", left}})
        if (!names.empty())
            text += (text.empty() ? "" : "\n\n") + wxString(title) + names;
    return text;
}

void CReplace::Status(const wxString& text)
{
    GetHandler()->SetStatusText(this, text);
}

} // namespace Orsk::FileManager::Feature
