#include "DemoRandom.h"

namespace DemoData {

quint64 DemoRandom::next()
{
    quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

qint64 DemoRandom::below(qint64 bound)
{
    Q_ASSERT(bound > 0);
    // the bias of a plain modulo is far below anything demo data could show
    return qint64(next() % quint64(bound));
}

qint64 DemoRandom::between(qint64 low, qint64 high)
{
    return low + below(high - low + 1);
}

bool DemoRandom::percent(int chance)
{
    return below(100) < chance;
}

DemoRandom DemoRandom::fork(quint64 salt) const
{
    DemoRandom mixer(m_state ^ (salt * 0xD1B54A32D192ED03ULL));
    return DemoRandom(mixer.next());
}

} // namespace DemoData
