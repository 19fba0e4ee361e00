/*
 * Turns the meta document of an unpacked bundle into a file tree, and writes such a document from
 * a tree. Loading passes through four gates in turn: the document reads, its format version is
 * supported, its product is the current model, and its file list builds a tree. The first gate
 * that fails sets the status and message and leaves the caller's outputs alone. Saving takes the
 * opposite path, stamping the current model's numbers before adding the file entries.
 */
#include "orsk/filemanager/feature/bundle/bundlemeta.h"

#include <vector>

#include "orsk/filemanager/feature/backupmeta/bundlemetadata.h"
#include "orsk/filemanager/util/filenames/namechecks.h"
#include "orsk/filesystem/filesystem.h"
#include "orsk/product/currentproduct.h"
#include "orsk/product/productbase.h"

namespace Orsk::FileManager::Feature {

namespace {

const wxString kDocument = wxS("meta.xml");

// "a" or "an" as the name sounds: "an unknown Ulvo instrument", "a Brallo 4".
wxString WithArticle(const wxString& name)
{
    // The empty check must come first, since name[0] needs a character; an empty name gets "a ".
    // Only the first letter counts, in either case.
    const bool vowel = !name.empty() && wxString("aeiouAEIOU").Find(name[0]) != wxNOT_FOUND;
    return (vowel ? "an " : "a ") + name;
}

} // namespace

bool CBundleMeta::Load(const wxString& bundle, const wxString& root, std::unique_ptr<CBundleFileTree>& tree,
                       int& sourceBank)
{
    // Cleared before any gate, so that a failed load does not report the content version of a
    // document read earlier.
    m_contentVersion = -1;
    const wxString path = root + wxFILE_SEP_PATH + kDocument;
    CBundleMetaData meta(path);
    const Product::CProductBase* model = Product::GetProduct();
    // The user knows the document as a file of the bundle they chose, not of the folder it
    // was unpacked into.
    const wxString unreadable = wxString::Format("An error occurred loading program bundle meta data from \"%s\"",
                                                 Util::ShownArchiveEntry(bundle, kDocument));
    if (!meta.Load()) {
        // Looked up only after the load failed, to tell a bundle without the document from one
        // whose document cannot be read.
        const wxString reason = FileSystem::FileExists(path)
                                    ? meta.GetError()
                                    : wxString("The bundle holds no \"meta.xml\", which lists its files.");
        m_message = unreadable + "\n\n" + reason;
        // The cast lets one comparison refuse negative versions too: 0 and 1 pass, 2 fails, and -1
        // becomes 4294967295 and fails.
        m_status = "Bundle Read Error";
    } else if (static_cast<uint32_t>(meta.GetVersion()) > 1) {
        m_message = wxString::Format("The bundle seems like it is created by a newer version of Sorvel.\nThe bundle "
                                     "version (v%d) is not supported.\n\nPlease update Sorvel, or try another program "
                                     "bundle.",
                                     meta.GetVersion());
        m_status = "Bundle Not Supported";
    } else if (!model || meta.GetProduct() != static_cast<int>(model->GetCaps().productId)) {
        // Needed only for the wording of the refusal: a null maker, like a null model, falls back
        // to the generic name.
        const auto maker = Product::CreateProductForId(meta.GetProduct());
        m_message = wxString::Format("The bundle was uploaded from %s, downloading it into %s is not "
                                     "supported.\n\nPlease try another bundle.",
                                     WithArticle(maker ? maker->GetName() : wxString("unknown Ulvo instrument")),
                                     WithArticle(model ? model->GetName() : wxString("unknown Ulvo instrument")));
        m_status = "Bundle Not Supported";
    } else {
        // Built aside and moved into tree only on TREE_OK, so a list that fails halfway leaves the
        // caller's tree and sourceBank as they were.
        auto built = std::make_unique<CBundleFileTree>(root);
        wxString message;
        if (built->BuildFromMetaData(meta.GetFiles(), root, message) == CBundleFileTree::TREE_OK) {
            sourceBank = meta.GetSource();
            m_contentVersion = meta.GetContentVersion();
            m_isConverted = meta.IsConverted();
            m_conversionCount = meta.GetConversionCount();
            m_issueCount = meta.GetIssueCount();
            tree = std::move(built);
            return true;
        }
        m_message = unreadable + "\n\n" + message;
        m_status = "Bundle Read Error";
    }
    return false;
}

bool CBundleMeta::Save(const wxString& path, const CBundleFileTree& tree, int sourceBank)
{
    CBundleMetaData meta = CBundleMetaData::CreateNew(path);
    const Product::CProductBase* model = Product::GetProduct();
    meta.SetVersion(1);
    meta.SetProduct(model ? static_cast<int>(model->GetCaps().productId) : 0);
    meta.SetProductVersion(model ? static_cast<int>(model->GetCaps().osVersion * 100) : -1);
    // With no model the content version is -1, the same value a reader holds when none was read.
    meta.SetContentVersion(model ? model->GetContentVersion() : -1);
    meta.SetSource(sourceBank);
    // Each file that has dependencies of its own gets one entry, in the order the walk
    // reaches it: a program that two others use is listed once, as a reader requires.
    std::vector<CBundleFileTree::CNode*> nodes;
    if (tree.Collect(CBundleFileTree::COLLECT_LISTED_WITH_DEPENDENCIES, nodes) != CBundleFileTree::TREE_OK)
        return false;
    for (const CBundleFileTree::CNode* node : nodes) {
        if (!node->IsListed())
            continue;
        // Made anew for each node, so one entry's dependencies do not run into the next; they are
        // recorded by name, in the node's own order.
        wxArrayString names;
        for (const CBundleFileTree::CNode* dependency : node->GetDependencies())
            names.push_back(dependency->GetName());
        meta.AddFile(node->GetName(), names);
    }
    return meta.Save();
}

} // namespace Orsk::FileManager::Feature
