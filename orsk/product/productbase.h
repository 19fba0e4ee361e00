#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "orsk/product/scaps.h"

namespace Orsk::FileStream {
class IConvert;
}

namespace Orsk::Product {

class IPostInfoHook;

class SPartition;
struct SBundleSettings;

// The model of the connected instrument: its name, the OS versions its class covers, its
// partitions by name and by the instrument's partition index, its backup kind, the content
// version the instrument reported, and the model-specific answers the rest of the program
// asks for. One class per model and OS range derives from it; the product factory creates
// one per connection.
//
// A model is built and adjusted by its constructor and read only afterwards. References it
// hands out (partitions, specs, checks) stay valid until the factory replaces it. Lookups
// never fail: a partition the model does not have is the null partition (id 13, empty
// name). Everything runs on the GUI thread.
class CProductBase {
public:
    static constexpr uint32_t kNoMaxOSVersion = 0xEFFFFFFF;

    // The results of CheckArchiveVersion; on any non-zero result GetLastError says why.
    enum EArchiveResult : int {
        ARCHIVE_ACCEPTED = 0,
        ARCHIVE_REFUSED = 1,
        ARCHIVE_NOT_CONVERTED = 2, // the model could not rewrite an older backup layout
    };

    // The results of GetLibraryBanks.
    enum ELibraryBanksResult : int {
        LIBRARY_BANKS_ANSWERED = 0,
        LIBRARY_BANKS_NONE = 1,
    };

    // The results of ApplyVariant; the factory does not act on them.
    enum EVariantResult : int {
        VARIANT_APPLIED = 0,
        VARIANT_UNKNOWN = 5,
    };

    // Library-bank kinds of GetLibraryBanks: the view asking shows the sample library, or
    // any other partition.
    enum ELibraryKind : int {
        LIBRARY_KIND_OTHER = 0,
        LIBRARY_KIND_SAMPLE_LIBRARY = 1,
    };

    using CPartitionMap = std::map<wxString, const SPartition*>;

    // The keyboard range of one hardware variant, as MIDI note numbers.
    struct SVariantKeys {
        uint16_t variant;
        int lowest;
        int highest;
    };

    CProductBase(const wxString& name, const SCaps& caps);
    CProductBase(const CProductBase&) = delete;
    CProductBase& operator=(const CProductBase&) = delete;
    virtual ~CProductBase();

    virtual wxString GetName() const;
    virtual uint32_t GetMinOSVersion() const;
    virtual uint32_t GetRecommendedOSVersion() const;
    // kNoMaxOSVersion when the class covers every later OS.
    virtual uint32_t GetMaxOSVersion() const;

    // The partition of that name (letter case counts), else the null partition.
    virtual const SPartition& GetPartition(const wxString& name) const;
    // The partition at the instrument's partition index, else the null partition (also
    // before the instrument's partition list was read).
    virtual const SPartition& GetPartitionByIndex(unsigned index) const;
    virtual bool HasPartition(const wxString& name) const;

    // Appends the keys of the online sound-library banks that belong to an instrument bank
    // (a key holds the library category in its low 16 bits, the sub-category in the high
    // 16 bits; -1 stands for no particular bank). The base clears the list and answers the
    // single key -1.
    virtual ELibraryBanksResult GetLibraryBanks(ELibraryKind kind, int bank, std::vector<int>& keys) const;
    // Appends the keys of library banks shown together with the bank of key.
    virtual void GetRelatedLibraryBanks(int key, std::vector<int>& keys) const;
    // Whether a program bundle of that content version needs converting for this
    // instrument.
    virtual bool NeedsBundleConversion(int bundleVersion) const;
    // The file manager then keeps one file per name in each partition's by-name index.
    virtual bool HasUniqueFileNames() const;
    virtual bool SupportsSampleConversion() const;
    virtual bool HasRequiredOSBuild() const;
    // Whether the local sample file at that full path is of a kind this model takes only
    // after conversion.
    virtual bool NeedsSampleConversion(const wxString& path) const;

    virtual const wxString& GetBackupExtension() const;
    virtual wxString GetBackupName() const;
    // Whether an archive of that extension (letter case aside) is a backup of this product:
    // its own, or the one other units of the product give theirs, whose content goes back
    // here as it is.
    bool TakesBackupExtension(const wxString& extension) const;
    const std::vector<wxString>& GetSiblingBackupExtensions() const { return m_siblingBackupExtensions; }

    // Called once by the factory after creation with the unit's variant.
    virtual EVariantResult ApplyVariant(uint16_t variant);
    // The keyboard range as MIDI note numbers; 0 when the model sets none.
    virtual int GetLowestKey() const;
    virtual int GetHighestKey() const;

    // Maps the stored bank and location of a local file to this model; the base maps
    // nothing.
    virtual FileStream::IConvert& GetConvert();
    // The partitions by name in the order the family's programs number them, where a unit of
    // this model numbers its own otherwise (it lacks one of them); empty where the programs'
    // numbers are the unit's own.
    virtual std::vector<wxString> GetProgramPartitionOrder() const;

    virtual bool IsContentVersionSupported(int version) const;
    virtual void SetContentVersion(int version);
    // Whether a backup (bundle false; archive is the folder it was unpacked into) or a
    // bundle of archiveVersion (-1: the bundle names none) may be used with this instrument.
    // The model may rewrite an unpacked backup in place. On refusal GetLastError gives the
    // reason to show.
    virtual EArchiveResult CheckArchiveVersion(bool bundle, const wxString& archive, int archiveVersion);
    // Rebuilds the index order from the names of the partitions the instrument listed, in
    // its order; a name the model lacks takes the null partition's place.
    virtual void UpdatePartitionIndex(const wxArrayString& listedNames);
    // The hook to set on the live partition of that name once the instrument has listed its
    // partitions; the partition calls it after every reading of its description. Null (the
    // base) for none. The model outlives the live partitions.
    virtual IPostInfoHook* GetPostInfoHook(const wxString& partition);
    virtual const SBundleSettings& GetBundleSettings() const;

    // The partitions in name order, for iteration.
    const CPartitionMap& GetPartitionMap() const { return m_partitions; }
    // A sound partition no layout links to its users is played by the model's programs:
    // they become its users' nouns. The factory calls it once the model is built.
    void NameSoundUsers();
    const SCaps& GetCaps() const { return m_caps; }
    int GetContentVersion() const { return m_contentVersion; }
    wxString GetLastError() const { return m_lastError; }
    // The display name of a file kind: "<model> <Item Noun>", "<model> <Item Noun> Bundle",
    // "<model> Backup", else "Unsupported File Extension: <extension>".
    wxString GetFileTypeName(const wxString& extension) const;
    // Whether the model has a "Piano" or a "Samp Lib" partition.
    bool HasSoundPartitions() const;
    // Whether any partition of the model makes bundles (SPartition::HasBundle).
    bool MakesBundles() const;
    // Replaces (or adds) the file kind of an extension in a named partition's accepted
    // kinds, with new version bounds; false when no partition has that name. Only for model
    // constructors.
    bool SetFileSpec(const wxString& partition, const wxString& extension, int32_t minVersion,
                     int32_t maxVersion, const wxString& description);

protected:
    // Deletes the first kind of that extension (and the type code of the same text) from
    // the accepted kinds of every partition. Only for model constructors.
    void RemoveFileSpec(const wxString& extension);

    // Takes ownership and lists the partition under its name; a name already listed keeps
    // its first partition. The partition stays owned and valid either way.
    SPartition& AddPartition(std::unique_ptr<SPartition> partition);
    template <class T, class... Args>
    T& AddNewPartition(Args&&... args)
    {
        auto partition = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *partition;
        AddPartition(std::move(partition));
        return added;
    }

    void SetOSVersions(uint32_t minimum, uint32_t recommended, uint32_t maximum);
    void SetBackupKind(const wxString& extension, const wxString& name);
    // Other units of the product name their backups so.
    void AddSiblingBackupExtension(const wxString& extension) { m_siblingBackupExtensions.push_back(extension); }
    void SetKeyRange(int lowest, int highest);

    // Sets the range of the variant listed (VARIANT_APPLIED); a variant not listed keeps the
    // keys as they were (VARIANT_UNKNOWN).
    EVariantResult ApplyVariantKeys(std::span<const SVariantKeys> ranges, uint16_t variant);
    void SetLastError(const wxString& text) { m_lastError = text; }

private:
    // The listed partition of that name, writable for SetFileSpec.
    SPartition* FindListed(const wxString& name);

    SCaps m_caps;
    wxString m_name;
    uint32_t m_minOSVersion = 0;
    uint32_t m_recommendedOSVersion = 0;
    uint32_t m_maxOSVersion = 0;
    std::vector<std::unique_ptr<SPartition>> m_owned;
    CPartitionMap m_partitions;
    std::vector<const SPartition*> m_byIndex;
    wxString m_backupExtension;
    std::vector<wxString> m_siblingBackupExtensions;
    wxString m_backupName;
    wxString m_lastError;
    int m_contentVersion = 0;
    int m_highestKey = 0;
    int m_lowestKey = 0;
};

} // namespace Orsk::Product
