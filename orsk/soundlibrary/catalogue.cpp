/*
 * Answers questions about the sound-library list held in m_list, which one mutex guards. A reader
 * takes a start from StartReading, fills it outside the lock and hands it to Replace, which swaps
 * the whole list in. The queries lock once, walk the libraries down to the files, mostly through
 * VisitFiles, and return copies, so no result points into a list that may be replaced. The mutex
 * is not recursive, so code running under it must not call a public method that locks.
 */
#include "orsk/soundlibrary/catalogue.h"

#include <algorithm>

#include "orsk/soundlibrary/cataloguewalk.h"
#include "orsk/soundlibrary/filenamefromurl.h"
#include "orsk/soundlibrary/soundnames.h"

namespace Orsk::SoundLibrary {

namespace {

// The text before the last "."; empty when there is none.
wxString WithoutExtension(const wxString& name)
{
    // The search runs from the end: "Grand.v2.usmp" gives "Grand.v2", while "Horn" gives an empty
    // text.
    const int dot = name.Find('.', true);
    return dot == wxNOT_FOUND ? wxString() : name.Left(dot);
}

int KindOfLibrary(const wxString& type)
{
    if (type == wxS("piano"))
        return CSoundNames::KIND_PIANO;
    if (type == wxS("sample"))
        return CSoundNames::KIND_SAMPLE;
    // No name table takes other library types; TeachNames skips them by this negative value.
    return -1;
}

} // namespace

SListData CCatalogue::StartReading() const
{
    SListData data;
    std::lock_guard lock(m_mutex);
    // Only the offered updates carry over; libraries, supported devices and the list's date start
    // empty, so nothing of the old catalogue mixes with the new one.
    data.m_appUpdate = m_list.m_appUpdate;
    data.m_instrumentUpdates = m_list.m_instrumentUpdates;
    return data;
}

void CCatalogue::Replace(SListData list)
{
    std::lock_guard lock(m_mutex);
    m_list = std::move(list);
}

void CCatalogue::GetBanks(const wxString& type, std::vector<SBankCategory>& out) const
{
    std::lock_guard lock(m_mutex);
    for (const SLibrary& library : m_list.m_libraries) {
        if (library.m_type != type)
            continue;
        // Earlier contents of out stay, so a caller can gather several types in one vector;
        // GetInstruments, by contrast, clears it first.
        for (const SLibraryBank& bank : library.m_banks)
            out.push_back({bank.m_name, bank.m_categoryHigh, bank.m_categoryLow});
    }
}

void CCatalogue::GetInstruments(int productId, const wxString& type, std::int16_t categoryHigh,
                                std::int16_t categoryLow, std::vector<SLibraryItem>& out) const
{
    std::lock_guard lock(m_mutex);
    out.clear();
    for (const SLibrary& library : m_list.m_libraries) {
        if (library.m_type != type)
            continue;
        for (const SLibraryBank& bank : library.m_banks) {
            // Only the first number switches the filter off. With 3 and -1 a bank must carry
            // exactly 3 and -1 to pass.
            if (categoryHigh != -1
                && (bank.m_categoryHigh != categoryHigh || bank.m_categoryLow != categoryLow))
                continue;
            for (const SLibraryInstrument& instrument : bank.m_instruments) {
                if (productId == -2) {
                    out.insert(out.end(), instrument.begin(), instrument.end());
                    continue;
                }
                // Each supported item overwrites the one before. If items of versions 5.2 and 6.1
                // are both supported, 6.1 is returned; if neither is, the instrument adds nothing.
                // The pointer leads into m_list and is valid only under the lock.
                const SLibraryItem* supported = nullptr;
                for (const SLibraryItem& item : instrument)
                    if (IsItemSupported(productId, type, item.m_version, m_list.m_supportedDevices))
                        supported = &item;
                if (supported)
                    out.push_back(*supported);
            }
        }
    }
}

// Takes no lock, which lets GetInstruments call it while holding the mutex; the overload without
// entries would lock a second time there.
bool CCatalogue::IsItemSupported(int productId, const wxString& kind, const wxString& version,
                                 const std::vector<SSupportedDevices>& entries)
{
    if (version.empty())
        return false;
    // Only the first character counts: "6.30" gives 6, the same as "6.1". The check above keeps an
    // empty version from being indexed.
    const int major = int(version[0].GetValue()) - int('0');
    return std::any_of(entries.begin(), entries.end(), [&](const SSupportedDevices& entry) {
        return entry.m_kind == kind && entry.m_version == major
            && std::find(entry.m_productIds.begin(), entry.m_productIds.end(), productId)
                   != entry.m_productIds.end();
    });
}

bool CCatalogue::IsItemSupported(int productId, const wxString& kind,
                                 const wxString& version) const
{
    std::lock_guard lock(m_mutex);
    return IsItemSupported(productId, kind, version, m_list.m_supportedDevices);
}

std::optional<int> CCatalogue::GetListedSize(const wxString& url) const
{
    std::lock_guard lock(m_mutex);
    // Stays without a value when no URL matches, which tells an unlisted file from one listed with
    // 0 bytes.
    std::optional<int> size;
    VisitFiles(m_list.m_libraries, [&](const SLibrary&, const SLibraryBank&, const SLibraryItem&,
                                       const SLibraryFile& file) {
        if (file.m_url != url)
            return false;
        size = file.m_size;
        return true;
    });
    return size;
}

std::int64_t CCatalogue::GetTotalSize() const
{
    std::lock_guard lock(m_mutex);
    // Summed in 64 bits because the int sizes of many files together can exceed an int. A file
    // listed twice counts twice.
    std::int64_t total = 0;
    VisitFiles(m_list.m_libraries, [&](const SLibrary&, const SLibraryBank&, const SLibraryItem&,
                                       const SLibraryFile& file) {
        total += file.m_size;
        return false;
    });
    return total;
}

wxString CCatalogue::GetDisplayName(const wxString& url, wxString* type, wxString* bank) const
{
    std::lock_guard lock(m_mutex);
    const wxString name = FileNameFromUrl(url);
    // Without a match the file name itself is returned, and type and bank keep whatever the caller
    // put there.
    wxString display = name;
    VisitFiles(m_list.m_libraries, [&](const SLibrary& library, const SLibraryBank& inBank,
                                       const SLibraryItem& item, const SLibraryFile& file) {
        // Compares names, not whole URLs, so a bare file name finds its item too. If two folders
        // hold a file of the same name, the first in list order supplies the texts.
        if (FileNameFromUrl(file.m_url) != name)
            return false;
        if (type)
            *type = library.m_type;
        if (bank)
            *bank = inBank.m_name;
        display = item.m_name;
        if (!file.m_sizeDescription.empty())
            display += wxS(" ") + file.m_sizeDescription;
        return true;
    });
    return display;
}

wxString CCatalogue::FindItemUrl(const wxString& name) const
{
    // An empty name would match any file without an extension.
    if (name.empty())
        return wxString();
    std::lock_guard lock(m_mutex);
    wxString url;
    // Walks the whole catalogue with one way of reading a file's name and keeps the URL of the
    // first match.
    const auto findBy = [&](wxString (*key)(const wxString&)) {
        return VisitFiles(m_list.m_libraries, [&](const SLibrary&, const SLibraryBank&,
                                                  const SLibraryItem&, const SLibraryFile& file) {
            if (key(FileNameFromUrl(file.m_url)) != name)
                return false;
            url = file.m_url;
            return true;
        });
    };
    // The second walk starts only when no full file name matched anywhere. "Horn.usmp" is found by
    // the first walk, "Horn" normally by the second.
    if (!findBy([](const wxString& fileName) { return fileName; }))
        findBy(WithoutExtension);
    return url;
}

bool CCatalogue::FindSound(const wxString& name, bool withExtension, bool exact,
                           SLibraryInstrument* instrument) const
{
    std::lock_guard lock(m_mutex);
    // Written as plain loops because a VisitFiles visitor receives the item but not the instrument
    // around it, which is what the caller gets here.
    for (const SLibrary& library : m_list.m_libraries)
        for (const SLibraryBank& bank : library.m_banks)
            for (const SLibraryInstrument& candidate : bank.m_instruments)
                for (const SLibraryItem& item : candidate)
                    for (const SLibraryFile& file : item.m_files) {
                        wxString text = FileNameFromUrl(file.m_url);
                        if (!withExtension) {
                            const int dot = text.Find('.', true);
                            // Covers both a name without a dot (-1) and one whose last dot comes
                            // first (0), which stays whole instead of becoming empty.
                            if (dot > 0)
                                text.Truncate(static_cast<size_t>(dot));
                        }
                        if (exact ? text == name : text.Contains(name)) {
                            // The whole instrument is copied, not just the matching item. A null
                            // pointer makes the call a pure test.
                            if (instrument != nullptr)
                                *instrument = candidate;
                            return true;
                        }
                    }
    return false;
}

std::vector<wxString> CCatalogue::GetUrls() const
{
    std::lock_guard lock(m_mutex);
    std::vector<wxString> urls;
    VisitFiles(m_list.m_libraries, [&](const SLibrary&, const SLibraryBank&, const SLibraryItem&,
                                       const SLibraryFile& file) {
        urls.push_back(file.m_url);
        return false;
    });
    return urls;
}

void CCatalogue::TeachNames(CSoundNames& names) const
{
    std::lock_guard lock(m_mutex);
    // Learn runs while the catalogue's mutex is held, so it must not ask this catalogue anything,
    // or the thread would block on itself.
    VisitFiles(m_list.m_libraries, [&](const SLibrary& library, const SLibraryBank&,
                                       const SLibraryItem&, const SLibraryFile& file) {
        const int kind = KindOfLibrary(library.m_type);
        if (kind >= 0)
            names.Learn(kind, StripLibraryExtension(FileNameFromUrl(file.m_url)));
        return false;
    });
}

wxString CCatalogue::GetListDateTime() const
{
    std::lock_guard lock(m_mutex);
    return m_list.m_listDate;
}

SUpdateInfo CCatalogue::GetAppUpdateInfo() const
{
    std::lock_guard lock(m_mutex);
    return m_list.m_appUpdate;
}

SUpdateInfo CCatalogue::GetUpdateInfo(int productId) const
{
    std::lock_guard lock(m_mutex);
    // Looks the model up without inserting, so an unknown model yields a default record and the
    // map stays unchanged.
    const auto found = m_list.m_instrumentUpdates.find(productId);
    return found == m_list.m_instrumentUpdates.end() ? SUpdateInfo() : found->second;
}

} // namespace Orsk::SoundLibrary
