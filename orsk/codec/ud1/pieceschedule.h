#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace Orsk::Codec::UD1 {

// Hands the pieces of one long stroke to the threads that decode it, so that no thread
// waits while there is work. The pieces come as the frames are walked, and their values
// may be decoded once the walk is done and the output has grown. A piece's values need
// the histories in front of it: the first piece's are zero, and each next piece's follow
// from them once the piece is decoded, or sooner from its ends (what the piece leaves when
// decoded from zero histories, without storing a value), carried over its frames in closed
// form, which is all that passes from piece to piece. A thread decodes the next piece whose
// histories are known; when there is none, it finds the ends of the next piece whose
// histories are not yet known, and it waits only when neither is left. TEnds is what finding
// a piece's ends gives the carry: the ends, and whatever else the carry needs of the piece.
template <typename THistories, typename TEnds = THistories>
class CPieceSchedule {
public:
    enum EKind { TASK_NONE, TASK_ENDS, TASK_VALUES };
    struct STask {
        EKind kind = TASK_NONE;
        size_t piece = 0;
        // Where the piece's frames begin and end, as they were added.
        size_t first = 0;
        size_t last = 0;
        // The histories in front of the piece, for its values.
        THistories start{};
    };
    // The histories behind the frames from first up to last, from those in front of them and
    // their ends.
    using TCarry =
        std::function<THistories(size_t first, size_t last, const THistories& start, const TEnds& ends)>;

    // Whether a piece's values may be decoded now, asked once its histories are known; a
    // piece that may not waits for Wake, the threads finding ends meanwhile.
    using TMayStart = std::function<bool(size_t piece)>;

    explicit CPieceSchedule(TCarry carry) : m_carry(std::move(carry)), m_starts(1) {}

    // Before the walk is done: pieces' values start only when mayStart lets them.
    void SetMayStart(TMayStart mayStart) { m_mayStart = std::move(mayStart); }
    // What mayStart answers may have changed.
    void Wake()
    {
        { const std::lock_guard<std::mutex> lock(m_lock); }
        m_known.notify_all();
    }

    // The frames from first up to last are walked and make the next piece; first and last
    // are the owner's marks of where they begin and end (their places in the input, say).
    void Add(size_t first, size_t last)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_pieces.push_back({first, last});
        m_starts.emplace_back();
        m_ends.emplace_back();
        m_hasEnds.push_back(0);
        m_known.notify_all();
        Advance(lock);
    }
    // Every piece is added, and the output is ready for the values.
    void Walked()
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_walked = true;
        }
        m_known.notify_all();
    }

    STask Next()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            const size_t pieces = m_pieces.size();
            if (m_abandoned || (m_walked && m_nextValues >= pieces))
                return {};
            if (m_walked && m_nextValues < m_knownUpTo && (!m_mayStart || m_mayStart(m_nextValues)))
                return Task(TASK_VALUES, m_nextValues++);
            // Ends are worth finding for a piece whose values no thread has taken and which
            // is in front of a piece of unknown histories; the last piece's lead nowhere.
            m_nextEnds = std::max({m_nextEnds, m_nextValues, m_knownUpTo - 1});
            if (m_nextEnds + (m_walked ? 1 : 0) < pieces)
                return Task(TASK_ENDS, m_nextEnds++);
            m_known.wait(lock);
        }
    }
    // piece's values are decoded and end with those histories.
    void Decoded(size_t piece, const THistories& after)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_knownUpTo == piece + 1)
            Publish(piece + 1, after);
        Advance(lock);
    }
    void Ended(size_t piece, TEnds ends)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // Ends that come once the next piece's start is known are of no use: they are not
        // kept.
        if (piece + 1 >= m_knownUpTo)
            m_ends[piece] = std::move(ends);
        m_hasEnds[piece] = 1;
        Advance(lock);
    }
    // A piece that fails, or a walk that fails, lets the others stop.
    void Abandon()
    {
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_abandoned = true;
        }
        m_known.notify_all();
    }

private:
    // Ends are found from zero histories.
    STask Task(EKind kind, size_t piece) const
    {
        return {kind, piece, m_pieces[piece].first, m_pieces[piece].second,
                kind == TASK_VALUES ? m_starts[piece] : THistories{}};
    }
    void Publish(size_t piece, const THistories& start)
    {
        m_starts[piece] = start;
        m_knownUpTo = piece + 1;
        m_known.notify_all();
    }
    // Carries the known histories over the pieces whose ends are found, one thread at a
    // time and outside the lock; a piece decoded meanwhile may have made the step already.
    // A piece's ends are set once and let go once carried, and pieces added meanwhile leave
    // them in place.
    void Advance(std::unique_lock<std::mutex>& lock)
    {
        if (m_advancing)
            return;
        m_advancing = true;
        while (!m_abandoned && m_knownUpTo < m_pieces.size() && m_hasEnds[m_knownUpTo - 1] != 0) {
            const size_t piece = m_knownUpTo - 1;
            const auto [first, last] = m_pieces[piece];
            const THistories start = m_starts[piece];
            const TEnds& ends = m_ends[piece];
            lock.unlock();
            const THistories after = m_carry(first, last, start, ends);
            lock.lock();
            // A piece's ends are carried once: what they hold goes now.
            m_ends[piece] = TEnds{};
            if (m_knownUpTo == piece + 1)
                Publish(piece + 1, after);
        }
        m_advancing = false;
    }

    const TCarry m_carry;
    TMayStart m_mayStart;
    std::mutex m_lock;
    std::condition_variable m_known;
    // Each piece's frames.
    std::vector<std::pair<size_t, size_t>> m_pieces;
    bool m_walked = false;
    std::vector<THistories> m_starts;
    // The first piece whose start is still unknown; the first piece starts from zero.
    size_t m_knownUpTo = 1;
    std::deque<TEnds> m_ends;
    std::vector<char> m_hasEnds;
    size_t m_nextValues = 0;
    size_t m_nextEnds = 0;
    bool m_advancing = false;
    bool m_abandoned = false;
};

} // namespace Orsk::Codec::UD1
