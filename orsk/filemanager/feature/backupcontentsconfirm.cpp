/*
 * Reads the unpacked folder into a tree, shows it in a modal dialog and reports whether the user
 * pressed OK.
 */
#include "orsk/filemanager/feature/backupcontentsconfirm.h"

#include "orsk/filemanager/feature/dlgbackupcontents.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"

namespace Orsk::FileManager::Feature {

bool CBackupContentsConfirm::ConfirmRestore(const wxString& archivePath, const wxString& folder)
{
    const CBackupContents contents(folder, [](const wxString& name) {
        // Asked anew for each name; with no current product, no partition counts as known.
        const Product::CProductBase* model = Product::GetProduct();
        return model && model->HasPartition(name);
    });
    CDlgBackupContents dialog(m_parent, archivePath, contents);
    return dialog.ShowModal() == wxID_OK;
}

} // namespace Orsk::FileManager::Feature
