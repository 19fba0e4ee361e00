#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>
#include <wx/string.h>

#include "orsk/soundlibrary/libraryrecords.h"

namespace Orsk::SoundLibrary {

class CSoundNames;

// The catalogue read from the sound-library list: its libraries, banks, instruments and
// files, the models each sound format is for, and the updates it offers. Queried from any
// thread; a new reading replaces it as a whole, so that a query never sees half of one.
// Its lock guards its data alone (teaching names takes the name tables' own lock inside
// it), so a caller may ask it while holding a lock of its own.
//
// Files are matched by their name (FileNameFromUrl), all three URL forms and a bare file
// name being accepted wherever a URL is taken.
class CCatalogue {
public:
    // A start for the next reading: the updates offered now, which a list that names none
    // keeps.
    SListData StartReading() const;
    // Replaces the catalogue with a whole reading.
    void Replace(SListData list);

    // Appends the banks of the libraries of that type.
    void GetBanks(const wxString& type, std::vector<SBankCategory>& out) const;
    // The items of the libraries of that type, in banks that pass the filter (a first
    // number of -1 passes every bank), usable on the product: per instrument the last
    // supported item; product -2 takes every item.
    void GetInstruments(int productId, const wxString& type, std::int16_t categoryHigh,
                        std::int16_t categoryLow, std::vector<SLibraryItem>& out) const;
    // Whether an entry of that kind lists the product for the version's first digit.
    static bool IsItemSupported(int productId, const wxString& kind, const wxString& version,
                                const std::vector<SSupportedDevices>& entries);
    // IsItemSupported against the catalogue's own entries.
    bool IsItemSupported(int productId, const wxString& kind, const wxString& version) const;
    // Bytes of the file of that exact URL; nullopt when the catalogue has no such URL.
    std::optional<int> GetListedSize(const wxString& url) const;
    std::int64_t GetTotalSize() const;
    // The item's name (and size description) of the file of the URL's name, or the bare
    // file name; type and bank, when given, receive its library's type and bank's name.
    wxString GetDisplayName(const wxString& url, wxString* type = nullptr,
                            wxString* bank = nullptr) const;
    // The URL of the file of that name, with or (second choice) without extension.
    wxString FindItemUrl(const wxString& name) const;
    // The instrument (all items) holding the first file whose name matches: exactly, or
    // containing name; with or without its extension. False when none does.
    bool FindSound(const wxString& name, bool withExtension, bool exact,
                   SLibraryInstrument* instrument) const;
    // Every file's URL in list order, repeats included.
    std::vector<wxString> GetUrls() const;
    // Teaches the name tables the names of the piano and sample libraries' files.
    void TeachNames(CSoundNames& names) const;

    wxString GetListDateTime() const;
    SUpdateInfo GetAppUpdateInfo() const;
    // The update offered for a model; a record of version 0 when the list has none.
    SUpdateInfo GetUpdateInfo(int productId) const;

private:
    mutable std::mutex m_mutex;
    SListData m_list;
};

} // namespace Orsk::SoundLibrary
