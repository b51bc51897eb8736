// The figures of scripts/bench. Each is a ratio of medians over several rounds;
// in every round the program and its yardstick run one right after the other,
// in turns, so that both see the same machine.
//
//   quorvanel_bench [ROUNDS]   (9 rounds when not given)

#include "parameterfile.h"
#include "parameterset.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
extern char **environ;
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int LongFileLines = 30000;
// Each timed sample of the file work repeats it, to stay well above the clock's grain.
constexpr int FileRepeats = 20;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

struct Figure
{
    const char *what;
    const char *programName;
    const char *yardstickName;
    const char *unit;
    double scale; // from the measured unit to the printed one
    double goal;
};

// Prints the medians and their ratio; `reference`, when given, is a further
// yardstick shown with its own ratio to the first one.
bool report(const Figure &figure, const std::vector<double> &program,
            const std::vector<double> &yardstick, const std::vector<double> &reference = {})
{
    const double a = median(program);
    const double b = median(yardstick);
    const double ratio = a / b;
    const bool met = ratio <= figure.goal;
    std::printf("%s\n  %-30s %9.2f %s\n  %-30s %9.2f %s\n", figure.what, figure.programName,
                a * figure.scale, figure.unit, figure.yardstickName, b * figure.scale, figure.unit);
    if (!reference.empty()) {
        const double c = median(reference);
        std::printf("  %-30s %9.2f %s (%.2f of the empty window)\n", "same with one caption",
                    c * figure.scale, figure.unit, c / b);
    }
    std::printf("  ratio %.2f (goal <= %.2f)%s\n\n", ratio, figure.goal, met ? "" : "  MISSED");
    std::fflush(stdout);
    return met;
}

// --- Start-up and peak memory ---------------------------------------------

#ifdef Q_OS_UNIX

// The exit status of a program that the expose hook ended.
constexpr int ExposedExit = 42;
constexpr unsigned TimeoutSeconds = 30;

volatile pid_t g_child = 0;

void killChild(int)
{
    if (g_child > 0)
        ::kill(g_child, SIGKILL);
}

struct ChildRun
{
    double seconds;
    double maxRssKiB; // ru_maxrss is in KiB on Linux
};

// The environment of this process with `changes` ("NAME=value") in place of
// the variables of the same names.
std::vector<std::string> environmentWith(const std::vector<std::string> &changes)
{
    std::vector<std::string> result;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(changes.begin(), changes.end(), [&](const std::string &c) {
            return c.compare(0, name.size() + 1, name + '=') == 0;
        });
        if (!replaced)
            result.push_back(text);
    }
    result.insert(result.end(), changes.begin(), changes.end());
    return result;
}

std::vector<char *> pointersTo(std::vector<std::string> &texts)
{
    std::vector<char *> pointers;
    for (std::string &text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs the program from its start until the hook ends it at its first expose.
std::optional<ChildRun> runUntilExposed(std::vector<std::string> arguments,
                                        std::vector<std::string> environment)
{
    std::vector<char *> argv = pointersTo(arguments);
    std::vector<char *> envp = pointersTo(environment);

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return std::nullopt;
    }
    g_child = pid;
    ::alarm(TimeoutSeconds);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    ::alarm(0);
    const double seconds = secondsSince(start);
    g_child = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != ExposedExit) {
        std::fprintf(stderr, "%s did not reach its window (status %d)\n", argv[0], status);
        return std::nullopt;
    }
    return ChildRun{seconds, double(usage.ru_maxrss)};
}

bool measureStartUp(const QTemporaryDir &dir, int rounds)
{
    struct sigaction action{};
    action.sa_handler = killChild;
    sigaction(SIGALRM, &action, nullptr); // no SA_RESTART: wait4 returns on the alarm

    // Every program gets the same platform, the same hook and settings of its own.
    const std::string home = dir.filePath(QStringLiteral("home")).toStdString();
    const std::string runtime = dir.filePath(QStringLiteral("runtime")).toStdString();
    if (::mkdir(home.c_str(), 0700) != 0 || ::mkdir(runtime.c_str(), 0700) != 0) {
        std::fprintf(stderr, "cannot make the programs' home folders\n");
        return false;
    }
    const std::vector<std::string> environment = environmentWith({
        "QT_QPA_PLATFORM=offscreen",
        "LD_PRELOAD=" QUORVANEL_EXPOSE_HOOK,
        "HOME=" + home,
        "XDG_CONFIG_HOME=" + home + "/config",
        "XDG_RUNTIME_DIR=" + runtime,
    });
    const QString example = QStringLiteral(QUORVANEL_EXAMPLES "/specified-2layers.dat");
    const QString path = dir.filePath(QStringLiteral("store.dat"));
    QFile exampleFile(example);
    if (!exampleFile.open(QIODevice::ReadOnly) || !writeFile(path, exampleFile.readAll())) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(example));
        return false;
    }
    // The program, its yardstick, and the yardstick with one caption for reference.
    const std::vector<std::string> programs[] = {
        {QUORVANEL_PROGRAM, '"' + path.toStdString() + '"'},
        {QUORVANEL_EMPTY_WINDOW},
        {QUORVANEL_EMPTY_WINDOW, "--label"},
    };
    constexpr int Count = int(std::size(programs));

    std::vector<double> times[Count], memory[Count];
    // Round 0 warms the caches and is not counted; the order turns every round.
    for (int round = 0; round <= rounds; ++round) {
        for (int k = 0; k < Count; ++k) {
            const int which = (round + k) % Count;
            const std::optional<ChildRun> run = runUntilExposed(programs[which], environment);
            if (!run)
                return false;
            if (round == 0)
                continue;
            times[which].push_back(run->seconds);
            memory[which].push_back(run->maxRssKiB);
        }
    }
    const bool fast = report({"Start-up until the window is exposed (offscreen platform)",
                              "quorvanel", "empty Qt window", "ms", 1000, 1.10},
                             times[0], times[1], times[2]);
    const bool small = report({"Peak resident memory of that start-up (ru_maxrss)", "quorvanel",
                               "empty Qt window", "MiB", 1.0 / 1024, 1.10},
                              memory[0], memory[1], memory[2]);
    return fast && small;
}

#else

bool measureStartUp(const QTemporaryDir &, int)
{
    std::printf("Start-up and peak memory are measured on POSIX systems only.\n\n");
    return true;
}

#endif

// --- Reading, backup and write-back -----------------------------------------

// The example with a long tail of free text after its layer block.
QByteArray longParameterFile()
{
    QFile example(QStringLiteral(QUORVANEL_EXAMPLES "/specified-2layers.dat"));
    if (!example.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = splitLines(example.readAll());
    while (lines.size() < LongFileLines) {
        lines.append("Survey record " + QByteArray::number(lines.size())
                     + ": depth, temperature and conductivity as logged on site, kept as written");
    }
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The plain line-by-line copy that the file work is measured against.
bool copyLines(const std::string &from, const std::string &to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    std::string line;
    while (std::getline(in, line))
        out << line << '\n';
    return in.eof() && out.good();
}

bool measureFileWork(const QTemporaryDir &dir, int rounds)
{
    const QByteArray content = longParameterFile();
    const QString paramPath = dir.filePath(QStringLiteral("long.dat"));
    const QString backupPath = dir.filePath(QStringLiteral("long.bak"));
    const std::string copyFrom = dir.filePath(QStringLiteral("copy.dat")).toStdString();
    const std::string copyTo = dir.filePath(QStringLiteral("copy.tmp")).toStdString();
    if (content.isEmpty() || !writeFile(paramPath, content)
        || !writeFile(QString::fromStdString(copyFrom), content)) {
        std::fprintf(stderr, "cannot write the long parameter file\n");
        return false;
    }

    const std::function<void()> program = [&] {
        ParameterSet set;
        readParameterFile(paramPath, backupPath, set);
        writeParameterFile(paramPath, backupPath, set);
    };
    const std::function<void()> yardstick = [&] {
        if (!copyLines(copyFrom, copyTo) || !copyLines(copyTo, copyFrom))
            throw std::runtime_error("copy failed");
    };
    const auto sample = [](const std::function<void()> &work) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < FileRepeats; ++i)
            work();
        return secondsSince(start) / FileRepeats;
    };

    std::vector<double> programTimes, yardstickTimes;
    try {
        for (int round = 0; round <= rounds; ++round) {
            double a = 0, b = 0;
            if (round % 2) {
                a = sample(program);
                b = sample(yardstick);
            } else {
                b = sample(yardstick);
                a = sample(program);
            }
            if (round == 0)
                continue;
            programTimes.push_back(a);
            yardstickTimes.push_back(b);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "file work failed: %s\n", error.what());
        return false;
    }
    char what[120];
    std::snprintf(what, sizeof what,
                  "Read with backup, then write-back, of a %d-line parameter file (%.1f MiB)",
                  LongFileLines, content.size() / 1048576.0);
    return report({what, "quorvanel", "two ifstream copies", "ms", 1000, 2.0}, programTimes,
                  yardstickTimes);
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 2;
    }
    std::printf("Cores: %u. Medians of %d rounds.\n\n", std::thread::hardware_concurrency(), rounds);
    std::fflush(stdout);
    const bool startUp = measureStartUp(dir, rounds);
    std::fflush(stdout);
    const bool fileWork = measureFileWork(dir, rounds);
    return startUp && fileWork ? 0 : 1;
}
