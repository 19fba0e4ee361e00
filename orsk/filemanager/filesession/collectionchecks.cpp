/*
 * Vets a collection of local files against a download target before anything is sent. Check runs
 * its tests in a fixed order and stops at the first refusal, which reaches the caller as a result
 * code with a text to show. Partition state is read afresh through m_partitions on each call, and
 * the question about unusual names goes to whatever GetPrompt returns.
 */
#include "orsk/filemanager/filesession/collectionchecks.h"

#include <map>

#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/localfilecollection.h"
#include "orsk/filemanager/partition.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/prompt/cancellingprompt.h"
#include "orsk/filemanager/util/transfercheck/downloadchecks.h"
#include "orsk/filemanager/util/transfercheck/localfilenames.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"
#include "orsk/product/spartition.h"

namespace Orsk::FileManager {

Prompt::IPrompt& CCollectionChecks::GetPrompt()
{
    // The prompt is not owned: it must outlive its use here, or be taken back with
    // SetPrompt(nullptr).
    return m_prompt ? *m_prompt : Prompt::CCancellingPrompt::Get();
}

// The partition takes the files, their containers, types, versions and banks suit the
// target, one type at a time where the model wants it, unusual names accepted, no name twice.
ICommand::EResult CCollectionChecks::Check(const CLocalFileCollection& files, const SDownloadTarget& target,
                                           wxString& text)
{
    const int partition = target.location.partition;
    // Whatever the reason for this refusal, the code is RESULT_WRONG_TYPE; only text can tell
    // more.
    if (!m_partitions.CheckDownload(partition, files, text))
        return ICommand::RESULT_WRONG_TYPE;
    // Relies on RESULT_SUCCESS being zero: any other value ends the checks.
    if (const EResult result = Util::CheckDownloadTarget(m_partitions, target.location, files, text))
        return result;
    if (!Util::ModelPartition(m_partitions.GetPartition(partition)).GetFlags().mixedKindsDownload &&
        !Util::HaveSameExtension(files)) {
        text = wxS("The files you are trying to download are of different file types:\n ") +
               Util::DescribeFileTypes(files) +
               wxS(".\n\nPlease make sure you download one file type at a time, and try again.");
        return ICommand::RESULT_NOT_ALLOWED;
    }
    // Names that come from the instrument skip the question. With no prompt set the question is
    // answered Cancel, so unusual names then end in RESULT_CANCELLED.
    if (!target.namesFromInstrument && !Util::WarnNonStandardNames(files, GetPrompt())) {
        text = wxS("Download was cancelled.");
        return ICommand::RESULT_CANCELLED;
    }
    const CPartition* live = m_partitions.GetPartition(partition);
    if (live && live->HasUniqueNames()) {
        // Files are compared by the names the instrument would give them: "Twin %239" is
        // written as "Twin #9", so it and "Twin #9" cannot both be sent.
        std::map<wxString, CLocalFilePtr> names;
        for (const CLocalFilePtr& file : files) {
            // The false matches what PlanFile passes where names are unique, so both compare the
            // same names. A failed emplace keeps the earlier file, which taken then points to.
            const auto [taken, added] = names.emplace(Util::DownloadName(file->GetName(), false), file);
            if (added)
                continue;
            // Two files both called "Twin #9" get the first message; "Twin %239" followed by "Twin
            // #9" share a key but differ here, so the second message names both.
            if (taken->second->GetName() == file->GetName())
                text = wxS("The files your are trying to download contains a duplicate name: \"") + taken->first +
                       wxS("\"");
            else
                text = wxString::Format("The files \"%s\" and \"%s\" would both be named \"%s\" on the instrument."
                                        "\n\nPlease rename one of them, and try again.",
                                        taken->second->GetFullName(), file->GetFullName(), taken->first);
            return ICommand::RESULT_ARGUMENT_ERROR;
        }
    }
    return ICommand::RESULT_SUCCESS;
}

// Check does not call this and uses its target as given, so a caller wanting the normalized target
// must pass it on.
SDownloadTarget CCollectionChecks::NormalizeTarget(const SDownloadTarget& target)
{
    return Util::NormalizeTarget(m_partitions, target);
}

} // namespace Orsk::FileManager
