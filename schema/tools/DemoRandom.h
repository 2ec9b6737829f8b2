#pragma once

#include <QtGlobal>

#include <cstddef>

namespace DemoData {

// A small seeded generator (splitmix64): the same seed gives the same sequence on every
// platform and library version, which std:: distributions do not promise.
class DemoRandom
{
public:
    explicit DemoRandom(quint64 seed) : m_state(seed) {}

    quint64 next();
    // A value in [0, bound); bound must be positive.
    qint64 below(qint64 bound);
    // A value in [low, high], both included.
    qint64 between(qint64 low, qint64 high);
    // True with the given probability in per cent.
    bool percent(int chance);
    // An index in [0, count) drawn by non-negative weights, weight(i) for index i, that do
    // not all equal 0.
    template<typename Weight>
    int weighted(int count, Weight weight)
    {
        qint64 total = 0;
        for (int i = 0; i < count; ++i)
            total += weight(i);
        qint64 roll = below(total);
        for (int i = 0; i < count; ++i) {
            if (roll < weight(i))
                return i;
            roll -= weight(i);
        }
        return count - 1;
    }

    template<typename T, std::size_t N>
    const T &pick(const T (&items)[N])
    {
        return items[below(qint64(N))];
    }

    // An item of a list that has count and operator[].
    template<typename List>
    const auto &pickFrom(const List &list)
    {
        return list[std::size_t(below(qint64(list.count)))];
    }

    // A generator of its own for one part of the data, so that the parts do not shift
    // each other's values when one of them draws more or fewer numbers.
    DemoRandom fork(quint64 salt) const;

private:
    quint64 m_state;
};

} // namespace DemoData
