#include "orsk/filemanager/feature/bundle/bundlefiletree.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include <wx/filename.h>
#include <wx/tokenzr.h>

namespace Orsk::FileManager::Feature {

namespace {

bool SameLocation(const Protocol::FileTransfer::SFileLocation& a, const Protocol::FileTransfer::SFileLocation& b)
{
    return a.partition == b.partition && a.bank == b.bank && a.location == b.location;
}

} // namespace

bool CBundleFileTree::IsSafeRelativeName(const wxString& name)
{
    if (name.empty() || name.StartsWith("/") || name.StartsWith("\\") || wxFileName(name).HasVolume() ||
        name.Contains(":"))
        return false;
    // Components split at either separator: an archive made elsewhere may use the other.
    wxString component;
    for (size_t i = 0; i <= name.length(); ++i) {
        if (i == name.length() || name[i] == '/' || name[i] == '\\') {
            if (component.empty() || component == "." || component == "..")
                return false;
            component.clear();
        } else {
            component += name[i];
        }
    }
    return true;
}

bool CBundleFileTree::MakeRelative(wxString& path, const wxString& root)
{
    wxFileName file(path);
    if (!file.MakeRelativeTo(root))
        return false;
    const wxString relative = file.GetFullPath();
    if (relative.StartsWith("..") || wxFileName(relative).IsAbsolute())
        return false;
    path = relative;
    return true;
}

void CBundleFileTree::BuildFromLocations(const std::vector<SFileLocation>& locations, const wxString& rootFolder)
{
    m_root = rootFolder;
    for (const SFileLocation& location : locations)
        FindOrAddByLocation(location).m_kind = KIND_LISTED;
}

CBundleFileTree::EResult CBundleFileTree::BuildFromMetaData(const std::vector<CBundleMetaData::SFile>& files,
                                                            const wxString& rootFolder, wxString& message)
{
    m_root = rootFolder;
    // By name, so that a long list is read in one pass rather than searched for every entry.
    NodesByName byName;
    for (const auto& node : m_nodes)
        byName.emplace(node->m_name, node.get());
    std::set<wxString> listed;
    for (const CBundleMetaData::SFile& entry : files) {
        if (const EResult refused = CheckEntry(entry, listed, message); refused != TREE_OK) {
            Clear();
            return refused;
        }
        AddEntry(entry, byName);
    }
    DeduplicateDependencies();
    const EResult walked = CheckChains(message);
    if (walked != TREE_OK)
        Clear();
    return walked;
}

CBundleFileTree::EResult CBundleFileTree::CheckEntry(const CBundleMetaData::SFile& entry, std::set<wxString>& listed,
                                                     wxString& message)
{
    for (const wxString& name : entry.dependencies)
        if (!IsSafeRelativeName(name)) {
            message = "The bundle names a file outside it: \"" + name + "\"";
            return TREE_UNSAFE_NAME;
        }
    if (!IsSafeRelativeName(entry.name)) {
        message = "The bundle names a file outside it: \"" + entry.name + "\"";
        return TREE_UNSAFE_NAME;
    }
    // Two entries of one file would give it two dependency lists: which one it plays could
    // not be told.
    if (!listed.insert(entry.name).second) {
        message = "The bundle lists the file \"" + entry.name + "\" twice";
        return TREE_DUPLICATE;
    }
    return TREE_OK;
}

CBundleFileTree::CNode& CBundleFileTree::FindOrAddIn(NodesByName& byName, const wxString& name, bool& existed)
{
    CNode*& slot = byName[name];
    existed = slot != nullptr;
    if (!existed) {
        m_nodes.push_back(std::make_unique<CNode>());
        slot = m_nodes.back().get();
        slot->m_name = name;
    }
    return *slot;
}

void CBundleFileTree::AddEntry(const CBundleMetaData::SFile& entry, NodesByName& byName)
{
    bool existed = false;
    CNode& node = FindOrAddIn(byName, entry.name, existed);
    node.m_kind = existed ? KIND_BOTH : KIND_LISTED;
    for (const wxString& name : entry.dependencies) {
        bool known = false;
        CNode& dependency = FindOrAddIn(byName, name, known);
        if (!known)
            dependency.m_kind = KIND_DEPENDENCY;
        node.m_dependencies.push_back(&dependency);
    }
}

void CBundleFileTree::DeduplicateDependencies()
{
    // A listed file that another one depends on keeps each of its own dependencies once.
    // Those files are all found before any list is replaced: a file that names itself among
    // its dependencies would otherwise have the list being read replaced under the reader.
    std::set<CNode*> used;
    for (const auto& node : m_nodes)
        for (CNode* dependency : node->m_dependencies)
            if (dependency->IsListed())
                used.insert(dependency);
    for (CNode* node : used) {
        std::set<CNode*> seen;
        std::vector<CNode*> unique;
        for (CNode* own : node->m_dependencies)
            if (seen.insert(own).second)
                unique.push_back(own);
        node->m_dependencies = std::move(unique);
    }
}

CBundleFileTree::EResult CBundleFileTree::CheckChains(wxString& message) const
{
    // Every listed file is a root, so that no part of the document escapes the checks.
    std::vector<CNode*> listedNodes;
    for (const auto& node : m_nodes)
        if (node->IsListed())
            listedNodes.push_back(node.get());
    const EResult walked = Walk(listedNodes, true, [](CNode*) {});
    if (walked == TREE_CYCLE)
        message = "The bundle's files depend on each other in a circle";
    else if (walked == TREE_TOO_DEEP)
        message = wxString::Format("The bundle's files depend on each other too deeply (more than %d levels)",
                                   kMaxLevels);
    return walked;
}

CBundleFileTree::CNode& CBundleFileTree::FindOrAddByLocation(const SFileLocation& location)
{
    if (CNode* found = FindByLocation(location))
        return *found;
    auto node = std::make_unique<CNode>();
    node->m_location = location;
    m_nodes.push_back(std::move(node));
    return *m_nodes.back();
}

CBundleFileTree::CNode& CBundleFileTree::FindOrAddByName(const wxString& name)
{
    if (CNode* found = FindByName(name))
        return *found;
    auto node = std::make_unique<CNode>();
    node->m_name = name;
    m_nodes.push_back(std::move(node));
    return *m_nodes.back();
}

CBundleFileTree::CNode* CBundleFileTree::FindByName(const wxString& name) const
{
    for (const auto& node : m_nodes)
        if (node->m_name == name)
            return node.get();
    return nullptr;
}

CBundleFileTree::CNode* CBundleFileTree::FindByLocation(const SFileLocation& location) const
{
    for (const auto& node : m_nodes)
        if (SameLocation(node->m_location, location))
            return node.get();
    return nullptr;
}

CBundleFileTree::CNode* CBundleFileTree::FindByRelativeName(const wxString& path) const
{
    wxString relative = path;
    MakeRelative(relative, m_root);
    return FindByName(relative);
}

void CBundleFileTree::AddDependencies(const SFileLocation& location, const std::vector<SFileLocation>& dependencies,
                                      bool allowDuplicates)
{
    CNode* owner = FindByLocation(location);
    if (owner == nullptr)
        return;
    if (owner->m_kind == KIND_DEPENDENCY)
        owner->m_kind = KIND_BOTH;
    for (const SFileLocation& where : dependencies) {
        CNode& dependency = FindOrAddByLocation(where);
        // A selected file that another selected file uses stays listed: its own sounds go
        // into the bundle whichever of the two was answered first.
        dependency.m_kind = dependency.IsListed() ? KIND_BOTH : KIND_DEPENDENCY;
        const bool present = std::any_of(owner->m_dependencies.begin(), owner->m_dependencies.end(),
                                         [&](const CNode* held) { return SameLocation(held->m_location, where); });
        if (allowDuplicates || !present)
            owner->m_dependencies.push_back(&dependency);
    }
}

void CBundleFileTree::RemoveListed(const SFileLocation& location)
{
    const auto found = std::find_if(m_nodes.begin(), m_nodes.end(), [&](const auto& node) {
        return node->m_kind == KIND_LISTED && SameLocation(node->m_location, location);
    });
    if (found == m_nodes.end())
        return;
    // Nobody may keep pointing at it, should it be someone's dependency after all.
    for (const auto& node : m_nodes)
        std::erase(node->m_dependencies, found->get());
    m_nodes.erase(found);
}

void CBundleFileTree::SetName(const SFileLocation& location, const wxString& path)
{
    wxString relative = path;
    MakeRelative(relative, m_root);
    if (CNode* node = FindByLocation(location))
        node->m_name = relative;
}

void CBundleFileTree::MarkDone(const std::vector<SFileLocation>& locations)
{
    for (const SFileLocation& location : locations)
        if (CNode* node = FindByLocation(location))
            node->m_done = 1;
}

namespace {

struct STreeWalkMark {
    bool done = false;  // else on the path
    int levels = 1;     // of the longest chain from the node down
};

struct STreeWalkFrame {
    CBundleFileTree::CNode* node;
    std::size_t next = 0;
    int levels = 1;
};

// The state of one walk: the marks of the nodes reached, and the path from the root being
// walked down to the node whose dependencies are taken next.
template <typename FVisit>
class CTreeWalk {
public:
    using CNode = CBundleFileTree::CNode;

    CTreeWalk(bool preOrder, FVisit& visit) : m_preOrder(preOrder), m_visit(visit) {}

    CBundleFileTree::EResult From(CNode* root)
    {
        if (m_marks.contains(root))
            return CBundleFileTree::TREE_OK;
        Enter(root);
        while (!m_path.empty())
            if (const CBundleFileTree::EResult stepped = Step(); stepped != CBundleFileTree::TREE_OK)
                return stepped;
        return CBundleFileTree::TREE_OK;
    }

private:
    void Enter(CNode* node)
    {
        m_marks[node];
        if (m_preOrder)
            m_visit(node);
        m_path.push_back({node});
    }

    // The node on top of the path has a chain of levels below it: false when that makes the
    // chain from the node on top longer than the bound.
    bool Below(int levels)
    {
        STreeWalkFrame& parent = m_path.back();
        parent.levels = std::max(parent.levels, levels + 1);
        return parent.levels <= CBundleFileTree::kMaxLevels;
    }

    // The node on top of the path has no dependency left: it is done.
    CBundleFileTree::EResult Leave()
    {
        const STreeWalkFrame done = m_path.back();
        m_marks[done.node] = {true, done.levels};
        m_path.pop_back();
        if (!m_preOrder)
            m_visit(done.node);
        if (!m_path.empty() && !Below(done.levels))
            return CBundleFileTree::TREE_TOO_DEEP;
        return CBundleFileTree::TREE_OK;
    }

    // Takes the next dependency of the node on top of the path.
    CBundleFileTree::EResult Step()
    {
        STreeWalkFrame& frame = m_path.back();
        const std::vector<CNode*>& dependencies = frame.node->GetDependencies();
        if (frame.next == dependencies.size())
            return Leave();
        CNode* dependency = dependencies[frame.next++];
        if (const auto found = m_marks.find(dependency); found != m_marks.end()) {
            if (!found->second.done)
                return CBundleFileTree::TREE_CYCLE;
            return Below(found->second.levels) ? CBundleFileTree::TREE_OK : CBundleFileTree::TREE_TOO_DEEP;
        }
        if (!dependency->IsListed()) {
            m_marks[dependency] = {true, 1};
            m_visit(dependency);
            return Below(1) ? CBundleFileTree::TREE_OK : CBundleFileTree::TREE_TOO_DEEP;
        }
        // The path is as long as the chain above it: a longer one is refused before it could
        // grow with a hostile document.
        if (static_cast<int>(m_path.size()) >= CBundleFileTree::kMaxLevels)
            return CBundleFileTree::TREE_TOO_DEEP;
        Enter(dependency);
        return CBundleFileTree::TREE_OK;
    }

    bool m_preOrder;
    FVisit& m_visit;
    std::unordered_map<const CNode*, STreeWalkMark> m_marks;
    std::vector<STreeWalkFrame> m_path;
};

} // namespace

template <typename FVisit>
CBundleFileTree::EResult CBundleFileTree::Walk(const std::vector<CNode*>& roots, bool preOrder, FVisit visit) const
{
    CTreeWalk<FVisit> walk(preOrder, visit);
    for (CNode* root : roots)
        if (const EResult walked = walk.From(root); walked != TREE_OK)
            return walked;
    return TREE_OK;
}

CBundleFileTree::EResult CBundleFileTree::Collect(ECollect kind, std::vector<CNode*>& out) const
{
    out.clear();
    const bool walked = kind == COLLECT_LISTED_WITH_DEPENDENCIES || kind == COLLECT_DEPENDENCIES;
    std::vector<CNode*> roots;
    for (const auto& node : m_nodes)
        if ((!walked && kind != COLLECT_LISTED) || node->m_kind == KIND_LISTED)
            roots.push_back(node.get());
    if (!walked) {
        out = std::move(roots);
        return TREE_OK;
    }
    const bool preOrder = kind == COLLECT_LISTED_WITH_DEPENDENCIES;
    const EResult result = Walk(roots, preOrder, [&](CNode* node) {
        if (preOrder || node->m_kind != KIND_LISTED)
            out.push_back(node);
    });
    if (result != TREE_OK)
        out.clear();
    return result;
}

} // namespace Orsk::FileManager::Feature
