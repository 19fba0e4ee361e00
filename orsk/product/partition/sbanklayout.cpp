/*
 * Fills a fixed number of entries that point by index into shared lists of names and labels.
 */
#include "orsk/product/partition/sbanklayout.h"

namespace Orsk::Product {

namespace {

int32_t IndexOrAppend(wxArrayString& texts, const wxString& text)
{
    const int found = texts.Index(text, true, true);
    if (found != wxNOT_FOUND) {
        return found;
    }
    texts.Add(text);
    return static_cast<int32_t>(texts.size() - 1);
}

} // namespace

bool SBankLayout::AddEntry(const wxString& depName, const wxString& label, const wxArrayString& names)
{
    // Tested before the lists are touched, so a refused entry leaves no unused name behind.
    if (entryCount >= kMaxEntries) {
        return false;
    }
    SEntry& entry = entries[entryCount];
    entry.depIndex = IndexOrAppend(depNames, depName);
    entry.labelIndex = IndexOrAppend(labels, label);
    entry.names = names;
    ++entryCount;
    // An empty label also gets an index, but does not count as a label here.
    if (!label.empty()) {
        hasLabels = true;
    }
    return true;
}

} // namespace Orsk::Product
