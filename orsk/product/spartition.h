#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include <wx/string.h>

#include "orsk/filemanager/view/viewrecords/eicon.h"
#include "orsk/filemanager/view/viewrecords/iformatter.h"
#include "orsk/product/checklist.h"
#include "orsk/product/partition/acceptedkinds.h"
#include "orsk/product/partition/partitionnouns.h"
#include "orsk/product/partition/sbanklayout.h"
#include "orsk/product/partition/spartitionflags.h"

namespace Orsk::FileManager {
class CLocalFilePtr;
namespace View {
struct SPartitionFeatures;
}
} // namespace Orsk::FileManager

namespace Orsk::Protocol::FileTransfer {
class CFile;
struct SFileLocation;
struct SPartitionInfo;
} // namespace Orsk::Protocol::FileTransfer

namespace Orsk::Widget {
struct SFileFilter;
}

namespace Orsk::Product {

// One storage area of an instrument model: which file kinds it takes (and which after
// conversion), the checks its contents must pass after each listing, how its locations
// are labelled and grouped, the categories its files may carry, the nouns the views use
// and the behaviour flags. It is also the text formatter of the file lists that show its
// files.
//
// A model constructor builds and adjusts its partitions; once the model is handed out a
// partition is read only. Lookups never fail: a missing partition is the null partition
// (GetNull), a category without a name is "Undefined".
class SPartition : public FileManager::View::IFormatter {
public:
    // The results of the kind checks, as the file layer reports them.
    using ECheckResult = CAcceptedKinds::ECheckResult;
    using enum CAcceptedKinds::ECheckResult;

    static constexpr size_t kLocationTableSize = 6;
    static constexpr size_t kInstrumentFlagCount = 14;

    struct SBundle {
        bool hasBundle = false;
        wxString bundleName;      // "Program Bundle"
        wxString bundleExtension; // "ul5pbundle"
    };

    // How a single slot names two partitions: as one combined entry, or an entry each.
    // Several slots always give each partition an entry per slot.
    enum ELayoutMode : int32_t {
        LAYOUT_MODE_NONE = 0,
        LAYOUT_MODE_COMBINED = 1,
        LAYOUT_MODE_PER_PARTITION = 2,
    };

    // How the slots of a layout are labelled.
    enum ELabelStyle : int32_t {
        LABELS_NUMBERS = 0, // "1", "2", ...
        LABELS_LETTERS = 1, // "A", "B", ...
    };

    // How SetBankLayout builds the layout: the partitions this partition's files use
    // (either may be null), the number of slots per file, the mode, the slot noun and the
    // label style.
    struct SLayout {
        SPartition* dependency1 = nullptr;
        SPartition* dependency2 = nullptr;
        int32_t slotCount = 0;
        ELayoutMode mode = LAYOUT_MODE_NONE;
        wxString slotNoun;
        ELabelStyle labelStyle = LABELS_NUMBERS;
    };

    struct SCategoryEntry {
        int32_t id;
        wxString name;

        bool operator==(const SCategoryEntry&) const = default;
    };

    SPartition(int32_t id, const wxString& name, const wxString& itemNoun);
    SPartition(const SPartition&) = delete;
    SPartition& operator=(const SPartition&) = delete;
    ~SPartition() override;

    // The shared description of a partition the model does not have: id 13, an empty
    // name, item noun "file", no kinds and no checks.
    static const SPartition& GetNull();

    wxString FormatLocation(uint32_t location) const override;
    wxString FormatCategory(uint32_t category) const override;
    wxString FormatName(const wxString& name) const override;
    wxString FormatInfo(const wxString& name) const override;
    wxString FormatVersion(uint32_t version) const override;
    wxString FormatSize(uint32_t bytes) const override;

    // Whether the partition takes a local file at a target; non-zero refuses the file
    // with error as the reason. No kind here refuses.
    virtual int CheckDownload(const Protocol::FileTransfer::SFileLocation& target,
                              const FileManager::CLocalFilePtr& file, wxString& error) const;
    virtual bool CanSetCategory() const;
    // The longest file name the partition takes, in characters: 17 in every kind.
    virtual int GetNameLimit() const;
    // "None" (17) last, the others by name (case-sensitive), equal names by id.
    virtual void SortCategories();

    int32_t GetId() const { return m_id; }
    const wxString& GetName() const { return m_name; }
    const wxString& GetDisplayName() const { return m_displayName; }
    // "file" where the model names no item noun: a text never has a blank for it.
    wxString GetItemNoun() const { return m_itemNoun.empty() ? wxString(wxS("file")) : m_itemNoun; }
    // The nouns of the partitions linked to this one.
    const CPartitionNouns& GetNouns() const { return m_nouns; }

    const SPartitionFlags& GetFlags() const { return m_flags; }
    SPartitionFlags& GetFlags() { return m_flags; }
    // The file kinds the partition takes, as they are and after conversion.
    const CAcceptedKinds& GetKinds() const { return m_kinds; }
    CAcceptedKinds& GetKinds() { return m_kinds; }
    const CCheckList& GetChecks() const { return m_checks; }
    CCheckList& GetChecks() { return m_checks; }

    bool HasBundle() const { return m_bundle.hasBundle; }
    wxString GetBundleName() const { return m_bundle.bundleName; }
    // The bundle name for a title or a text: "Bundle" where the partition makes none, so
    // that a bundle command offered there still reads whole.
    wxString GetShownBundleName() const
    {
        return m_bundle.bundleName.empty() ? wxString(wxS("Bundle")) : m_bundle.bundleName;
    }
    wxString GetBundleExtension() const { return m_bundle.bundleExtension; }

    const SBankLayout& GetBankLayout() const { return m_bankLayout; }
    SBankLayout& GetBankLayout() { return m_bankLayout; }
    // Sets the bundle and builds the layout; false when the layout would need more than
    // SBankLayout::kMaxEntries entries (those beyond are left out).
    bool SetBankLayout(const SBundle& bundle, const SLayout& layout);
    // Sets the bundle only: the layout stays empty and the second noun pair is emptied.
    void SetBundle(const SBundle& bundle);
    // Adds one layout entry naming a partition this partition's files use; false when the
    // layout is full.
    bool AddBankEntry(SPartition& dependency, const wxString& label);
    // A partition whose files play this partition's without a layout saying so (the
    // programs of a model that makes no bundles): its item noun joins the second noun pair,
    // so that texts say what plays a sound ("used by 1 program").
    void NameUser(const SPartition& user);

    void SetLocationTable(const std::array<int32_t, kLocationTableSize>& table);
    // Location index to the instrument's location number; unchanged without a table, past
    // the table, and for 0xFFFFFFFE and 0xFFFFFFFF (no location).
    uint32_t MapLocation(uint32_t index) const;
    // The inverse of MapLocation; a number the table does not hold stays as it is.
    int32_t UnmapLocation(int32_t location) const;

    // Appends a category and names its id (an id already named keeps its first name),
    // then sorts the list.
    void AddCategory(int32_t id, const wxString& name);
    const std::vector<SCategoryEntry>& GetCategoryList() const { return m_categories; }

    // "<display name> files" with every kind taken, then every kind taken after conversion.
    Widget::SFileFilter GetFileFilter() const;
    // "<bundle name> files" with the bundle extension.
    Widget::SFileFilter GetBundleFileFilter() const;
    // The partition's icon; ICON_EMPTY for a partition without one of its own.
    FileManager::View::EIcon GetIcon() const;

    // Fills the record the views of this partition read. instrumentFlags are the
    // instrument's 14 capability flags of the partition (those of its partition
    // description); protocolVersion is that of the file-transfer protocol.
    void GetFeatures(std::span<const uint8_t, kInstrumentFlagCount> instrumentFlags,
                     int protocolVersion, FileManager::View::SPartitionFeatures& out) const;
    // The same for the instrument's description of the partition, as the views hold it.
    void GetFeatures(const Protocol::FileTransfer::SPartitionInfo& info, int protocolVersion,
                     FileManager::View::SPartitionFeatures& out) const;

private:
    // The dependency learns of this partition as a user, and its item noun joins this
    // partition's nouns.
    void LearnDependency(SPartition& dependency);

    SPartitionFlags m_flags;
    CAcceptedKinds m_kinds;
    CCheckList m_checks;
    std::array<int32_t, kLocationTableSize> m_locationTable{};
    SBundle m_bundle;
    SBankLayout m_bankLayout;
    int32_t m_id;
    wxString m_name;
    wxString m_displayName;
    wxString m_itemNoun;
    CPartitionNouns m_nouns;
    std::vector<SCategoryEntry> m_categories;
    std::map<int32_t, wxString> m_categoryNames;
};

} // namespace Orsk::Product
