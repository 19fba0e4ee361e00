// Any bytes as a bundle's meta document, read into the tree of its files. A tree that is
// built walks every listed file and each dependency once in each walk, reaching nothing
// outside the tree; a document that is refused leaves no tree. Neither may take long or
// deep recursion, whatever the shape of the dependencies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

#include "fuzz/abortonassert.h"
#include "fuzz/containerfile.h"
#include "orsk/filemanager/feature/backupmeta/bundlemetadata.h"
#include "orsk/filemanager/feature/bundle/bundlefiletree.h"

namespace {

using Orsk::FileManager::Feature::CBundleFileTree;
using Orsk::FileManager::Feature::CBundleMetaData;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Each node of the walk once, and only nodes of the tree.
void CheckWalk(const CBundleFileTree& tree, CBundleFileTree::ECollect kind)
{
    std::vector<CBundleFileTree::CNode*> all;
    Check(tree.Collect(CBundleFileTree::COLLECT_ALL, all) == CBundleFileTree::TREE_OK);
    const std::set<CBundleFileTree::CNode*> nodes(all.begin(), all.end());
    std::vector<CBundleFileTree::CNode*> walked;
    Check(tree.Collect(kind, walked) == CBundleFileTree::TREE_OK);
    std::set<CBundleFileTree::CNode*> seen;
    for (CBundleFileTree::CNode* node : walked)
        Check(nodes.contains(node) && seen.insert(node).second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AbortOnToolkitAssert();
    CBundleMetaData meta(wxString::FromUTF8(WriteFuzzFile("xml", std::vector<uint8_t>(data, data + size))));
    if (!meta.Load())
        return 0;
    CBundleFileTree tree;
    wxString message;
    const CBundleFileTree::EResult built = tree.BuildFromMetaData(meta.GetFiles(), "/tmp/bundle", message);
    if (built != CBundleFileTree::TREE_OK) {
        Check(tree.GetCount() == 0 && !message.empty());
        return 0;
    }
    for (const auto kind : {CBundleFileTree::COLLECT_LISTED_WITH_DEPENDENCIES, CBundleFileTree::COLLECT_LISTED,
                            CBundleFileTree::COLLECT_DEPENDENCIES})
        CheckWalk(tree, kind);
    return 0;
}
