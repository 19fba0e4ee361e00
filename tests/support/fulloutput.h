#pragma once

#include <algorithm>
#include <cstddef>

#include <wx/stream.h>

namespace Sorvel::Test {

// An output that takes the first bytes it is given and then no more, as a full disk does.
class CFullOutput : public wxOutputStream {
public:
    explicit CFullOutput(size_t room) : m_room(room) {}

protected:
    size_t OnSysWrite(const void*, size_t size) override
    {
        const size_t taken = std::min(size, m_room);
        m_room -= taken;
        if (taken < size)
            m_lasterror = wxSTREAM_WRITE_ERROR;
        return taken;
    }

private:
    size_t m_room;
};

} // namespace Sorvel::Test
