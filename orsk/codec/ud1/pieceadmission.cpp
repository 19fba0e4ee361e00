#include "orsk/codec/ud1/pieceadmission.h"

#include <algorithm>

namespace Orsk::Codec::UD1 {

namespace {

// What the stroke may hold beyond its values, as a share of them, as for the units of a
// file: the goal is a tenth, of which the finished decode keeps some itself.
constexpr double kBeyondValues = 0.06;

// Calls take(page, bytes) for each page the piece's frames lie on, with its bytes there.
template <typename TTake>
void OnPages(const CPieceAdmission::SPiece& piece, uint64_t pageBytes, TTake&& take)
{
    for (uint64_t at = piece.at; at < piece.end;) {
        const uint64_t page = at / pageBytes;
        const uint64_t to = std::min(piece.end, (page + 1) * pageBytes);
        take(page, to - at);
        at = to;
    }
}

} // namespace

CPieceAdmission::CPieceAdmission(std::vector<SPiece> pieces, uint64_t pageBytes)
    : m_pieces(std::move(pieces)), m_pageBytes(std::max<uint64_t>(pageBytes, 1))
{
    if (m_pieces.empty())
        return;
    m_firstPage = m_pieces.front().at / m_pageBytes;
    for (const SPiece& piece : m_pieces) {
        OnPages(piece, m_pageBytes, [this](uint64_t page, uint64_t bytes) {
            if (page - m_firstPage >= m_left.size())
                m_left.resize(page - m_firstPage + 1, 0);
            m_left[page - m_firstPage] += bytes;
        });
    }
}

uint64_t CPieceAdmission::HeldLocked() const
{
    return m_pageBytes * uint64_t(std::count_if(m_left.begin(), m_left.end(), [](uint64_t left) { return left > 0; }));
}

bool CPieceAdmission::TryStart(size_t piece)
{
    const std::lock_guard lock(m_mutex);
    const uint64_t values = m_pieces.back().valuesEnd;
    const uint64_t pageEnd = (m_pieces[piece].valuesEnd + m_pageBytes - 1) / m_pageBytes * m_pageBytes;
    const double held = double(std::min(values, pageEnd) + HeldLocked());
    if (m_underWay > 0 && held > (1.0 + kBeyondValues) * double(values))
        return false;
    ++m_underWay;
    return true;
}

void CPieceAdmission::Leave(size_t piece)
{
    const std::lock_guard lock(m_mutex);
    const SPiece& done = m_pieces[piece];
    OnPages(done, m_pageBytes, [this](uint64_t page, uint64_t bytes) { m_left[page - m_firstPage] -= bytes; });
    --m_underWay;
}

} // namespace Orsk::Codec::UD1
