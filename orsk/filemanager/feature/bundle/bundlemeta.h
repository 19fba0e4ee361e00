#pragma once

#include <memory>

#include <wx/string.h>

#include "orsk/filemanager/feature/bundle/bundlefiletree.h"

namespace Orsk::FileManager::Feature {

// A bundle's meta document ("meta.xml"): the files it lists with what each uses, the model
// and the bank it came from, and whether a conversion made it. Read when a bundle is
// unpacked, before anything reaches the instrument; written as the last file of a new one.
class CBundleMeta {
public:
    // Reads the document of the bundle unpacked into root into a tree of the files below
    // root. false when it cannot be read, comes from a newer program or from another model,
    // or lists files it may not: GetStatus and GetMessage then say so in the user's words,
    // naming the bundle by its path (bundle), never by root.
    bool Load(const wxString& bundle, const wxString& root, std::unique_ptr<CBundleFileTree>& tree, int& sourceBank);
    // The document of tree, for the model connected now; false when it cannot be written.
    static bool Save(const wxString& path, const CBundleFileTree& tree, int sourceBank);

    // Of the document read last: the version of the instrument's content it was made with
    // (-1 when none was read), and the conversion that made it.
    int GetContentVersion() const { return m_contentVersion; }
    bool IsConverted() const { return m_isConverted; }
    int GetConversionCount() const { return m_conversionCount; }
    int GetIssueCount() const { return m_issueCount; }

    const wxString& GetStatus() const { return m_status; }
    const wxString& GetMessage() const { return m_message; }

private:
    int m_contentVersion = -1;
    bool m_isConverted = false;
    int m_conversionCount = 0;
    int m_issueCount = 0;
    wxString m_status;
    wxString m_message;
};

} // namespace Orsk::FileManager::Feature
