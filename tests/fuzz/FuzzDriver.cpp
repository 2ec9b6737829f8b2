/*
 * Runs a bounded fuzz loop for one Target, and main chooses between minimizing, replaying or the
 * loop from the parsed options. The loop forks one child per generation; the child mutates the
 * seeds and feeds each input to the target. The parent polls the child through an anonymous shared
 * mapping that holds the counts, the start times and the bytes of the input now running. When a
 * child dies inside an input or passes the time limit, the parent copies that input out of the
 * mapping, saves it with the child's stderr log, and forks the next generation with a different
 * mutator seed. Minimizing repeats the same fork-and-supervise step on ever shorter inputs.
 */
#include "FuzzDriver.h"

#include "Mutator.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <time.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

// The sanitizers end a child with this code, so that their reports are told from crashes.
// UBSan halts on its first report; leaks are not looked for (the children end with _exit).
extern "C" const char *__asan_default_options()
{
    // The exit code 77 matches sanitizerExitCode, which superviseChild uses to tell a sanitizer
    // report from other exits. allocator_may_return_null lets oversized allocations fail with null
    // instead of ending the child with a report.
    return "exitcode=77:detect_leaks=0:allocator_may_return_null=1:handle_abort=1";
}
extern "C" const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1:exitcode=77";
}

namespace Fuzz {

namespace {

// Must equal the exitcode in both option strings above; any other non-zero exit inside an input
// counts as a plain crash.
constexpr int sanitizerExitCode = 77;

// Command-line settings. Each field keeps its default when its flag is absent, and parseOptions
// gives out a per-target default.
struct Options
{
    double seconds = 10;
    quint64 runs = 0; // 0: as many as the time allows
    quint64 seed = 1;
    // Processor-time limit for one input in the loop; zero or less turns hang detection off in
    // superviseChild.
    qint64 hangMs = 2000;
    QString out;
    QString minimize;
    // Arguments without a leading --; a non-empty list makes main replay them.
    QStringList replay;
};

// What a child and its supervisor share: the counts and the input that runs now.
struct Shared
{
    // Counts inputs across every generation, because the parent also adds one for each input that
    // killed a child, so --runs limits the whole run.
    std::atomic<quint64> tried;
    std::atomic<quint64> accepted;
    std::atomic<qint64> startedMs; // when the current input began; 0 while none runs
    std::atomic<qint64> startedCpuMs; // the child's processor time then
    // Byte count of the input in data, which the parent reads together with data after a child
    // dies.
    std::atomic<qint64> length;
    // Declared with one byte, but createShared maps maxLength extra bytes after the struct, so
    // data holds up to maxLength bytes.
    char data[1];
};

// A monotonic clock, so deadlines and hang times do not jump when the wall clock is changed.
qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Returns 0 when the clock cannot be read; for example, 2 s and 345678901 ns gives 2000 + 345 =
// 2345.
qint64 cpuMs(clockid_t clock)
{
    timespec time{};
    if (::clock_gettime(clock, &time) != 0)
        return 0;
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

// The CPU time is stored before the wall time. superviseChild takes a non-zero startedMs to mean
// that an input runs, so startedCpuMs must already hold this input's baseline by then.
void markStart(Shared *shared)
{
    shared->startedCpuMs.store(cpuMs(CLOCK_PROCESS_CPUTIME_ID));
    shared->startedMs.store(nowMs());
}

void usage(const Target &target)
{
    std::printf("%s [--seconds S] [--runs N] [--seed N] [--hang-ms MS] [--out DIR]\n"
                "    [--minimize FILE] [FILE...]\n"
                "Mutates the seed inputs of %s for S seconds (10) or N inputs, whichever ends\n"
                "first, each input in a forked child; saves crashing inputs and those taking\n"
                "more than MS (2000) of processor time in DIR (fuzz-findings/NAME). With files:\n"
                "runs each once in this process. --minimize: shrinks a saved input as long as\n"
                "it still fails, into FILE.min.\n",
                qPrintable(target.name), qPrintable(target.name));
}

// Returns nullopt on an unknown --flag or a value that does not parse, and main then prints the
// usage. A flag given as the last argument has no value, so it falls into the unknown-flag branch.
std::optional<Options> parseOptions(int argc, char **argv, const Target &target)
{
    Options options;
    options.out = QStringLiteral("fuzz-findings/") + target.name;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        bool ok = true;
        if (argument == QLatin1String("--seconds") && hasValue)
            options.seconds = QString::fromLocal8Bit(argv[++i]).toDouble(&ok);
        else if (argument == QLatin1String("--runs") && hasValue)
            options.runs = QString::fromLocal8Bit(argv[++i]).toULongLong(&ok);
        else if (argument == QLatin1String("--seed") && hasValue)
            options.seed = QString::fromLocal8Bit(argv[++i]).toULongLong(&ok);
        else if (argument == QLatin1String("--hang-ms") && hasValue)
            options.hangMs = QString::fromLocal8Bit(argv[++i]).toLongLong(&ok);
        else if (argument == QLatin1String("--out") && hasValue)
            options.out = QString::fromLocal8Bit(argv[++i]);
        else if (argument == QLatin1String("--minimize") && hasValue)
            options.minimize = QString::fromLocal8Bit(argv[++i]);
        else if (argument.startsWith(QLatin1String("--")))
            ok = false;
        else
            options.replay.append(argument);
        if (!ok)
            return std::nullopt;
    }
    return options;
}

// Ends the process with status 2 instead of returning empty bytes, so seed loading, replay and
// minimize never go on without their file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    return file.readAll();
}

// Seed paths resolve against the source folder fixed at build time. A folder gives every file
// beneath it in sorted order, so the seed list, and with it the mutator's output for a given seed
// number, stays the same from run to run.
QList<QByteArray> loadSeeds(const Target &target)
{
    QList<QByteArray> seeds;
    const QDir root(QStringLiteral(VIRDA_SOURCE_DIR));
    for (const QString &seed : target.seeds) {
        const QString path = root.filePath(seed);
        QStringList files;
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
            files.sort();
        } else {
            files.append(path);
        }
        for (const QString &file : std::as_const(files)) {
            const QByteArray bytes = readFile(file);
            // seedsOf may turn one file into several inputs or none; without it, the whole file is
            // one input.
            if (target.seedsOf)
                seeds.append(target.seedsOf(bytes));
            else
                seeds.append(bytes);
        }
    }
    return seeds;
}

// Installed in each child to discard Qt's messages, so the child's log keeps only sanitizer output
// and direct stderr writes.
void silentMessages(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// The child: set up the surface, then feed it inputs until the supervisor's limits are
// reached. Its stderr goes to `log`, where a sanitizer writes its report.
[[noreturn]] void runChild(const Target &target, const Options &options, const QList<QByteArray> &seeds,
                           Shared *shared, qint64 deadline, quint64 generation, const QString &log)
{
    // Truncated by every child, so after a crash the log holds only the output of the generation
    // that died; saveInput then moves it beside the input.
    const int logFile = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (logFile >= 0) {
        ::dup2(logFile, STDERR_FILENO);
        ::close(logFile);
    }
    qInstallMessageHandler(silentMessages);
    if (target.setUp)
        target.setUp();
    // Each generation gets its own mutator seed, so a restarted child does not repeat the inputs
    // of the one that died; generation 0 uses --seed unchanged.
    Mutator mutator(seeds, target.dictionary, options.seed + generation * 0x9E3779B97F4A7C15ULL,
                    target.maxLength);
    // Later generations draw and discard the unmodified seeds, because generation 0 already ran
    // them.
    if (generation > 0) {
        for (qsizetype i = 0; i < seeds.size(); ++i)
            mutator.next();
    }
    for (;;) {
        // Checks the limits against the shared count before each input, so --runs holds across
        // generations.
        if ((options.runs > 0 && shared->tried.load() >= options.runs) || nowMs() >= deadline)
            ::_exit(0);
        const QByteArray input = mutator.next();
        // The input is copied into shared memory before it runs, so the parent can recover it if
        // the target crashes. next never returns more than maxLength bytes, which is the size of
        // data.
        std::memcpy(shared->data, input.constData(), size_t(input.size()));
        shared->length.store(input.size());
        markStart(shared);
        const bool accepted = target.run(input);
        // Zero marks that no input runs, so superviseChild neither times this child out nor blames
        // a later exit on this input.
        shared->startedMs.store(0);
        shared->tried.fetch_add(1);
        if (accepted) {
            shared->accepted.fetch_add(1);
            mutator.keep(input);
        }
    }
}

// NoInput is a failing exit while no input was marked running, meaning that setUp or the loop
// itself failed.
enum class Outcome { Finished, Crash, SanitizerReport, Hang, NoInput };

struct ChildEnd
{
    Outcome outcome = Outcome::Finished;
    QString detail;
};

// Waits for the child; kills it when one input takes more than hangMs of processor time, or
// ten times that while it waits for something: the machine may be busy with other work, so
// the time the clock shows alone would count slow turns as hangs.
ChildEnd superviseChild(pid_t child, Shared *shared, qint64 hangMs)
{
    clockid_t childClock{};
    // Without a CPU clock for the child, only the wall-clock limit of ten times hangMs applies.
    const bool hasClock = ::clock_getcpuclockid(child, &childClock) == 0;
    for (;;) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            // Read after the child is reaped, so it shows whether the child died inside an input.
            const bool running = shared->startedMs.load() != 0;
            // An exit status of 0 counts as Finished whatever startedMs holds; the child in
            // fails() exits 0 without clearing startedMs.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return {Outcome::Finished, QString()};
            if (!running)
                return {Outcome::NoInput, QStringLiteral("exit status %1").arg(status)};
            if (WIFEXITED(status) && WEXITSTATUS(status) == sanitizerExitCode)
                return {Outcome::SanitizerReport, QStringLiteral("sanitizer report")};
            if (WIFSIGNALED(status))
                return {Outcome::Crash, QStringLiteral("signal %1").arg(WTERMSIG(status))};
            // Any other non-zero exit code inside an input also counts as a crash.
            return {Outcome::Crash, QStringLiteral("exit code %1").arg(WEXITSTATUS(status))};
        }
        const qint64 started = shared->startedMs.load();
        // Processor time the child has used since markStart. With hangMs 2000, a busy loop is
        // killed after about 2 s of CPU time, while an input blocked waiting is killed after 20 s
        // of wall time.
        const bool overCpu = hasClock && cpuMs(childClock) - shared->startedCpuMs.load() > hangMs;
        // The blocking waitpid after the kill reaps the child before the caller reads the shared
        // input.
        if (hangMs > 0 && started != 0 && (overCpu || nowMs() - started > 10 * hangMs)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return {Outcome::Hang, QStringLiteral("over %1 ms").arg(hangMs)};
        }
        ::usleep(5000);
    }
}

// Names the file by kind and the first 12 hex digits of the input's SHA-1, so the same input found
// again overwrites one file instead of adding another. The child's log is moved beside it as
// NAME.log.
QString saveInput(const QString &out, const char *kind, const QByteArray &input,
                  const QString &log)
{
    const QString name = QStringLiteral("%1-%2").arg(QLatin1String(kind),
        QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Sha1)
                                .toHex().left(12)));
    const QString path = QDir(out).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(input);
    // QFile::rename does not overwrite an existing file, hence the remove first.
    QFile::remove(path + QStringLiteral(".log"));
    QFile::rename(log, path + QStringLiteral(".log"));
    return path;
}

// An anonymous MAP_SHARED mapping stays shared across fork, so each child writes the very pages
// the parent reads. The struct is built in place with zeroed counts and times, and maxLength bytes
// follow it for data. A failed mapping ends the process with status 2.
Shared *createShared(qsizetype maxLength)
{
    void *memory = ::mmap(nullptr, sizeof(Shared) + size_t(maxLength), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        std::perror("mmap");
        std::exit(2);
    }
    return new (memory) Shared{};
}

int runLoop(const Target &target, const Options &options)
{
    const QList<QByteArray> seeds = loadSeeds(target);
    QDir().mkpath(options.out);
    const QString out = QFileInfo(options.out).absoluteFilePath();
    const QString log = QDir(out).filePath(QStringLiteral("child.log"));
    Shared *shared = createShared(target.maxLength);
    const qint64 begin = nowMs();
    // For example, --seconds 0.5 puts the deadline 500 ms after begin; the children check it
    // themselves.
    const qint64 deadline = begin + qint64(options.seconds * 1000);
    int crashes = 0;
    int sanitizerReports = 0;
    int hangs = 0;
    // Flushing before fork keeps buffered output from being copied into each child and printed
    // twice.
    std::fflush(stdout);
    for (quint64 generation = 0;; ++generation) {
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("fork");
            return 2;
        }
        // runChild never returns; it always ends with _exit.
        if (child == 0)
            runChild(target, options, seeds, shared, deadline, generation, log);
        const ChildEnd end = superviseChild(child, shared, options.hangMs);
        if (end.outcome == Outcome::Finished)
            break;
        if (end.outcome == Outcome::NoInput) {
            std::printf("%s: the loop failed outside an input (%s); see %s\n",
                        qPrintable(target.name), qPrintable(end.detail), qPrintable(log));
            return 2;
        }
        // The dead child left its last input in shared memory, and it must be read before the next
        // fork overwrites it.
        const QByteArray input(shared->data, shared->length.load());
        // Clearing startedMs stops the next supervisor from timing the new child against the dead
        // input's start before the child marks its first input. The failing input is counted here
        // because the child never got to count it.
        shared->startedMs.store(0);
        shared->tried.fetch_add(1);
        // Sanitizer reports are saved under the crash kind.
        const char *kind = end.outcome == Outcome::Hang ? "hang" : "crash";
        const QString path = saveInput(out, kind, input, log);
        // Only the first ten findings are printed; every finding is saved.
        if (crashes + hangs < 10) {
            std::printf("%s: %s (%s): %s\n", qPrintable(target.name), kind,
                        qPrintable(end.detail), qPrintable(path));
            std::fflush(stdout);
        }
        if (end.outcome == Outcome::Hang)
            ++hangs;
        else
            ++crashes;
        if (end.outcome == Outcome::SanitizerReport)
            ++sanitizerReports;
        // Uses the same limits as the child, so a crash on the last allowed input does not fork a
        // generation that would only exit.
        if ((options.runs > 0 && shared->tried.load() >= options.runs) || nowMs() >= deadline)
            break;
    }
    // Logs of findings were already renamed away, so only the last clean generation's log is
    // removed here.
    QFile::remove(log);
    std::printf("fuzz %-18s inputs %10llu  accepted %10llu  crashes %3d  sanitizer %3d  "
                "hangs %3d  seconds %6.1f  findings %s\n",
                qPrintable(target.name), static_cast<unsigned long long>(shared->tried.load()),
                static_cast<unsigned long long>(shared->accepted.load()), crashes,
                sanitizerReports, hangs, double(nowMs() - begin) / 1000, qPrintable(out));
    // Any crash or hang makes the exit status 1; sanitizer reports are already part of crashes.
    return crashes + hangs > 0 ? 1 : 0;
}

// Runs one input in a child; true when it crashed or hung.
bool fails(const Target &target, const QByteArray &input, qint64 hangMs)
{
    // Maps a fresh shared block for each call and unmaps it afterwards. The child exits 0 after
    // its one input, which superviseChild reads as Finished.
    Shared *shared = createShared(target.maxLength);
    Options options;
    options.runs = 1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(STDERR_FILENO);
        if (target.setUp)
            target.setUp();
        std::memcpy(shared->data, input.constData(), size_t(input.size()));
        // markStart lets the supervisor apply the hang limit to this single run.
        markStart(shared);
        target.run(input);
        ::_exit(0);
    }
    const ChildEnd end = superviseChild(child, shared, hangMs);
    ::munmap(shared, sizeof(Shared) + size_t(target.maxLength));
    return end.outcome == Outcome::Crash || end.outcome == Outcome::SanitizerReport
        || end.outcome == Outcome::Hang;
}

// Drops chunks, halving their size, as long as the input still fails.
int minimize(const Target &target, const Options &options)
{
    QByteArray input = readFile(options.minimize);
    // An input that does not fail at the start returns 1 and writes nothing.
    if (!fails(target, input, options.hangMs)) {
        std::printf("%s does not fail\n", qPrintable(options.minimize));
        return 1;
    }
    // Worked example: a 10-byte input first tries removing 5-byte chunks at offsets 0 and 5, then
    // 2-byte chunks, then 1-byte chunks. A removal that still fails is kept, and the same offset
    // is tried again on the shorter input.
    for (qsizetype chunk = std::max<qsizetype>(1, input.size() / 2); chunk >= 1; chunk /= 2) {
        for (qsizetype at = 0; at < input.size();) {
            QByteArray shorter = input;
            shorter.remove(at, chunk);
            if (fails(target, shorter, options.hangMs))
                input = shorter;
            else
                at += chunk;
        }
    }
    // The .min file is written even when no byte could be removed.
    QFile file(options.minimize + QStringLiteral(".min"));
    if (file.open(QIODevice::WriteOnly))
        file.write(input);
    std::printf("%s: %lld bytes\n", qPrintable(file.fileName()), static_cast<long long>(input.size()));
    return 0;
}

// Runs each file in this process, with no fork and no time limit, so a crash ends the replay at
// that file. The result is 0 whether the target accepts or refuses the inputs.
int replay(const Target &target, const Options &options)
{
    if (target.setUp)
        target.setUp();
    for (const QString &path : options.replay) {
        const bool accepted = target.run(readFile(path));
        std::printf("%s: %s\n", qPrintable(path), accepted ? "accepted" : "refused");
    }
    return 0;
}

// Set by main for the whole process; children inherit the pointer through fork.
QTemporaryDir *scratch = nullptr;

} // namespace

// Gives an empty string until main has made the folder.
QString scratchFolder()
{
    return scratch ? scratch->path() : QString();
}

// When several modes are given, minimize takes precedence over replay, and replay over the loop.
int main(int argc, char **argv, const Target &target)
{
    // files the children write would otherwise go to disk with a flush each
    QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                             ? QStringLiteral("/dev/shm/virda-fuzz-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/virda-fuzz-XXXXXX"));
    // The folder lives on main's stack. Children leave through _exit and never run its destructor,
    // so only the parent removes it, when main returns.
    scratch = &folder;
    const std::optional<Options> options = parseOptions(argc, argv, target);
    if (!options) {
        usage(target);
        return 2;
    }
    if (!options->minimize.isEmpty())
        return minimize(target, *options);
    if (!options->replay.isEmpty())
        return replay(target, *options);
    return runLoop(target, *options);
}

// For example, "a\nb\nc" with count 2 gives "a" and "b\nc", and with count 4 gives "a", "b", "c"
// and an empty field. For any count of at least 1, the result has exactly count entries.
QList<QByteArray> fields(const QByteArray &input, int count)
{
    QList<QByteArray> result;
    qsizetype from = 0;
    while (result.size() + 1 < count) {
        const qsizetype end = input.indexOf('\n', from);
        if (end < 0)
            break;
        result.append(input.mid(from, end - from));
        from = end + 1;
    }
    result.append(input.mid(from));
    while (result.size() < count)
        result.append(QByteArray());
    return result;
}

void fail(const char *what)
{
    std::fprintf(stderr, "broken invariant: %s\n", what);
    // abort raises SIGABRT, which superviseChild records as a crash signal, or as a sanitizer
    // report when the sanitizer handles the abort.
    std::abort();
}

} // namespace Fuzz
