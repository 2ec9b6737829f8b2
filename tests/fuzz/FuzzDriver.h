#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Fuzz {

// One input surface of the program as a bounded fuzz loop sees it.
//
// The loop mutates the seed inputs (bit flips, byte inserts and deletes, chunk duplicates and
// splices, interesting values, truncation, the target's dictionary tokens) with a fixed seed,
// and hands each input to `run` in a forked child, so that a crash, a sanitizer report or an
// input that runs past the time limit is counted and saved while the loop goes on. `run` may
// throw only the errors the surface documents, caught inside it; anything else is a crash.
struct Target
{
    QString name;
    // Files or folders (every file inside) relative to the source folder.
    QStringList seeds;
    // Turns a seed file into the seed inputs (a template into its expressions); whole files
    // when empty.
    std::function<QList<QByteArray>(const QByteArray &file)> seedsOf;
    QList<QByteArray> dictionary;
    // Once in every child before its first input (an engine, a temporary folder).
    std::function<void()> setUp;
    // Feeds one input to the surface; true when the surface accepted it. Accepted inputs are
    // kept now and then to be mutated further.
    std::function<bool(const QByteArray &input)> run;
    qsizetype maxLength = 16 * 1024;
};

// The executable's main: parses the options (--help lists them), runs the loop or replays
// saved inputs, prints the one line of figures and returns non-zero when anything crashed
// or hung.
int main(int argc, char **argv, const Target &target);

// A folder for the surface's files (a statement to read, a settings home), in memory where
// the system allows; made before the first child and removed when the loop ends.
QString scratchFolder();

// The input split at its first `count - 1` line feeds: fields of a structured input.
QList<QByteArray> fields(const QByteArray &input, int count);

// Aborts with `what` on stderr: a broken invariant the loop counts as a crash.
[[noreturn]] void fail(const char *what);

} // namespace Fuzz
