#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Orsk::Codec::UD1 {

// Bounds the pieces of one long stroke whose values are decoded at once by the memory the
// stroke will hold. The pieces start in their order, and the first piece to write a huge page
// of the output brings in the whole page; the stroke's frames go back a huge page at a time,
// once every piece on a page is done, and a piece gives its bytes back only when it is done.
// While pieces are under way the stroke holds the output up to the end of the page the last
// of them writes and every page of frames that still has bytes of a piece not done. A piece
// starts when that much, its own output page counted, fits in the stroke's values and a small
// share beyond them. Early in a stroke its frames take less than the values they become and
// the pieces start as the threads take them; near its end a piece waits while pieces under
// way keep pages of frames, so that a slow piece does not hold its page while the others
// bring in and write the stroke's last values. One piece may always start, so the stroke
// always goes on. Safe to use from several threads.
class CPieceAdmission {
public:
    // A piece's frames, from its first byte up to the one behind its last (places in the
    // loaded file), and the bytes of the output in front of its last value's end.
    struct SPiece {
        uint64_t at = 0;
        uint64_t end = 0;
        uint64_t valuesEnd = 0;
    };

    // The stroke's pieces, in their order, on pages of pageBytes from the file's first byte
    // and from the output's.
    CPieceAdmission(std::vector<SPiece> pieces, uint64_t pageBytes);

    // Whether the piece may start now; when it may, it is counted as under way.
    bool TryStart(size_t piece);
    // A piece under way is done and its bytes are given back.
    void Leave(size_t piece);

private:
    // The bytes of the pages that still hold bytes of a piece not done.
    uint64_t HeldLocked() const;

    const std::vector<SPiece> m_pieces;
    const uint64_t m_pageBytes;
    std::mutex m_mutex;
    // Of each page from the first piece's, the bytes of pieces not done on it.
    uint64_t m_firstPage = 0;
    std::vector<uint64_t> m_left;
    size_t m_underWay = 0;
};

} // namespace Orsk::Codec::UD1
