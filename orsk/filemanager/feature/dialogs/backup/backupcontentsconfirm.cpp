/*
 * Confirms a restore by building the contents of the backup folder, showing them in a modal dialog
 * and returning true for wxID_OK alone.
 */
#include "orsk/filemanager/feature/dialogs/backup/backupcontentsconfirm.h"

#include "orsk/filemanager/feature/dialogs/backup/dlgbackupcontents.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"
#include "orsk/product/spartition.h"

namespace Orsk::FileManager::Feature {

bool CBackupContentsConfirm::ConfirmRestore(const wxString& archivePath, const wxString& folder)
{
    // Supplies the icon for a partition name. HasPartition is asked before GetPartition, and
    // nullopt answers for no product or an unknown name.
    const CBackupContents contents(folder, [](const wxString& name) -> std::optional<View::EIcon> {
        const Product::CProductBase* model = Product::GetProduct();
        if (!model || !model->HasPartition(name))
            return std::nullopt;
        return model->GetPartition(name).GetIcon();
    });
    CDlgBackupContents dialog(m_parent, archivePath, contents);
    return dialog.ShowModal() == wxID_OK;
}

} // namespace Orsk::FileManager::Feature
