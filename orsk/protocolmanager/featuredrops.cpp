/*
 * Sends a dropped bundle or backup archive to the feature that handles it. OfferToFeature tries
 * the bundle download first, then explains when the model makes no bundles, and last tries the
 * restore. The local files a dropped bundle asks for gather in m_pendingFiles until
 * TakePendingFiles hands them over.
 */
#include "orsk/protocolmanager/featuredrops.h"

#include "orsk/protocolmanager/featurehandler/featurehandler.h"
#include "orsk/filemanager/downloadtarget.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/localfile.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"
#include "orsk/progress/iprogress.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocolmanager/commandsession.h"
#include "orsk/filemanager/util/transfercheck/downloadchecks.h"
#include "orsk/filemanager/util/transfercheck/modelpartition.h"

namespace Orsk::ProtocolManager {

CFeatureDrops::CFeatureDrops(const SServices& services) : m_services(services) {}

bool CFeatureDrops::OfferToFeature(FileManager::SDownloadTarget& target, const FileManager::CLocalFilePtr& file)
{
    const wxString extension = file->GetExt();
    int bundlePartition = -1;
    if (m_services.features.IsEnabled(CFeatureHandler::FEATURE_BUNDLE) &&
        FileManager::Util::FindBundlePartition(m_services.commands, extension, &bundlePartition)) {
        // A file dropped on partition 1 while bundles belong to partition 4 makes the display
        // switch to 4 and the target name 4. A drop already on partition 4 changes nothing.
        if (bundlePartition != target.location.partition) {
            m_services.progress.ShowPartition(bundlePartition, -1);
            target.location.partition = bundlePartition;
        }
        const FileManager::CPartition* live = m_services.commands.GetPartition(bundlePartition);
        // Both the live partition and its model description must support bundles; otherwise the
        // file goes on to the checks below, with the target already changed.
        if (live && live->GetInfo().HasFlag(Protocol::FileTransfer::SPartitionInfo::FLAG_DEPENDENCIES) &&
            FileManager::Util::ModelPartition(live).HasBundle()) {
            // Files left from an earlier drop must not mix with those this bundle asks for.
            m_pendingFiles.Clear();
            DownloadBundle(file, target.location, m_pendingFiles);
            // True even when DownloadBundle only showed its busy notice, so that the caller does
            // not treat the bundle as an ordinary file.
            return true;
        }
    }
    const Product::CProductBase* model = Product::GetProduct();
    // Told as a file of an unknown kind, the user would not learn that this model makes
    // no bundles at all.
    if (model && !model->MakesBundles() && Product::IsBundleExtensionOfAnyProduct(extension)) {
        m_services.prompt.ShowMessage(Prompt::SMessage::Notice(
            wxString::Format("The %s makes no bundles, so the bundle \"%s\" cannot be downloaded into it.",
                             model->GetName(), file->GetFullName()),
            "Bundle Download"));
        return true;
    }
    // Without a current product there is no extension to compare, so the file is left to the
    // caller.
    if (m_services.features.IsEnabled(CFeatureHandler::FEATURE_BACKUP) && model &&
        (extension == model->GetBackupExtension() || model->TakesBackupExtension(extension))) {
        // While the session only reads again what the instrument changed, the restore waits
        // for that reading to end, as one started from the menu does.
        if (m_services.session.GetState() == ICommandSession::STATE_BUSY && !m_services.session.IsRereading())
            m_services.prompt.ShowMessage(Prompt::SMessage::Notice(
                "The Restore operation cannot be started right now.\n\nThe Sorvel is currently busy "
                "downloading other files.\nPlease wait until these tasks have finished, then try again.",
                "Bundle Download"));
        else
            m_services.features.RestoreFile(file->GetFullPath());
        return true;
    }
    return false;
}

void CFeatureDrops::DownloadBundle(const FileManager::CLocalFilePtr& bundle,
                                   const Protocol::FileTransfer::SFileLocation& target,
                                   FileManager::CLocalFileCollection& files)
{
    // Unlike the restore above, a session that is merely rereading also counts as busy here, and
    // files is left untouched.
    if (m_services.session.GetState() == ICommandSession::STATE_BUSY) {
        m_services.prompt.ShowMessage(Prompt::SMessage::Notice(
            "The Bundle cannot be downloaded right now.\n\nThe Sorvel is currently busy downloading "
            "other files.\nPlease wait until these tasks have finished, then try again.",
            "Bundle Download"));
        return;
    }
    m_services.features.DownloadBundle(bundle, target, files);
}

void CFeatureDrops::TakePendingFiles(FileManager::CLocalFileCollection& files)
{
    // Whatever files held before is replaced. The pending collection then starts anew, so a second
    // call does not hand over the same files.
    files = m_pendingFiles;
    m_pendingFiles = FileManager::CLocalFileCollection();
}

} // namespace Orsk::ProtocolManager
