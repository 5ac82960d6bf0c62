// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QVector>
#include <optional>

// The drawing states a metafile saves (SAVEDC) and restores (RESTOREDC), as
// the Windows graphics interface keeps them while a metafile plays.
namespace SavedStates {

// Saved states kept at most: a file of nothing but saves costs no more.  A
// save past them changes nothing, and a restore naming one of those (or one
// further back than the first kept, counted from the last kept) names no
// state kept: it changes nothing either, and the rest is drawn.
// Why 4,096: each state kept is a copy of the whole drawing state (objects
// selected, mapping, clipping region: a few hundred bytes, their large parts
// shared), so the most kept cost a few megabytes whatever the file holds;
// without a bound a file of 64 MB (the largest read) could hold eight
// million saves of 8 bytes each, gigabytes of states.  Programs nest saves a
// few levels deep (a save around each group or picture placed in another),
// so no real file comes near it; only a hostile one saves past it.
inline constexpr int Most = 1 << 12;

// The saved state a restore of n brings back, of `saved` states (counted from
// 0, the first saved): negative, that many states back; positive, the n-th
// state saved.  None for 0 or for a state that was not saved.
inline std::optional<int> restored(qint64 n, qint64 saved)
{
    const qint64 keep = n < 0 ? saved + n : n - 1;
    if (n == 0 || keep < 0 || keep >= saved) return std::nullopt;
    return int(keep);
}

// A stack of saved states of one kind.
template <typename State>
class Stack
{
public:
    // Whether the state was saved (false past the most kept).
    bool save(const State& state)
    {
        if (m_saved.size() >= Most) return false;
        m_saved.append(state);
        return true;
    }
    // Restores the state a restore of n names into `state`, dropping it and
    // every later one; false (and nothing changed) when it names none.
    bool restore(qint64 n, State& state)
    {
        const std::optional<int> keep = restored(n, m_saved.size());
        if (!keep) return false;
        state = m_saved.at(*keep);
        m_saved.resize(*keep);
        return true;
    }
    qsizetype size() const { return m_saved.size(); }

private:
    QVector<State> m_saved;
};

} // namespace SavedStates
