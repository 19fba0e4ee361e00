/*
 * Turns the sound-library XML into the records of SListData. ReadListFile loads a file and hands
 * it to ReadListDocument, which checks the root and lets CParser walk down the tree, each level
 * testing a child's element name before reading it. Faults collect in one message array and no
 * longer change the result once the root is accepted. How much a fault discards depends on its
 * level: a single bank, a library, the rest of a section or the rest of the document.
 * LoadListDocument only decides whether a file is a list and reads no records.
 */
#include "orsk/soundlibrary/listparser.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <wx/xml/xml.h>

#include "orsk/filesystem/filesystem.h"
#include "orsk/util/xml/xmlloader.h"

namespace Orsk::SoundLibrary {

namespace {

// LoadListDocument and ReadListDocument both compare with this, so a fetched file and the cached
// copy face the same name test.
const wxString kRootName = wxS("morvane");
// The "app" entry that names this program.
const wxString kApplicationName = wxS("Sorvel");

// PARTIAL means a value was stored although other text follows the digits: "12x" stores 12.
// Callers that need a clean number compare with WHOLE; those that ignore the result accept both.
enum EDecimal { DECIMAL_NONE, DECIMAL_PARTIAL, DECIMAL_WHOLE };

// Leading white space, an optional sign and the longest run of digits. No number when no
// digit follows or the value does not fit 32 bits signed; value is then left as it was.
EDecimal ReadDecimal(const wxString& text, std::int32_t& value)
{
    // Must outlive begin and end, which point into it.
    const wxScopedCharBuffer narrow = text.utf8_str();
    const char* begin = narrow.data();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would
    // reject a good number.
    errno = 0;
    const long read = std::strtol(begin, &end, 10);
    // The comparison with the 32-bit limits matters where long has 64 bits; where it has 32,
    // ERANGE catches the overflow.
    if (end == begin || errno == ERANGE || read < INT32_MIN || read > INT32_MAX)
        return DECIMAL_NONE;
    value = std::int32_t(read);
    return *end == '\0' ? DECIMAL_WHOLE : DECIMAL_PARTIAL;
}

bool IsElement(const wxXmlNode* node, const wxString& name)
{
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name;
}

// White space between elements is dropped when the document is loaded; anything else that
// is not an element of the expected name is an unexpected child.
class CParser {
public:
    CParser(SListData& data, wxArrayString& messages) : m_data(data), m_messages(messages) {}

    void ParseRoot(const wxXmlNode& root)
    {
        // data may come filled from an earlier reading and the section parsers append, so old
        // entries must go first. The update records are not cleared here.
        m_data.m_libraries.clear();
        m_data.m_supportedDevices.clear();
        m_data.m_listDate = root.GetAttribute(wxS("datetime"), wxString());
        for (const wxXmlNode* child = root.GetChildren(); child; child = child->GetNext()) {
            if (IsElement(child, wxS("supported_devices"))) {
                ParseSupportedDevices(*child);
            } else if (IsElement(child, wxS("sound_libraries"))) {
                ParseSoundLibraries(*child);
            } else if (IsElement(child, wxS("applications"))) {
                ParseApplications(*child);
            } else {
                // An unknown section ends the walk: sections before it stay read, those after it
                // are not looked at. A fault inside a known section ends at most that section, and
                // this loop goes on with the next one.
                Error(wxS("Bad XML format expected 'sound_libraries' tag"));
                return;
            }
        }
    }

private:
    void Error(const wxString& text) { m_messages.Add(text); }

    // A wrong tag ends the section but keeps the entries already added. A bad version is only
    // reported, and its entry is still stored.
    void ParseSupportedDevices(const wxXmlNode& element)
    {
        for (const wxXmlNode* child = element.GetChildren(); child; child = child->GetNext()) {
            if (!IsElement(child, wxS("piano")) && !IsElement(child, wxS("sample"))) {
                Error(wxS("Bad XML format. 'supported_devices' expected 'piano' or 'sample' tag"));
                return;
            }
            SSupportedDevices entry;
            entry.m_kind = child->GetName();
            // An entry without any version number matches nothing.
            entry.m_version = -1;
            // "12x" is reported and yet leaves 12 in m_version; text without a number is reported
            // and leaves -1.
            if (ReadDecimal(child->GetAttribute(wxS("version"), wxString()), entry.m_version)
                != DECIMAL_WHOLE)
                Error(wxS("Bad XML format. supported_devices item expected valid 'version' attribute"));
            // Pieces are taken where they stand: cutting the rest off after each would take
            // time square in the attribute's length.
            const wxString ids = child->GetAttribute(wxS("supported_devices"), wxString());
            // For "12,,x,40" the pieces are "12", "", "x" and "40", and only 12 and 40 are stored;
            // the others are passed over without a message. The last piece ends at the string's
            // length, so start then moves past it and the loop stops.
            for (size_t start = 0; start < ids.length();) {
                size_t comma = ids.find(',', start);
                if (comma == wxString::npos)
                    comma = ids.length();
                std::int32_t id = 0;
                if (ReadDecimal(ids.substr(start, comma - start), id) == DECIMAL_WHOLE)
                    entry.m_productIds.push_back(id);
                start = comma + 1;
            }
            m_data.m_supportedDevices.push_back(std::move(entry));
        }
    }

    void ParseSoundLibraries(const wxXmlNode& element)
    {
        for (const wxXmlNode* child = element.GetChildren(); child; child = child->GetNext()) {
            if (!IsElement(child, wxS("lib"))) {
                Error(wxS("Bad XML format expected 'lib' tag"));
                return;
            }
            ParseLibrary(*child);
        }
    }

    // The library is stored only at the end, so a child that is not a bank drops it together with
    // the banks already read. A bank that ParseBank refuses is merely left out, and a library
    // without banks is still stored.
    void ParseLibrary(const wxXmlNode& element)
    {
        SLibrary library;
        library.m_name = element.GetAttribute(wxS("name"), wxS("Unknown Library"));
        library.m_type = element.GetAttribute(wxS("type"), wxString());
        for (const wxXmlNode* child = element.GetChildren(); child; child = child->GetNext()) {
            if (!IsElement(child, wxS("bank"))) {
                Error(wxS("Bad XML format expected 'bank' tag"));
                return;
            }
            SLibraryBank bank;
            if (ParseBank(*child, bank))
                library.m_banks.push_back(std::move(bank));
        }
        m_data.m_libraries.push_back(std::move(library));
    }

    // Pieces between two commas count even when empty; commas at the end do not.
    static wxArrayString SplitCategory(const wxString& text)
    {
        // "1,2,," is cut to "1,2" and gives two pieces, ",5" gives an empty piece and "5", and ","
        // gives none.
        size_t end = text.length();
        while (end > 0 && text[end - 1] == ',')
            --end;
        wxArrayString pieces;
        if (end == 0)
            return pieces;
        for (size_t start = 0;;) {
            const size_t comma = text.find(',', start);
            // text itself is not shortened, so find can still hit one of the commas cut from the
            // end; a hit at or past end therefore counts as no comma.
            if (comma == wxString::npos || comma >= end) {
                pieces.Add(text.substr(start, end - start));
                return pieces;
            }
            pieces.Add(text.substr(start, comma - start));
            start = comma + 1;
        }
    }

    // The category is checked before the children, so a bank with a bad one gives a single message
    // and its instruments are not read. On false, bank may be half filled and must be thrown away.
    bool ParseBank(const wxXmlNode& element, SLibraryBank& bank)
    {
        bank.m_name = element.GetAttribute(wxS("name"), wxS("Unknown Bank"));
        // The default applies only to an absent attribute. One that is present but empty yields no
        // pieces and is a fault.
        const wxArrayString pieces = SplitCategory(element.GetAttribute(wxS("category"), wxS("0,0")));
        if (pieces.size() != 2) {
            Error(wxS("Bad XML format. bank attribute 'category' malformed. Expected format \"x,y\""));
            return false;
        }
        std::int32_t high = 0;
        if (ReadDecimal(pieces[0], high) != DECIMAL_WHOLE) {
            Error(wxS("Bad XML format. bank attribute 'category' malformed. First arg not integer"));
            return false;
        }
        std::int32_t low = 0;
        if (ReadDecimal(pieces[1], low) != DECIMAL_WHOLE) {
            Error(wxS("Bad XML format. bank attribute 'category' malformed. Second arg not integer"));
            return false;
        }
        // Keeps the low 16 bits and reads them as signed instead of rejecting large numbers: 40000
        // becomes -25536 and 65536 becomes 0.
        bank.m_categoryHigh = std::int16_t(std::uint16_t(std::uint32_t(high) & 0xFFFF));
        bank.m_categoryLow = std::int16_t(std::uint16_t(std::uint32_t(low) & 0xFFFF));
        for (const wxXmlNode* child = element.GetChildren(); child; child = child->GetNext()) {
            if (!IsElement(child, wxS("instrument"))) {
                Error(wxS("Bad XML format expected 'instrument' tag"));
                return false;
            }
            SLibraryInstrument instrument;
            if (!ParseInstrument(*child, instrument))
                return false;
            bank.m_instruments.push_back(std::move(instrument));
        }
        return true;
    }

    // One bad item drops the whole bank (the caller's answer to false).
    bool ParseInstrument(const wxXmlNode& element, SLibraryInstrument& items)
    {
        // An instrument is stored as nothing but its items, so its name and description are handed
        // down to them. An item's own name wins over the instrument's, while the description is
        // taken from the instrument.
        const wxString name = element.GetAttribute(wxS("name"), wxS("Unknown Instrument"));
        const wxString description = element.GetAttribute(wxS("description"), wxString());
        for (const wxXmlNode* child = element.GetChildren(); child; child = child->GetNext()) {
            if (!IsElement(child, wxS("item"))) {
                Error(wxS("Bad XML format. Expected 'item' tag"));
                return false;
            }
            SLibraryItem item = ParseItem(*child);
            // ParseItem returns a valid item only with a version, so an empty one is a sure sign
            // of failure.
            if (item.m_version.empty()) {
                Error(wxS("Bad XML format. Invalid 'item' tag"));
                return false;
            }
            if (item.m_name.empty())
                item.m_name = name;
            item.m_description = description;
            items.push_back(std::move(item));
        }
        return true;
    }

    // An empty item (no version) when invalid.
    static SLibraryItem ParseItem(const wxXmlNode& element)
    {
        SLibraryItem item;
        item.m_version = element.GetAttribute(wxS("version"), wxString());
        if (item.m_version.empty())
            return {};
        item.m_name = element.GetAttribute(wxS("name"), wxString());
        for (const wxXmlNode* child = element.GetChildren(); child; child = child->GetNext()) {
            // The version is already set in item, so a fresh empty record has to be returned for
            // the caller to see the failure. One bad file thus fails the item, and through it the
            // bank.
            if (!IsElement(child, wxS("file")))
                return {};
            SLibraryFile file = ParseItemFile(*child);
            if (file.m_url.empty())
                return {};
            item.m_files.push_back(std::move(file));
        }
        // An item without any file element is accepted as well, so index 0 does not promise that a
        // file exists.
        item.m_selectedFile = 0;
        return item;
    }

    // An empty url marks the record as invalid, as an empty version does for an item.
    static SLibraryFile ParseItemFile(const wxXmlNode& element)
    {
        SLibraryFile file;
        file.m_url = element.GetAttribute(wxS("url"), wxString());
        if (file.m_url.empty())
            return {};
        file.m_sizeDescription = element.GetAttribute(wxS("size_description"), wxString());
        std::int32_t kib = 0;
        // The result is ignored on purpose of leniency: an absent or unreadable size stays 0, and
        // "10kb" counts as 10.
        ReadDecimal(element.GetAttribute(wxS("size_kb"), wxString()), kib);
        // Kibibytes to bytes without overflow; sizes are held in 31 bits.
        const std::int64_t bytes = std::int64_t(kib) * 1024;
        // 2097151 KiB gives 2147482624 bytes and fits; 2097152 KiB would be 2147483648 and is held
        // at 2147483647. Negative sizes become 0.
        file.m_size = std::int32_t(std::clamp<std::int64_t>(bytes, 0, INT32_MAX));
        return file;
    }

    // A false from either parser ends the whole section, so an "instruments" element after a
    // faulty "apps" is not read and the earlier instrument updates stay.
    void ParseApplications(const wxXmlNode& element)
    {
        for (const wxXmlNode* child = element.GetChildren(); child; child = child->GetNext()) {
            if (IsElement(child, wxS("apps"))) {
                if (!ParseApps(*child))
                    return;
            } else if (IsElement(child, wxS("instruments"))) {
                if (!ParseInstrumentUpdates(*child))
                    return;
            } else {
                Error(wxS("Bad XML format. 'applications' expected 'apps' or 'instruments' tag"));
                return;
            }
        }
    }

    bool ParseApps(const wxXmlNode& element)
    {
        for (const wxXmlNode* child = element.GetChildren(); child; child = child->GetNext()) {
            if (!IsElement(child, wxS("app"))) {
                Error(wxS("Bad XML format. 'apps' expected 'app' tag"));
                return false;
            }
            // Entries for other programs are skipped without a message. If several carry this
            // name, each overwrites the one before.
            if (child->GetAttribute(wxS("name"), wxString()) != kApplicationName)
                continue;
            SUpdateInfo& app = m_data.m_appUpdate;
            // Writes straight into the record of the earlier reading. An absent version becomes 0,
            // but text without a number leaves the old version standing, while the two addresses
            // are replaced in either case.
            ReadDecimal(child->GetAttribute(wxS("version"), wxS("0")), app.m_version);
            app.m_urlWin = child->GetAttribute(wxS("url_win"), wxString());
            app.m_urlUpdateHistory = child->GetAttribute(wxS("url_update_history"), wxString());
        }
        return true;
    }

    bool ParseInstrumentUpdates(const wxXmlNode& element)
    {
        // Cleared before the children are checked, so an empty element removes all earlier
        // updates, and a wrong tag leaves just the ones read before it.
        m_data.m_instrumentUpdates.clear();
        for (const wxXmlNode* child = element.GetChildren(); child; child = child->GetNext()) {
            if (!IsElement(child, wxS("instrument"))) {
                Error(wxS("Bad XML format. 'instruments' expected 'instrument' tag"));
                return false;
            }
            SUpdateInfo update;
            ReadDecimal(child->GetAttribute(wxS("id"), wxS("0")), update.m_id);
            ReadDecimal(child->GetAttribute(wxS("version"), wxS("0")), update.m_version);
            update.m_urlWin = child->GetAttribute(wxS("url_win"), wxString());
            update.m_urlUpdateHistory = child->GetAttribute(wxS("url_update_history"), wxString());
            // The map is keyed by id, so a later entry with the same id replaces the earlier one.
            // Entries without an id attribute all share key 0.
            m_data.m_instrumentUpdates[update.m_id] = update;
        }
        return true;
    }

    // Both are borrowed from the caller and must outlive the parser, which ReadListDocument
    // creates for a single ParseRoot call.
    SListData& m_data;
    wxArrayString& m_messages;
};

} // namespace

bool LoadListDocument(const wxString& path, wxXmlDocument& document)
{
    if (Util::CXmlLoader(kMaxListBytes).Load(path, document) != Util::XML_LOADED)
        return false;
    // A well-formed page that is no list also loads without error, so the root's name has to
    // decide.
    if (document.GetRoot()->GetName() == kRootName)
        return true;
    Util::CXmlLoader::Empty(document);
    return false;
}

EListReadResult ReadListFile(const wxString& path, SListData& data, wxArrayString& messages)
{
    // Tested before loading so that a missing file, which is no fault, adds no message.
    if (!FileSystem::FileExists(path))
        return LIST_MISSING;
    wxXmlDocument document;
    // Kept in a variable because its error text is needed after Load has failed.
    Util::CXmlLoader loader(kMaxListBytes);
    if (loader.Load(path, document) != Util::XML_LOADED) {
        messages.Add(wxS("The sound library list cannot be read. ") + loader.GetError());
        return LIST_NOT_XML;
    }
    return ReadListDocument(document, data, messages);
}

EListReadResult ReadListDocument(const wxXmlDocument& document, SListData& data,
                                 wxArrayString& messages)
{
    const wxXmlNode* root = document.GetRoot();
    // Repeated here because ReadListFile does not check the root. It must come before CParser,
    // whose first step clears data; a document without a root is refused too.
    if (!root || root->GetType() != wxXML_ELEMENT_NODE || root->GetName() != kRootName) {
        messages.Add(wxS("Bad XML format"));
        return LIST_WRONG_ROOT;
    }
    CParser(data, messages).ParseRoot(*root);
    return LIST_PARSED;
}

} // namespace Orsk::SoundLibrary
