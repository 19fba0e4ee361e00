#pragma once

#include <cstdint>

#include <wx/string.h>

#include "orsk/product/check/check.h"
#include "orsk/product/listbase.h"

namespace Orsk::Product {

// A partition's content checks in the order they run. The list keeps the message and
// code of the last check that failed until another one fails.
class CCheckList : public CListBase<CCheck> {
public:
    // True when every check passes; false at the first that fails, whose message and code
    // the list then keeps.
    bool Run(const CCheck::CFileMap& files);

    const wxString& GetMessage() const { return m_message; }
    int32_t GetCode() const { return m_code; }

private:
    wxString m_message;
    int32_t m_code = 0;
};

} // namespace Orsk::Product
