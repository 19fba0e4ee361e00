#include "orsk/filemanager/feature/bundle/bundleowedrelinks.h"

#include <algorithm>

namespace Orsk::FileManager::Feature {

void CBundleOwedRelinks::Owe(const SFileLocation& from, const wxString& copy,
                             const std::vector<CBundleRelink::SUser>& users)
{
    for (const CBundleRelink::SUser& user : users) {
        // A user owed the same place twice (two runs stopped in turn) is pointed once.
        Settle(from, user.location);
        m_owed.push_back({from, copy, user});
    }
}

void CBundleOwedRelinks::Settle(const SFileLocation& from, const SFileLocation& user)
{
    std::erase_if(m_owed, [&](const SOwed& owed) { return owed.from == from && owed.user.location == user; });
}

void CBundleOwedRelinks::SettlePlace(const SFileLocation& from)
{
    std::erase_if(m_owed, [&](const SOwed& owed) { return owed.from == from; });
}

} // namespace Orsk::FileManager::Feature
