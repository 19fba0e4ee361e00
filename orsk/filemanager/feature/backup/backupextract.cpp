// Unpacking an archive into the temporary folder, as a restore and the update of a backup
// do, and the checks that it can go back into this instrument.
#include <algorithm>

#include "orsk/filemanager/feature/backup/backup.h"
#include "orsk/filemanager/feature/backup/backuparchive.h"
#include "orsk/filemanager/feature/eventsletthrough.h"
#include "orsk/filemanager/icommandex.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filemanager/partition.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/prompt/iprompt.h"
#include "orsk/protocol/filetransfer/spartitioninfo.h"
#include "orsk/zip/ziparchive.h"

namespace Orsk::FileManager::Feature {

namespace {

// The places of the partitions a backup holds, and one for the meta document: no archive of
// this instrument has more files.
size_t MostArchivedFiles(ICommandEx& manager, const SBackupSettings& settings)
{
    size_t places = 1;
    for (const SBackupSettings::SPartitionEntry& entry : settings.partitions)
        if (const CPartition* live = manager.GetPartition(entry.index))
            places += static_cast<size_t>(std::max<int64_t>(live->GetInfo().GetLocationCount(), 0));
    return places;
}

void ShowArchiveError(Prompt::IPrompt* prompt, const wxString& text)
{
    Prompt::SMessage message;
    message.caption = "Archive Error";
    message.text = text;
    message.icon = Prompt::ICON_ERROR;
    if (prompt)
        prompt->ShowMessage(message);
}

// A backup goes back into its own product, or into one that shares its kind of archive
// (the units of one family that differ in their keyboards or panels).
bool CanRestoreInto(int productId, const Product::CProductBase& model)
{
    if (productId == static_cast<int>(model.GetCaps().productId))
        return true;
    const auto maker = Product::CreateProductForId(productId);
    return maker && maker->GetBackupExtension().CmpNoCase(model.GetBackupExtension()) == 0;
}

} // namespace

EExtracted CBackup::ExtractArchive()
{
    Status("Verifying backup archive...");
    GetSteps().NextStep();
    SetProgressMode(true);
    // Its refusals are boxes, which let events through as the unpacking does.
    CEventsLetThrough events(*this);
    const EExtracted extracted = Unpack();
    events.End();
    SetProgressMode(false);
    return extracted;
}

EExtracted CBackup::Unpack()
{
    m_archiveRefusal.clear();
    Zip::CZipArchive archive(m_archivePath, this);
    archive.SetMaxFiles(MostArchivedFiles(*GetManager(), m_settings));
    // The temporary folder is the program's own, journalled, and read back at once.
    archive.SetDurable(false);
    // The disk's work goes on a thread of its own: the window only shows the progress.
    switch (archive.ExtractOnWorker(m_tempFolder.GetPath())) {
    case Zip::CZipArchive::Result_Done: break;
    case Zip::CZipArchive::Result_Cancelled: return EXTRACT_CANCELLED;
    case Zip::CZipArchive::Result_Failed:
        ShowArchiveError(m_services.prompt,
                         wxString::Format("The backup archive %s cannot be used.\n\n%s", m_archiveName,
                                          Util::WithoutUnpackFolder(archive.GetErrorDetail(), m_tempFolder.GetPath())));
        return EXTRACT_REFUSED;
    }
    int contentVersion = 0;
    int productId = -1;
    wxString reason;
    if (ReadBackupMetaData(m_tempFolder.GetPath(), &contentVersion, &productId, &reason) != BACKUP_META_OK) {
        ShowArchiveError(m_services.prompt, wxString::Format("The backup archive %s cannot be used: its meta data (meta.xml) cannot "
                                          "be read.\n\n%s",
                                          m_archiveName, reason));
        return EXTRACT_REFUSED;
    }
    Product::CProductBase* model = Product::GetProduct();
    if (model && productId >= 0 && !CanRestoreInto(productId, *model)) {
        const auto maker = Product::CreateProductForId(productId);
        m_archiveRefusal = wxString::Format("The backup archive was made on a %s",
                                            maker ? maker->GetName() : wxString("unknown Ulvo instrument"));
        ShowArchiveError(m_services.prompt, wxString::Format("The backup archive was made on a %s, restoring it into a %s is not "
                                          "supported.\n\nPlease select a backup archive of this instrument.",
                                          maker ? maker->GetName() : wxString("unknown Ulvo instrument"),
                                          model->GetName()));
        return EXTRACT_REFUSED;
    }
    if (model && model->CheckArchiveVersion(false, m_tempFolder.GetPath(), contentVersion) !=
                     Product::CProductBase::ARCHIVE_ACCEPTED) {
        // The model says why; the user hears too that nothing happened and what to do. Its
        // first paragraph is the reason, the rest its advice.
        m_archiveRefusal = model->GetLastError().BeforeFirst('\n');
        ShowArchiveError(m_services.prompt, model->GetLastError() +
                         "\n\nNothing was changed on the instrument. Please choose a backup archive made on this "
                         "instrument.");
        return EXTRACT_REFUSED;
    }
    return EXTRACTED;
}

} // namespace Orsk::FileManager::Feature
