/*
 * Builds fuzz inputs deterministically from one 64-bit Mersenne Twister seed. The seeds are
 * returned first, unchanged; after them, each input is a seed or a kept input with 1, 2, 4 or 8
 * random edits. Every random choice goes through below, so the same seed number and the same
 * sequence of next and keep calls reproduce the same inputs. Inputs passed to keep later serve as
 * bases and as sources for splices and crossovers.
 */
#include "Mutator.h"

#include <algorithm>
#include <iterator>

namespace Fuzz {

namespace {

// Caps the pool of kept inputs; once it is full, a random slot is replaced.
constexpr qsizetype keptLimit = 256;

// Texts that border the cases parsers treat apart: limits of the integer types, exponents,
// separators, quotes, markup, broken and unusual UTF-8.
const char *const interestingTexts[] = {
    "0", "-1", "1", "-0", "00", "2147483647", "2147483648", "-2147483649", "4294967296",
    "9223372036854775807", "9223372036854775808", "-9223372036854775808",
    "99999999999999999999999999999999999999", "0.000000000000000000000000001", "1e308",
    "1e-308", "1e999", "-1e999", "1E+2147483648", "NaN", "Infinity", "0.5", ".5", "5.", "0,5",
    "1 000", "", " ", "\t", "\r\n", "\r", "%1", "%n", "\\", "\"", "'", "''", "&", "<", ">",
    "]]>", "<!--", "&#0;", "&#x110000;", "&#xD800;", "&amp;", "&nbsp;", "\xEF\xBB\xBF",
    "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF\xFE", "\xD0", "Ё", "я", "№",
    "\xE2\x80\xA8", "29.02.2023", "31.12.9999", "01.01.0001", "00.00.0000", "24:00", "-",
    "+", ",", ".", ";", ":", "=", "?", "[", "]", "(", ")", "{", "}", "/*", "*/", "--",
};

} // namespace

// An empty seed list becomes one empty input, so base always has an entry to pick.
Mutator::Mutator(const QList<QByteArray> &seeds, const QList<QByteArray> &dictionary,
                 quint64 seedNumber, qsizetype maxLength)
    : m_seeds(seeds.isEmpty() ? QList<QByteArray>{QByteArray()} : seeds)
    , m_dictionary(dictionary)
    , m_random(seedNumber)
    , m_maxLength(maxLength)
{
}

QByteArray Mutator::next()
{
    // left trims seeds longer than maxLength.
    if (m_nextSeed < m_seeds.size())
        return m_seeds.at(m_nextSeed++).left(m_maxLength);
    QByteArray data = base();
    // 1 << below(4) gives 1, 2, 4 or 8 rounds with equal odds.
    const int rounds = 1 << below(4);
    for (int round = 0; round < rounds; ++round)
        mutate(data);
    // Inserts and splices can grow the data past maxLength, and this cut keeps every returned
    // input within it.
    if (data.size() > m_maxLength)
        data.truncate(m_maxLength);
    return data;
}

void Mutator::keep(const QByteArray &input)
{
    // Keeps roughly one offer in eight.
    if (below(8) != 0)
        return;
    if (m_kept.size() < keptLimit)
        m_kept.append(input);
    else
        m_kept[below(keptLimit)] = input;
}

const QByteArray &Mutator::base()
{
    // Once any inputs are kept, a kept input is picked with odds 2 in 5; otherwise a seed is
    // picked.
    if (!m_kept.isEmpty() && below(5) < 2)
        return m_kept.at(below(m_kept.size()));
    return m_seeds.at(below(m_seeds.size()));
}

// Takes the generator's value modulo bound; a bound of 1 always gives 0, and a negative bound
// gives 0 just as zero does.
qsizetype Mutator::below(qsizetype bound)
{
    if (bound <= 0)
        return 0;
    return qsizetype(m_random() % quint64(bound));
}

// Mostly short chunks, now and then a long one.
qsizetype Mutator::chunkLength(qsizetype available)
{
    if (available <= 0)
        return 0;
    // One time in eight the chunk may span all of available, otherwise at most 16 bytes; for
    // example, available 100 gives 1..16 mostly and 1..100 rarely. Returns 0 only when available
    // is 0 or less.
    const qsizetype limit = below(8) == 0 ? available : std::min<qsizetype>(available, 16);
    return 1 + below(limit);
}

QByteArray Mutator::interestingValue()
{
    const qsizetype count = qsizetype(std::size(interestingTexts));
    return QByteArray(interestingTexts[below(count)]);
}

void Mutator::mutate(QByteArray &data)
{
    const qsizetype size = data.size();
    // Fourteen choices, with 9 and 10 sharing the dictionary branch, so tokens are twice as likely
    // as any other edit.
    switch (below(14)) {
    case 0: // bit flip
        if (size > 0)
            data[below(size)] = char(data.at(below(size)) ^ (1 << below(8)));
        break;
    case 1: // random byte
        if (size > 0)
            data[below(size)] = char(below(256));
        break;
    case 2: { // insert random bytes
        QByteArray bytes;
        for (qsizetype i = 1 + below(4); i > 0; --i)
            bytes.append(char(below(256)));
        // There are size + 1 positions, so appending at the end is possible.
        data.insert(below(size + 1), bytes);
        break;
    }
    case 3: { // delete a chunk
        const qsizetype length = chunkLength(size);
        // size - length + 1 start positions keep the chunk inside the data; with size 0 the length
        // is 0 and nothing is removed.
        data.remove(below(size - length + 1), length);
        break;
    }
    case 4: { // duplicate a chunk somewhere
        const qsizetype length = chunkLength(size);
        const QByteArray chunk = data.mid(below(size - length + 1), length);
        data.insert(below(size + 1), chunk);
        break;
    }
    case 5: { // splice a chunk of another input in
        const QByteArray &other = base();
        const qsizetype length = chunkLength(other.size());
        data.insert(below(size + 1), other.mid(below(other.size() - length + 1), length));
        break;
    }
    case 6: { // cross over: this input's head, another's tail
        const QByteArray &other = base();
        // The head length and the tail start are drawn independently, so the result may be longer
        // or shorter than either input.
        data = data.left(below(size + 1)) + other.mid(below(other.size() + 1));
        break;
    }
    case 7: { // an interesting value, inserted or over a chunk
        const QByteArray value = interestingValue();
        if (below(2) == 0 || size == 0) {
            data.insert(below(size + 1), value);
        } else {
            const qsizetype length = chunkLength(size);
            data.replace(below(size - length + 1), length, value);
        }
        break;
    }
    case 8: // truncate
        // Truncation happens in only one of four picks of this case.
        if (below(4) == 0)
            data.truncate(below(size + 1));
        break;
    case 9:
    case 10: { // a dictionary token, inserted or over a chunk
        if (m_dictionary.isEmpty())
            break;
        const QByteArray &token = m_dictionary.at(below(m_dictionary.size()));
        if (below(2) == 0 || size == 0) {
            data.insert(below(size + 1), token);
        } else {
            const qsizetype length = chunkLength(size);
            data.replace(below(size - length + 1), length, token);
        }
        break;
    }
    case 11: // a byte one up or down
        if (size > 0) {
            const qsizetype at = below(size);
            data[at] = char(data.at(at) + (below(2) == 0 ? 1 : -1));
        }
        break;
    case 12: { // a chunk repeated many times: long values, deep nesting
        const qsizetype length = std::min<qsizetype>(chunkLength(size), 8);
        const QByteArray chunk = data.mid(below(size - length + 1), length);
        // Usually 2..65 copies; one time in eight, up to 4001.
        const qsizetype times = 2 + below(below(8) == 0 ? 4000 : 64);
        // Skipped when the result would pass maxLength; for example, size 100, an 8-byte chunk and
        // 4001 copies make 32108 bytes, over the default 16384.
        if (!chunk.isEmpty() && size + chunk.size() * times <= m_maxLength)
            data.insert(below(size + 1), chunk.repeated(times));
        break;
    }
    default: { // swap two chunks
        // At most half the size, so two chunks that do not overlap always fit; data shorter than 2
        // bytes gives 0 and is left alone.
        const qsizetype length = std::min(chunkLength(size), size / 2);
        if (length == 0)
            break;
        const qsizetype first = below(size - 2 * length + 1);
        // second starts at least length after first, so the chunks never overlap. For example,
        // size 10, length 3 and first 2 give second in 5..7, and second + length stays within 10.
        const qsizetype second = first + length + below(size - first - 2 * length + 1);
        const QByteArray a = data.mid(first, length);
        const QByteArray b = data.mid(second, length);
        data.replace(second, length, a);
        data.replace(first, length, b);
        break;
    }
    }
}

} // namespace Fuzz
