#pragma once

#include <QByteArray>
#include <QList>

#include <random>

namespace Fuzz {

// Makes the inputs of a fuzz loop from its seeds: each input is a seed or a kept input with a
// few stacked mutations. The same seed number gives the same inputs.
class Mutator
{
public:
    Mutator(const QList<QByteArray> &seeds, const QList<QByteArray> &dictionary,
            quint64 seedNumber, qsizetype maxLength);

    QByteArray next();
    // Offers an input the surface accepted as a base for later inputs; some are kept.
    void keep(const QByteArray &input);

private:
    const QByteArray &base();
    void mutate(QByteArray &data);
    qsizetype below(qsizetype bound); // 0 when bound is 0
    qsizetype chunkLength(qsizetype available);
    QByteArray interestingValue();

    QList<QByteArray> m_seeds;
    QList<QByteArray> m_dictionary;
    QList<QByteArray> m_kept;
    std::mt19937_64 m_random;
    qsizetype m_maxLength;
    qsizetype m_nextSeed = 0; // the seeds come first as they are
};

} // namespace Fuzz
