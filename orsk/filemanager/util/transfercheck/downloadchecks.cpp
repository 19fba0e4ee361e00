/*
 * Decides whether local files may go to a place on the instrument or move between its banks, and
 * words the refusal when they may not. The checks set a live partition beside its model partition:
 * the live one gives names and the free-form flag, the model one the accepted kinds, versions and
 * bank rules. CheckExtensions judges by file name alone, while CheckDownloadTarget opens the files
 * and judges by their meta data. The messages about extensions and type codes share FindHome,
 * which looks for the partition a refused file belongs in. The functions keep no state between
 * calls.
 */
#include "orsk/filemanager/util/transfercheck/downloadchecks.h"

#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/transfercheck/banklabel.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/filestream/result.h"
#include "orsk/filestream/ulvofileinputstreambase.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/protocol/filetransfer/file.h"

namespace Orsk::FileManager::Util {

using Product::SPartition;
using Protocol::FileTransfer::SPartitionInfo;

namespace {

bool IsFreeForm(const CPartition& partition)
{
    return partition.GetInfo().HasFlag(SPartitionInfo::FLAG_FREE_FORM);
}

// A partition that takes any kind passes at once, whatever its list of kinds holds.
bool AcceptsExtension(const SPartition& model, const wxString& extension)
{
    return model.GetFlags().acceptsAnyKind || model.GetKinds().CheckExtension(extension) == SPartition::CHECK_ACCEPTED;
}

bool AcceptsTypeCode(const SPartition& model, const FileStream::STypeCode& type)
{
    return model.GetFlags().acceptsAnyKind || model.GetKinds().CheckTypeCode(type) == SPartition::CHECK_ACCEPTED;
}

// The first live partition whose model partition names the file's kind among its own. A
// partition that takes any file is no file's home: naming it would send every unknown file
// there.
template <typename TAccepts>
const CPartition* FindHome(ICommandEx& command, TAccepts accepts)
{
    // Partitions are tried in index order, so when two of them accept the kind the lower index is
    // named as the home.
    for (int index = 0; index < command.GetPartitionCount(); ++index) {
        const CPartition* live = command.GetPartition(index);
        if (live != nullptr && !ModelPartition(live).GetFlags().acceptsAnyKind && accepts(ModelPartition(live)))
            return live;
    }
    return nullptr;
}

void AppendListed(wxString& list, const wxString& item)
{
    // The separator goes in front of each item but the first: "upno" and then "usmp" give "upno,
    // usmp".
    list += (list.empty() ? "" : ", ") + item;
}

// The shared shape of the extension and type-code messages.
wxString DescribeRefusal(const wxString& what, const wxString& fileName, const wxString& kind,
                         const wxString& targetName, const wxString& accepted, const CPartition* home)
{
    wxString message = what + " for \"" + fileName + "\" (" + kind;
    // With no home the kind is foreign to every partition searched, so the message speaks of the
    // instrument and leaves out the target's name and its list of types.
    if (home == nullptr)
        return message + ") is not supported by this instrument.\n\n"
                         "Please use a file of correct type, and try again.";
    return message + ") is not supported in this partition. " + targetName +
           " partition supports files of type " + accepted + ".\n\n"
           "The file you are trying to download belongs in the " + home->GetName() +
           " partition.\n\nPlease use a file of correct type, and try again.";
}

// A name the instrument would store as it stands: no control characters, and no "/", which
// would turn into a folder when the file is uploaded again.
bool IsStorableName(const wxString& name)
{
    // Codes 0 to 0x1F and 0x7F are the ASCII control characters. 0x1F is refused, while 0x20, the
    // space, is accepted.
    for (const wxUniChar ch : name) {
        const auto code = ch.GetValue();
        if (code < 0x20 || code == 0x7F || ch == '/')
            return false;
    }
    return true;
}

} // namespace

void DescribeExtensionError(ICommandEx& command, int partition, const wxString& extension,
                            const wxString& fileName, wxString& message)
{
    const SPartition& model = ModelPartition(command, partition);
    const CPartition* target = command.GetPartition(partition);
    wxString accepted;
    for (const auto& spec : model.GetKinds().GetPrimarySpecs())
        AppendListed(accepted, spec->GetExtension());
    // Bundles are not among the primary specs, so their extension is added separately. The live
    // partition must report dependencies and the model must name a bundle before it is listed.
    if (target != nullptr && target->GetInfo().HasFlag(SPartitionInfo::FLAG_DEPENDENCIES) && model.HasBundle())
        AppendListed(accepted, model.GetBundleExtension());
    // The test asks the list of kinds directly and not AcceptsExtension, because accepting any
    // kind does not make a partition a home.
    const CPartition* home = FindHome(
        command, [&](const SPartition& m) { return m.GetKinds().CheckExtension(extension) == SPartition::CHECK_ACCEPTED; });
    message = DescribeRefusal("File extension", fileName, extension, target ? target->GetName() : wxString(),
                              accepted, home);
}

// Built like DescribeExtensionError, but it lists type codes, and bundles do not appear because
// only primary specs are read here.
void DescribeTypeCodeError(ICommandEx& command, int partition, const FileStream::STypeCode& type,
                           const wxString& fileName, wxString& message)
{
    const SPartition& model = ModelPartition(command, partition);
    const CPartition* target = command.GetPartition(partition);
    wxString accepted;
    for (const auto& spec : model.GetKinds().GetPrimarySpecs())
        AppendListed(accepted, spec->GetType().ToString());
    const CPartition* home =
        FindHome(command, [&](const SPartition& m) { return m.GetKinds().CheckTypeCode(type) == SPartition::CHECK_ACCEPTED; });
    message = DescribeRefusal("File type", fileName, type.ToString(), target ? target->GetName() : wxString(),
                              accepted, home);
}

void DescribeVersionError(ICommandEx& command, int partition, const wxString& extension, int version,
                          const wxString& fileName, wxString& message)
{
    const SPartition& model = ModelPartition(command, partition);
    const Product::CProductBase* product = Product::GetProduct();
    // The walk does not stop at the first spec of the extension. If several share it, each writes
    // the message anew and the last one stands.
    for (const auto& spec : model.GetKinds().GetPrimarySpecs()) {
        if (!spec->GetExtension().IsSameAs(extension, false))
            continue;
        // Lowered once so that the plain comparisons below match "UPNO" as well as "upno", in
        // keeping with the case-blind test above.
        const wxString ext = extension.Lower();
        wxString advice;
        if (ext == "upno" || ext == "usmp" || ext == "usmp3" || ext == "usmp4") {
            advice = wxString::Format(ext == "upno" ? "Please use a version %s file from the Ulvo Piano Library"
                                                    : "Please use a version %s file from the Ulvo Sample Library",
                                      spec->GetDescription());
            // A file above the highest supported version may be helped by a newer OS, so that is
            // suggested. The integer division keeps the major number only: version 530 asks for a
            // "version 5.x" update. Other versions get only the advice to find a fitting file.
            if (version > spec->GetMaxVersion())
                advice += wxString::Format(" or check the Ulvo Keyboards website for a version %d.x compatible "
                                           "OS update for your unit.",
                                           version / 100);
            else
                advice += ", and try again.";
        } else {
            advice = "Please find a file of correct version, and try again.";
        }
        // Versions are counted in hundredths, so 530 is shown as 5.30. The value -1 stands for no
        // version and must be caught before it is divided.
        const wxString versionText =
            version == -1 ? wxString("undefined version") : wxString::Format("version %.2f", version / 100.0);
        message = wxString::Format("The file \"%s\" has %s. The OS currently installed in your %s only supports "
                                   "%ss of version %s.\n\n%s",
                                   fileName, versionText, product ? product->GetName() : wxString(),
                                   model.GetItemNoun(), spec->GetDescription(), advice);
    }
}

bool CheckExtensions(ICommandEx& command, int partition, const CLocalFileCollection& files, wxString& message)
{
    const SPartition& model = ModelPartition(command, partition);
    for (const CLocalFilePtr& file : files) {
        // The first refused file ends the check, so the message is about that file and later ones
        // are not looked at.
        if (!AcceptsExtension(model, file->GetExt())) {
            DescribeExtensionError(command, partition, file->GetExt(), file->GetName(), message);
            return false;
        }
    }
    return true;
}

namespace {

// The file's meta data, read from a container the instrument reads; why not otherwise.
ICommand::EResult ReadInstrumentFile(const CLocalFilePtr& file, FileStream::CMetaData& meta, wxString& message)
{
    FileStream::EResult status = FileStream::FS_SUCCESS;
    Stream::IInput* stream = file->GetStream(&status, false);
    // Both are tested, because a null stream could not be read even if the status says success.
    // Checksum and version failures keep results of their own, and any other failure becomes
    // RESULT_LOCAL_FILE_ERROR.
    if (status != FileStream::FS_SUCCESS || stream == nullptr) {
        message = file->GetErrorMessage();
        return status == FileStream::FS_CHECKSUM_ERROR       ? ICommand::RESULT_INVALID_CHECKSUM
               : status == FileStream::FS_UNSUPPORTED_VERSION ? ICommand::RESULT_UNSUPPORTED_VERSION
                                                              : ICommand::RESULT_LOCAL_FILE_ERROR;
    }
    // A stream that is not an Ulvo container fails the cast and counts as raw, which the test
    // below refuses.
    const auto* container = dynamic_cast<const FileStream::CUlvoFileInputStreamBase*>(stream);
    const int streamType = container ? container->GetStreamType() : FileStream::CUlvoFileStreamBase::STREAM_RAW;
    // The meta data is copied out and the stream closed before the container type is judged, so
    // the refusal and the success both leave the stream closed. The type was read beforehand for
    // the same reason: the container pointer is not used after the close.
    meta = *file->GetMetaData();
    file->CloseStream();
    if (streamType != FileStream::CUlvoFileStreamBase::STREAM_MBIN &&
        streamType != FileStream::CUlvoFileStreamBase::STREAM_USP) {
        message = wxString::Format("The file \"%s\" is not an instrument file: its contents are not in a "
                                   "format the instrument reads.\n\nPlease use a file of correct type, and "
                                   "try again.",
                                   file->GetShownFullName());
        return ICommand::RESULT_WRONG_TYPE;
    }
    return ICommand::RESULT_SUCCESS;
}

} // namespace

ICommand::EResult CheckDownloadTarget(ICommandEx& command, const Protocol::FileTransfer::SFileLocation& target,
                                      const CLocalFileCollection& files, wxString& message)
{
    // Even a free-form partition takes no name that is unsafe to store.
    for (const CLocalFilePtr& file : files) {
        if (!IsStorableName(file->GetName())) {
            message = wxString::Format("The file name \"%s\" contains characters that the instrument cannot "
                                       "store.\n\nPlease rename the file, and try again.",
                                       file->GetName());
            return ICommand::RESULT_NOT_ALLOWED;
        }
    }
    const CPartition* live = command.GetPartition(target.partition);
    // A free-form partition ends the check here, with success: the files are not opened, so their
    // checksum, type and bank are not examined.
    if (live != nullptr && IsFreeForm(*live))
        return ICommand::RESULT_SUCCESS;
    const SPartition& model = ModelPartition(command, target.partition);
    // Remembers a refusal by the model's own CheckDownload, which lets the walk go on. The other
    // refusals return at once, so a later file can still end the check with a different result.
    ICommand::EResult result = ICommand::RESULT_SUCCESS;
    for (const CLocalFilePtr& file : files) {
        FileStream::CMetaData meta;
        if (const ICommand::EResult read = ReadInstrumentFile(file, meta, message); read != ICommand::RESULT_SUCCESS)
            return read;
        // The type code comes from the file's contents, so a file renamed to an accepted extension
        // is still refused here.
        if (!AcceptsTypeCode(model, meta.GetType())) {
            DescribeTypeCodeError(command, target.partition, meta.GetType(), file->GetShownFullName(), message);
            return ICommand::RESULT_WRONG_TYPE;
        }
        // A partition that takes every kind names no kind of its own whose versions could be
        // checked: its files, those uploaded from it included, go in as they are.
        if (!Product::IsGenericMode() && !model.GetFlags().acceptsAnyKind) {
            // The cast makes the version unsigned for the comparison: -1, the undefined version,
            // becomes 4294967295.
            switch (model.GetKinds().CheckTypeAndVersion(meta.GetType(), static_cast<uint32_t>(meta.GetVersion()))) {
            case SPartition::CHECK_ACCEPTED:
                if (model.CheckDownload(target, file, message) != 0)
                    result = ICommand::RESULT_UNSUPPORTED_VERSION;
                break;
            case SPartition::CHECK_VERSION_OUT_OF_RANGE:
                // The signed version is passed on, so -1 is still worded as "undefined version" in
                // the message.
                DescribeVersionError(command, target.partition, file->GetExt(), meta.GetVersion(), meta.GetName(),
                                     message);
                return ICommand::RESULT_UNSUPPORTED_VERSION;
            case SPartition::CHECK_NOT_ACCEPTED:
                DescribeExtensionError(command, target.partition, file->GetExt(), meta.GetName(), message);
                return ICommand::RESULT_WRONG_TYPE;
            default:
                message = "Internal error";
                return ICommand::RESULT_LOCAL_FILE_ERROR;
            }
        }
        // Banks are compared only when both sides name one. A file recorded in bank 2 is refused
        // for target bank 5, but passes when the target is -1 or kEveryBank. A file that records
        // bank -1 is tied to no bank and may go to any.
        if (model.GetFlags().categoryBanks && target.bank != -1 && target.bank != SDownloadTarget::kEveryBank &&
            meta.GetBank() != -1 && meta.GetBank() != target.bank) {
            message = wxString::Format("The file \"%s\" can only be downloaded to bank \"%s\".\n\n"
                                       "Please try again with the correct target bank.",
                                       file->GetShownName(), BankLabel(live, meta.GetBank()));
            return ICommand::RESULT_NOT_ALLOWED;
        }
    }
    return result;
}

bool CheckMoveAllowed(ICommandEx& command, const Locations& sources, const Locations& targets, wxString& message)
{
    // The test for an empty list must come before front() is called. Only the first source's
    // partition is asked, so all sources are expected to lie in the same one.
    if (Product::IsGenericMode() || sources.empty() || !ModelPartition(command, sources.front().partition).GetFlags().categoryBanks)
        return true;
    for (size_t i = 0; i < sources.size() && i < targets.size(); ++i) {
        // Changing the location inside a bank is always allowed; only a change of bank is refused.
        if (targets[i].bank == sources[i].bank)
            continue;
        const CPartition* live = command.GetPartition(sources[i].partition);
        // The walk over the files serves the message alone. If no file lies at the source, the
        // name stays empty and the move is refused all the same.
        wxString name;
        if (live != nullptr)
            for (auto it = live->FilesBegin(); it != live->FilesEnd(); ++it) {
                const auto& where = it->second->GetFileLocation();
                if (where.bank == sources[i].bank && where.location == sources[i].location)
                    name = it->second->GetName();
            }
        message = wxString::Format("The file \"%s\" is not allowed to be moved from bank \"%s\".", name,
                                   BankLabel(live, sources[i].bank));
        return false;
    }
    return true;
}

SDownloadTarget NormalizeTarget(ICommandEx& command, const SDownloadTarget& target)
{
    SDownloadTarget normal = target;
    // kEveryBank is folded into -1 first, so the result has a single value for a bank that is not
    // chosen.
    if (normal.location.bank == SDownloadTarget::kEveryBank)
        normal.location.bank = -1;
    // In such a partition the bank follows from the file. Bank 3 with location -1 becomes bank -1,
    // while bank 3 with location 7 stays as it is. A target that loses its bank here gives
    // CheckDownloadTarget nothing to compare with the file's bank.
    if (ModelPartition(command, normal.location.partition).GetFlags().categoryBanks && normal.location.location == -1)
        normal.location.bank = -1;
    return normal;
}

bool FindBundlePartition(ICommandEx& command, const wxString& extension, int* partition)
{
    const Product::CProductBase* product = Product::GetProduct();
    if (product == nullptr)
        return false;
    // The model's partitions are searched first and the live ones only for the index. The map has
    // no live index, so the two are joined by name.
    for (const auto& [name, model] : product->GetPartitionMap()) {
        if (!model->HasBundle() || model->GetBundleExtension() != extension)
            continue;
        if (partition != nullptr) {
            *partition = 0;
            for (int index = 0; index < command.GetPartitionCount(); ++index) {
                const CPartition* live = command.GetPartition(index);
                if (live != nullptr && live->GetName() == model->GetName()) {
                    *partition = index;
                    break;
                }
            }
        }
        // The answer rests on the model alone, so index 0 can mean a match at 0 or no live
        // partition of that name. When the result is false, partition is left as it was.
        return true;
    }
    return false;
}

bool HaveSameExtension(const CLocalFileCollection& files)
{
    // Returning here for fewer than two files also keeps At(0) from being called on an empty
    // collection.
    if (files.Size() < 2)
        return true;
    const wxString first = files.At(0)->GetExt();
    for (const CLocalFilePtr& file : files)
        if (!file->GetExt().IsSameAs(first, false))
            return false;
    return true;
}

wxString DescribeFileTypes(const CLocalFileCollection& files)
{
    const Product::CProductBase* product = Product::GetProduct();
    // At(0) below needs at least one file, and the type names come from the product, so without
    // either the text is empty.
    if (product == nullptr || files.Size() == 0)
        return wxString();
    const wxString first = files.At(0)->GetExt();
    wxString text = product->GetFileTypeName(first);
    for (const CLocalFilePtr& file : files) {
        if (file->GetExt().IsSameAs(first, false))
            continue;
        // Two extensions can share one type name, so the name is compared with the text as well
        // and not just the extension.
        const wxString name = product->GetFileTypeName(file->GetExt());
        if (!text.Contains(name))
            text += ", " + name;
    }
    return text;
}

} // namespace Orsk::FileManager::Util
