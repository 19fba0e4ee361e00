#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/feature/backupmeta/bundlemetadata.h"
#include "orsk/protocol/filetransfer/filelocation.h"

namespace Orsk::FileManager::Feature {

// The files of a bundle and what each depends on: where each lies on the instrument and
// where its copy lies below the root folder. Built from the locations chosen for an upload,
// or from a bundle's meta data, whose names are untrusted: only relative names of plain
// components are taken, and dependencies that lead back to themselves or run deeper than
// kMaxLevels are refused. Every walk takes time linear in the nodes and dependencies and
// keeps its path on the heap, so no shape of tree can freeze or crash it. GUI thread only.
class CBundleFileTree {
public:
    using SFileLocation = Protocol::FileTransfer::SFileLocation;

    enum EKind : int {
        KIND_LISTED = 0,      // a file the bundle lists
        KIND_DEPENDENCY = 1,  // only used by others
        KIND_BOTH = 2,        // listed and used, or a dependency whose own ones were added
        KIND_NEW = 3,         // no role yet
    };
    enum ECollect : int {
        COLLECT_LISTED_WITH_DEPENDENCIES = 0,  // each listed file, then its dependencies, pre-order
        COLLECT_LISTED = 1,
        COLLECT_DEPENDENCIES = 2,              // the dependencies of each listed file, post-order
        COLLECT_ALL = 3,
    };
    enum EResult : int {
        TREE_OK = 0,
        TREE_UNSAFE_NAME = 1,  // a name leaves the bundle's folder
        TREE_CYCLE = 2,        // a file depends on itself, directly or through others
        TREE_DUPLICATE = 3,    // a file is listed twice
        TREE_TOO_DEEP = 4,     // a chain of dependencies is longer than kMaxLevels
    };

    // The most files in one chain of dependencies, the listed file included. A program and
    // its sounds are two; files that use programs add a level or two. The walks of the
    // layers above follow such chains, so a bound here bounds theirs.
    static constexpr int kMaxLevels = 16;

    class CNode {
    public:
        const wxString& GetName() const { return m_name; }
        const SFileLocation& GetLocation() const { return m_location; }
        void SetLocation(const SFileLocation& location) { m_location = location; }
        int GetDone() const { return m_done; }
        void SetDone(int done) { m_done = done; }
        // The instrument's own file of this name stays in its place, as the user chose: it is
        // neither sent nor pointed at the bundle's files.
        bool IsKept() const { return m_kept; }
        void SetKept(bool kept) { m_kept = kept; }
        EKind GetKind() const { return m_kind; }
        bool IsListed() const { return m_kind == KIND_LISTED || m_kind == KIND_BOTH; }
        bool IsDependency() const { return m_kind == KIND_DEPENDENCY || m_kind == KIND_BOTH; }
        const std::vector<CNode*>& GetDependencies() const { return m_dependencies; }

    private:
        friend class CBundleFileTree;
        wxString m_name;
        SFileLocation m_location{-1, -1, -1};
        int m_done = 0;
        bool m_kept = false;
        EKind m_kind = KIND_NEW;
        std::vector<CNode*> m_dependencies;
    };

    explicit CBundleFileTree(const wxString& rootFolder = wxString()) : m_root(rootFolder) {}
    CBundleFileTree(const CBundleFileTree&) = delete;
    CBundleFileTree& operator=(const CBundleFileTree&) = delete;

    void BuildFromLocations(const std::vector<SFileLocation>& locations, const wxString& rootFolder);
    // TREE_OK, or the refusal with a message naming the offending file; the tree is then
    // empty.
    EResult BuildFromMetaData(const std::vector<CBundleMetaData::SFile>& files, const wxString& rootFolder,
                              wxString& message);

    CNode& FindOrAddByLocation(const SFileLocation& location);
    CNode& FindOrAddByName(const wxString& name);
    CNode* FindByName(const wxString& name) const;
    CNode* FindByLocation(const SFileLocation& location) const;
    CNode* FindByRelativeName(const wxString& path) const;

    // The node at location becomes a dependency's owner; each dependency location joins its
    // dependencies (once, unless allowDuplicates).
    void AddDependencies(const SFileLocation& location, const std::vector<SFileLocation>& dependencies,
                         bool allowDuplicates);
    void RemoveListed(const SFileLocation& location);
    void SetName(const SFileLocation& location, const wxString& path);
    void MarkDone(const std::vector<SFileLocation>& locations);

    // The nodes of that walk, each once, where the first path that reaches it puts it;
    // TREE_CYCLE or TREE_TOO_DEEP (out empty) when a dependency leads back into its own path
    // or a chain is longer than kMaxLevels.
    EResult Collect(ECollect kind, std::vector<CNode*>& out) const;
    void Clear() { m_nodes.clear(); }

    std::size_t GetCount() const { return m_nodes.size(); }
    const wxString& GetRootFolder() const { return m_root; }

    // path relative to root, with the platform's separators; false (path unchanged) when
    // it is not below root.
    static bool MakeRelative(wxString& path, const wxString& root);
    // A relative name whose components are neither empty nor "." nor "..".
    static bool IsSafeRelativeName(const wxString& name);

private:
    using NodesByName = std::map<wxString, CNode*>;

    // TREE_OK, or the refusal of an entry of the meta data with its message: a name leaving
    // the folder, or a file listed before.
    static EResult CheckEntry(const CBundleMetaData::SFile& entry, std::set<wxString>& listed, wxString& message);
    CNode& FindOrAddIn(NodesByName& byName, const wxString& name, bool& existed);
    void AddEntry(const CBundleMetaData::SFile& entry, NodesByName& byName);
    void DeduplicateDependencies();
    // Walks down from every listed file: TREE_CYCLE or TREE_TOO_DEEP with the message.
    EResult CheckChains(wxString& message) const;
    // Walks the listed dependencies below each root depth first, each node once, without
    // recursion: visit gets every node that it reaches for the first time, before (preOrder)
    // or after its own dependencies.
    template <typename FVisit>
    EResult Walk(const std::vector<CNode*>& roots, bool preOrder, FVisit visit) const;

    std::vector<std::unique_ptr<CNode>> m_nodes;
    wxString m_root;
};

} // namespace Orsk::FileManager::Feature
