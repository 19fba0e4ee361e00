#pragma once

#include <wx/string.h>

namespace Orsk::FileManager::Util {

// A strategy for unique instrument names: Exists says which names are taken, GetUniqueName
// derives a free one of at most MaxNameLength characters by numbering ("Grand 2").
class IGetUniqueName {
public:
    static constexpr size_t kMaxNameLength = 16;
    static constexpr unsigned kMaxNumber = 999;

    virtual bool Exists(const wxString& name) const = 0;
    // The longest name: kMaxNameLength, or what the place the name is for takes.
    virtual size_t MaxNameLength() const { return kMaxNameLength; }

    // True with a free name in out: the name itself (cut to MaxNameLength characters) when
    // it is free, else its first MaxNameLength - 1 characters numbered with " n", n from 2 or
    // from one more than a number the name already ends in, cut so that the whole stays
    // within the limit. False when every number up to kMaxNumber is taken. Names are cut on whole
    // characters, never inside one.
    bool GetUniqueName(const wxString& name, wxString& out) const;

    virtual ~IGetUniqueName() = default;
};

} // namespace Orsk::FileManager::Util
