// The figures of scripts/bench. In every round the program and its yardsticks
// run one right after the other, in an order that turns from round to round,
// so that all see the same machine; round 0 warms the caches and is not
// counted. Each figure is the median of the per-round ratios, printed with
// their minimum, maximum and a 95 % interval of the median (a bootstrap of the
// per-round ratios). Rounds go on, up to a cap, until every interval of a
// ratio with a goal lies within 1 % of its median; a goal counts as met only
// when the interval's upper end is at or below it.
//
// Start-up and peak memory are measured against the floor, a program that
// builds the window's widget tree, shows in it what the window shows from its
// file, and does nothing else, and against an empty Qt window for reference. Before that a check compares the floor's tree with
// the window's, so that the floor cannot drift from what it stands for.
//
//   quorvanel_bench [ROUNDS] [--platform NAME]... [--check-tree]
//
// ROUNDS: the fewest rounds, 31 when not given; at most ten times as many are
// run. --platform: offscreen when not given; xcb needs a display.
// --check-tree: only the tree check on each platform.
// Exit status: 0 when every figure was measured, whether or not it met its
// goal; 1 when a run failed; 3 when the floor's tree differs from the window's.

#include "hookexit.h"
#include "layouttable.h"
#include "parameterfile.h"
#include "parameterset.h"
#include "runtimeerror.h"
#include "valuerules.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include "physicalfloor.h"

#include <csignal>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Quorvanel;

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

// A measured quantity per round, for each program of a figure.
struct Series
{
    const char *name;
    std::vector<double> values;
};

// A ratio of two series, round by round; goal <= 0 for one shown for reference.
struct Ratio
{
    const char *what;
    int numerator;
    int denominator;
    double goal;
};

struct Figure
{
    std::string what;
    const char *unit;
    double scale; // from the measured unit to the printed one
};

std::vector<double> perRound(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        ratios.push_back(a[i] / b[i]);
    return ratios;
}

// The median of per-round ratios and how far it can be trusted.
struct Spread
{
    double median = 0;
    double min = 0;
    double max = 0;
    double low = 0; // the 95 % interval of the median
    double high = 0;

    // Within 1 % of the median either way.
    bool settled() const { return high - median <= 0.01 * median && median - low <= 0.01 * median; }
};

constexpr int Resamples = 2000;
constexpr double Confidence = 0.95;

// The interval by the percentile bootstrap: the median of as many ratios drawn
// at random, with replacement, Resamples times. The seed is fixed, so that
// the same ratios give the same interval.
Spread spreadOf(const std::vector<double> &ratios)
{
    Spread spread;
    if (ratios.empty())
        return spread;
    spread.median = median(ratios);
    spread.min = *std::min_element(ratios.begin(), ratios.end());
    spread.max = *std::max_element(ratios.begin(), ratios.end());
    std::mt19937 random(20261224);
    std::uniform_int_distribution<std::size_t> pick(0, ratios.size() - 1);
    std::vector<double> medians(Resamples);
    std::vector<double> drawn(ratios.size());
    for (double &each : medians) {
        for (double &value : drawn)
            value = ratios[pick(random)];
        each = median(drawn);
    }
    std::sort(medians.begin(), medians.end());
    const double tail = (1 - Confidence) / 2;
    spread.low = medians[std::size_t(tail * (Resamples - 1))];
    spread.high = medians[std::size_t((1 - tail) * (Resamples - 1))];
    return spread;
}

Spread spreadOf(const std::vector<Series> &series, const Ratio &ratio)
{
    return spreadOf(perRound(series[std::size_t(ratio.numerator)].values,
                             series[std::size_t(ratio.denominator)].values));
}

// Whether every ratio with a goal has an interval within 1 % of its median.
bool settled(const std::vector<Series> &series, const std::vector<Ratio> &ratios)
{
    return std::all_of(ratios.begin(), ratios.end(), [&](const Ratio &ratio) {
        return ratio.goal <= 0 || spreadOf(series, ratio).settled();
    });
}

// Runs `round` (which returns false on a failure) from round 0, not counted,
// until at least `fewest` rounds are counted and `done` holds, or `most` are.
// Returns the rounds counted, or -1 on a failure.
int runRounds(int fewest, int most, const std::function<bool(int)> &round,
              const std::function<bool()> &done)
{
    for (int counted = -1; counted < most;) {
        if (!round(counted + 1))
            return -1;
        ++counted;
        if (counted >= fewest && done())
            return counted;
    }
    return most;
}

// Prints the median of each series and the spread of each per-round ratio,
// with "MISSED" next to a goal that the interval's upper end does not meet.
void report(const Figure &figure, int rounds, const std::vector<Series> &series,
            const std::vector<Ratio> &ratios)
{
    std::printf("%s, %d rounds\n", figure.what.c_str(), rounds);
    for (const Series &each : series)
        std::printf("  %-40s %9.2f %s\n", each.name, median(each.values) * figure.scale, figure.unit);
    for (const Ratio &ratio : ratios) {
        const Spread spread = spreadOf(series, ratio);
        std::printf("  %-40s %7.3f  min %.3f max %.3f  95 %% interval %.3f to %.3f", ratio.what,
                    spread.median, spread.min, spread.max, spread.low, spread.high);
        if (ratio.goal > 0) {
            std::printf("  (goal <= %.2f by the upper end)%s%s\n", ratio.goal,
                        spread.high <= ratio.goal ? "" : "  MISSED",
                        spread.settled() ? "" : "  (interval wider than 1 %)");
        } else {
            std::printf("  (for reference)\n");
        }
    }
    std::printf("\n");
    std::fflush(stdout);
}

// --- Start-up and peak memory ---------------------------------------------

#ifdef Q_OS_UNIX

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

// Runs the program from its start until a hook ends it at its first expose.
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

// What the programs of one platform share: the platform, settings and caches
// of their own, and the parameter file the window opens.
struct StartUpSetting
{
    std::string platform;
    std::vector<std::string> environment; // without the preloaded hook
    std::vector<std::string> window;      // the program with its argument
    std::string folder;
};

std::optional<StartUpSetting> startUpSetting(const QTemporaryDir &dir, const std::string &platform)
{
    static bool handlerSet = false;
    if (!handlerSet) {
        struct sigaction action{};
        action.sa_handler = killChild;
        sigaction(SIGALRM, &action, nullptr); // no SA_RESTART: wait4 returns on the alarm
        handlerSet = true;
    }
    const std::string folder = dir.filePath(QString::fromStdString(platform)).toStdString();
    const std::string home = folder + "/home";
    const std::string runtime = folder + "/runtime";
    if (::mkdir(folder.c_str(), 0700) != 0 || ::mkdir(home.c_str(), 0700) != 0
        || ::mkdir(runtime.c_str(), 0700) != 0) {
        std::fprintf(stderr, "cannot make the programs' home folders in %s\n", folder.c_str());
        return std::nullopt;
    }
    const QString example = QStringLiteral(QUORVANEL_EXAMPLES "/specified-2layers.dat");
    const QString path = QString::fromStdString(folder + "/store.dat");
    QFile exampleFile(example);
    if (!exampleFile.open(QIODevice::ReadOnly) || !writeFile(path, exampleFile.readAll())) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(example));
        return std::nullopt;
    }
    StartUpSetting setting;
    setting.platform = platform;
    setting.folder = folder;
    setting.environment = environmentWith({
        "QT_QPA_PLATFORM=" + platform,
        "HOME=" + home,
        "XDG_CONFIG_HOME=" + home + "/config",
        "XDG_CACHE_HOME=" + home + "/cache",
        "XDG_RUNTIME_DIR=" + runtime,
    });
    setting.window = {QUORVANEL_PROGRAM, '"' + path.toStdString() + '"'};
    return setting;
}

// One widget of a tree as the tree hook writes it.
struct TreeLine
{
    QStringList fields;
    QString field(int index) const { return index < fields.size() ? fields.at(index) : QString(); }
};
enum TreeField {
    Depth, Kind, Name, Geometry, Visible, Text, Picture, Items, Current, Focus, PointSize, FieldCount
};
const char *const TreeFieldNames[FieldCount] = {
    "depth", "kind", "name", "geometry", "visible", "text", "picture", "items", "current item",
    "focus", "font size",
};

std::optional<std::vector<TreeLine>> treeOf(const StartUpSetting &setting,
                                            const std::vector<std::string> &program, const char *file)
{
    const std::string path = setting.folder + '/' + file;
    std::vector<std::string> environment = setting.environment;
    environment.push_back("LD_PRELOAD=" QUORVANEL_TREE_HOOK);
    environment.push_back("QUORVANEL_TREE_FILE=" + path);
    if (!runUntilExposed(program, environment))
        return std::nullopt;
    QFile tree(QString::fromStdString(path));
    if (!tree.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "no widget tree from %s\n", program.front().c_str());
        return std::nullopt;
    }
    std::vector<TreeLine> lines;
    for (const QByteArray &line : tree.readAll().split('\n')) {
        if (!line.isEmpty())
            lines.push_back({QString::fromUtf8(line).split(QLatin1Char('\t'))});
    }
    return lines;
}

// What the window shows from the file, which the floor reads none of and is
// handed instead: the fields and lists that the value steps of the file's kind fill, the
// captions that its Mode gives the Mode field on either form of page 2, and
// the layer list, which holds one item per ground layer of the file.
struct FromFile
{
    QSet<QString> filled;   // fields and lists
    QSet<QString> captions; // labels
};

FromFile fromFileOf(double mode)
{
    FromFile from;
    const ModeKind kind = kindOf(mode);
    const GeometryForm form = geometryFormOf(kind);
    const auto add = [&](FieldKey key) {
        from.filled.insert(QString::fromLatin1(controlName(rowFor(key, form)->control)));
    };
    for (const ValueStep &step : valueSteps(kind)) {
        const StepControls controls = stepControls(step);
        if (controls.number)
            add(step.param);
        if (controls.list)
            add(*controls.list);
        if (step.collect == Collect::Layers) {
            for (const LayerArray &array : layerArrays())
                add(FieldKey::layer(array.index));
            add(Choice::GroundLayer);
        }
    }
    for (GeometryForm each : {GeometryForm::Resistance, GeometryForm::Tubes})
        from.captions.insert(QString::fromLatin1(controlName(rowFor(Param::Mode, each)->label)));
    return from;
}

// `owner`: the name of the control a widget belongs to, its own or, for a
// field's line edit, that of the field.
bool fromFile(const TreeLine &line, const QString &owner, int field, const FromFile &from)
{
    switch (field) {
    case Text:
        return from.captions.contains(line.field(Name)) || from.filled.contains(owner);
    case Current:
        return from.filled.contains(owner);
    case Items:
        return line.field(Name) == QLatin1String(controlName(Control::GrndLayCB));
    default:
        return false;
    }
}

// The number of the control named `name` in the window's table of controls.
int controlNumber(const QString &name)
{
    for (int number = 0; number < ControlCount; ++number) {
        if (name == QLatin1String(controlName(Control(number))))
            return number;
    }
    return -1;
}

// Calls `each(line, owner)` for every widget of a tree, with the name of the
// control it belongs to: its own or, for a field's line edit (named Text1),
// that of the field.
template <typename Each>
void forEachWidget(const std::vector<TreeLine> &tree, Each each)
{
    QStringList owners;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const TreeLine &line = tree[i];
        owners = owners.mid(0, line.field(Depth).toInt());
        const QString owner = line.field(Kind) == QLatin1String("QLineEdit") && !owners.isEmpty()
            ? owners.constLast() : line.field(Name);
        owners.append(line.field(Name));
        each(i, line, owner);
    }
}

// The floor's arguments that make it show what the window shows from the
// file, as the window's tree has it at its first paint.
std::vector<std::string> shownFromFile(const std::vector<TreeLine> &window, const FromFile &from)
{
    std::vector<std::string> arguments;
    const auto add = [&](const char *what, const QString &owner, const QString &value) {
        arguments.insert(arguments.end(), {what, std::to_string(controlNumber(owner)), value.toStdString()});
    };
    forEachWidget(window, [&](std::size_t, const TreeLine &line, const QString &owner) {
        if (fromFile(line, owner, Text, from) && !line.field(Text).isEmpty())
            add("--text", owner, line.field(Text));
        if (fromFile(line, owner, Items, from) && !line.field(Items).isEmpty()) {
            for (const QString &item : line.field(Items).split(QLatin1Char('|')))
                add("--item", owner, item);
        }
        if (fromFile(line, owner, Current, from) && !line.field(Current).isEmpty()
            && line.field(Current) != QLatin1String("-1"))
            add("--current", owner, line.field(Current));
    });
    return arguments;
}

// Compares the floor's widget tree with the window's and prints every
// difference. Returns the floor's command, or nothing when the trees differ.
std::optional<std::vector<std::string>> checkFloor(const StartUpSetting &setting, bool &failed)
{
    failed = false;
    const std::optional<std::vector<TreeLine>> window = treeOf(setting, setting.window, "window.tree");
    if (!window || window->empty())
        return std::nullopt;

    ParameterSet example;
    try {
        readParameterFileOnly(QString::fromStdString(setting.folder + "/store.dat"), {}, example);
    } catch (const RuntimeError &error) {
        std::fprintf(stderr, "cannot read the example: %s\n", qPrintable(error.oneLine()));
        return std::nullopt;
    }
    std::vector<std::string> floor = {QUORVANEL_FLOOR_WINDOW};
    const std::vector<std::string> shown = shownFromFile(*window, fromFileOf(example.Mode));
    floor.insert(floor.end(), shown.begin(), shown.end());
    const std::optional<std::vector<TreeLine>> built = treeOf(setting, floor, "floor.tree");
    if (!built || built->empty())
        return std::nullopt;

    const QString size = window->front().field(PointSize);
    int differences = 0;
    auto differ = [&](std::size_t at, const QString &what) {
        if (++differences <= 20)
            std::fprintf(stderr, "  widget %zu: %s\n", at + 1, qPrintable(what));
    };
    if (window->size() != built->size())
        differ(std::min(window->size(), built->size()),
               QStringLiteral("the window has %1 widgets, the floor %2").arg(window->size()).arg(built->size()));
    forEachWidget(*window, [&](std::size_t i, const TreeLine &a, const QString &) {
        if (i >= built->size())
            return;
        const TreeLine &b = (*built)[i];
        for (int field = 0; field < FieldCount; ++field) {
            if (a.field(field) != b.field(field))
                differ(i, QStringLiteral("%1 %2: window \"%3\", floor \"%4\"")
                              .arg(a.field(Name), QLatin1String(TreeFieldNames[field]),
                                   a.field(field), b.field(field)));
        }
    });
    if (differences > 0) {
        std::fprintf(stderr,
                     "The floor's widget tree differs from the window's on the %s platform "
                     "(%d differences; trees in %s). Build the floor (bench/floorwindow.cpp) as the "
                     "window builds its controls, then run scripts/bench again.\n",
                     setting.platform.c_str(), differences, setting.folder.c_str());
        failed = true;
        return std::nullopt;
    }
    std::printf("The floor's %zu widgets match the window's on the %s platform (font of %s points).\n",
                built->size(), setting.platform.c_str(), qPrintable(size));
    std::fflush(stdout);
    return floor;
}

enum class StartUp { Measured, Failed, Drifted };

StartUp measureStartUp(const QTemporaryDir &dir, const std::string &platform, int fewest, int most,
                       bool checkOnly)
{
    const std::optional<StartUpSetting> setting = startUpSetting(dir, platform);
    if (!setting)
        return StartUp::Failed;
    bool drifted = false;
    const std::optional<std::vector<std::string>> floor = checkFloor(*setting, drifted);
    if (!floor)
        return drifted ? StartUp::Drifted : StartUp::Failed;
    if (checkOnly)
        return StartUp::Measured;

    std::vector<std::string> environment = setting->environment;
    environment.push_back("LD_PRELOAD=" QUORVANEL_EXPOSE_HOOK);
    const std::vector<std::string> programs[] = {setting->window, *floor, {QUORVANEL_EMPTY_WINDOW}};
    constexpr int Count = int(std::size(programs));
    std::vector<Series> times = {{"quorvanel", {}}, {"floor (same widgets)", {}}, {"empty Qt window", {}}};
    std::vector<Series> memory = times;
    const std::vector<Ratio> startUpRatios = {
        {"quorvanel / floor", 0, 1, 1.00},
        {"quorvanel / empty window", 0, 2, 0},
        {"floor / empty window", 1, 2, 0},
    };
    const std::vector<Ratio> memoryRatios = {
        {"quorvanel / floor", 0, 1, 1.02},
        {"quorvanel / empty window", 0, 2, 0},
    };
    const std::string lockFile = setting->folder + "/store.bak.lock";
    const auto round = [&](int number) {
        for (int k = 0; k < Count; ++k) {
            const int which = (number + k) % Count;
            // The hook ends the window without its normal end, which leaves its
            // lock behind; a normal start finds none.
            if (which == 0)
                ::unlink(lockFile.c_str());
            const std::optional<ChildRun> run = runUntilExposed(programs[which], environment);
            if (!run)
                return false;
            if (number == 0)
                continue;
            times[std::size_t(which)].values.push_back(run->seconds);
            memory[std::size_t(which)].values.push_back(run->maxRssKiB);
        }
        return true;
    };
    const int rounds = runRounds(fewest, most, round, [&] {
        return settled(times, startUpRatios) && settled(memory, memoryRatios);
    });
    if (rounds < 0)
        return StartUp::Failed;
    report({"Start-up until the window is exposed (" + platform + " platform)", "ms", 1000}, rounds,
           times, startUpRatios);
    report({"Peak resident memory of that start-up (ru_maxrss, " + platform + " platform)", "MiB",
            1.0 / 1024},
           rounds, memory, memoryRatios);
    return StartUp::Measured;
}

#else

enum class StartUp { Measured, Failed, Drifted };

StartUp measureStartUp(const QTemporaryDir &, const std::string &, int, int, bool)
{
    std::printf("Start-up and peak memory are measured on POSIX systems only.\n\n");
    return StartUp::Measured;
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

// The physical floor of the file work (physicalfloor.h). Without `sync` the
// new file is not synced: the floor of the work alone, apart from the wait for
// the disk.
#ifdef Q_OS_UNIX
bool physicalFloor(const std::string &path, const std::string &backup, const std::string &fresh,
                   bool sync)
{
    return PhysicalFloor::run(path, backup, fresh, sync);
}
#else
// Without POSIX: the same steps through Qt, whose QSaveFile syncs and renames,
// so that there both floors are the synced one.
bool physicalFloor(const std::string &path, const std::string &backup, const std::string &, bool sync)
{
    QFile in(QString::fromStdString(path));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    in.close();
    if (!writeFile(QString::fromStdString(backup), bytes))
        return false;
    QSaveFile out(QString::fromStdString(path));
    Q_UNUSED(sync);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit()
        && QFile::remove(QString::fromStdString(backup));
}
#endif

bool measureFileWork(const QTemporaryDir &dir, int fewest, int most)
{
    const QByteArray content = longParameterFile();
    const QString paramPath = dir.filePath(QStringLiteral("long.dat"));
    const QString backupPath = dir.filePath(QStringLiteral("long.bak"));
    const std::string floorPath = dir.filePath(QStringLiteral("floor.dat")).toStdString();
    const std::string floorBackup = dir.filePath(QStringLiteral("floor.bak")).toStdString();
    const std::string floorFresh = dir.filePath(QStringLiteral("floor.new")).toStdString();
    if (content.isEmpty() || !writeFile(paramPath, content)
        || !writeFile(QString::fromStdString(floorPath), content)) {
        std::fprintf(stderr, "cannot write the long parameter file\n");
        return false;
    }

    const std::function<void()> works[] = {
        [&] {
            ParameterSet set;
            const OpenedFiles opened = readParameterFile(paramPath, backupPath, set);
            writeParameterFile(opened, set);
        },
        [&] {
            if (!physicalFloor(floorPath, floorBackup, floorFresh, true))
                throw std::runtime_error(std::string("physical floor failed: ") + std::strerror(errno));
        },
        [&] {
            if (!physicalFloor(floorPath, floorBackup, floorFresh, false))
                throw std::runtime_error(std::string("physical floor failed: ") + std::strerror(errno));
        },
    };
    constexpr int Count = int(std::size(works));
    const auto sample = [](const std::function<void()> &work) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < FileRepeats; ++i)
            work();
        return secondsSince(start) / FileRepeats;
    };

    std::vector<Series> times = {
        {"quorvanel", {}}, {"physical floor, synced", {}}, {"physical floor, not synced", {}}};
    const std::vector<Ratio> ratios = {
        {"quorvanel / physical floor, synced", 0, 1, 2.0},
        {"quorvanel / physical floor, not synced", 0, 2, 0},
    };
    int rounds = 0;
    try {
        rounds = runRounds(
            fewest, most,
            [&](int number) {
                for (int k = 0; k < Count; ++k) {
                    const int which = (number + k) % Count;
                    const double seconds = sample(works[which]);
                    if (number > 0)
                        times[std::size_t(which)].values.push_back(seconds);
                }
                return true;
            },
            [&] { return settled(times, ratios); });
    } catch (const std::exception &error) {
        std::fprintf(stderr, "file work failed: %s\n", error.what());
        return false;
    }
    char what[160];
    std::snprintf(what, sizeof what,
                  "Read with backup, then write-back, of a %d-line parameter file (%.1f MiB)",
                  LongFileLines, content.size() / 1048576.0);
    report({what, "ms", 1000}, rounds, times, ratios);
    return true;
}

// --- quorvanel-cli --set as a whole process ----------------------------------

#ifdef Q_OS_UNIX

// Runs the program to its end through the runner, which measures it;
// nothing when it fails.
std::optional<ChildRun> runToEnd(const std::vector<std::string> &program, const std::string &result)
{
    std::vector<std::string> arguments = {QUORVANEL_BENCH_RUNNER, result};
    arguments.insert(arguments.end(), program.begin(), program.end());
    std::vector<char *> argv = pointersTo(arguments);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return std::nullopt;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    double seconds = 0;
    long kib = 0;
    std::FILE *file = std::fopen(result.c_str(), "r");
    const bool read = file && std::fscanf(file, "%lf %ld", &seconds, &kib) == 2;
    if (file)
        std::fclose(file);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed (status %d)\n", program[0].c_str(),
                     program.size() > 1 ? program[1].c_str() : "", status);
        return std::nullopt;
    }
    return ChildRun{seconds, double(kib)};
}

// The example with free text after its layer block up to `lines` lines of
// `size` bytes in all.
QByteArray parameterFileOf(int lines, qsizetype size)
{
    QFile example(QStringLiteral(QUORVANEL_EXAMPLES "/specified-2layers.dat"));
    if (!example.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> all = splitLines(example.readAll());
    qsizetype bytes = 0;
    for (const QByteArray &line : all)
        bytes += line.size() + 2;
    const qsizetype each = lines > all.size() ? (size - bytes) / (lines - all.size()) - 2 : 0;
    while (all.size() < lines)
        all.append(("Survey record " + QByteArray::number(all.size()) + ": ").leftJustified(each, '.'));
    QByteArray content;
    content.reserve(size);
    for (const QByteArray &line : all)
        content += line + "\r\n";
    return content;
}

// quorvanel-cli --set and the physical floor as processes of their own, each
// spawned and waited for, on files short, long and as long as can be read.
bool measureSetProcess(const QTemporaryDir &dir, int fewest, int most)
{
    struct Case
    {
        const char *what;
        QByteArray content;
        double goal; // of time against the floor; 0: for reference
    };
    QFile example(QStringLiteral(QUORVANEL_EXAMPLES "/specified-2layers.dat"));
    const QByteArray short_ = example.open(QIODevice::ReadOnly) ? example.readAll() : QByteArray();
    const Case cases[] = {
        {"the example", short_, 0},
        {"a long file", longParameterFile(), 1.5},
        {"the longest file", parameterFileOf(32767, 30 * 1000 * 1000), 1.5},
    };
    const std::string cli = QUORVANEL_PROGRAM_CLI;
    const std::string result = dir.filePath(QStringLiteral("run.txt")).toStdString();
    for (const Case &c : cases) {
        const QString cliPath = dir.filePath(QStringLiteral("set.dat"));
        const std::string floorPath = dir.filePath(QStringLiteral("floor.dat")).toStdString();
        if (c.content.isEmpty() || !writeFile(cliPath, c.content)
            || !writeFile(QString::fromStdString(floorPath), c.content)) {
            std::fprintf(stderr, "cannot write %s\n", c.what);
            return false;
        }
        const std::vector<std::string> floor = {QUORVANEL_FLOOR_FILE_WORK, floorPath,
                                                dir.filePath(QStringLiteral("floor.bak")).toStdString(),
                                                dir.filePath(QStringLiteral("floor.new")).toStdString()};
        std::vector<Series> times = {{"quorvanel-cli --set", {}}, {"physical floor, a process", {}}};
        std::vector<Series> memory = {{"quorvanel-cli --set", {}}, {"physical floor, a process", {}}};
        const std::vector<Ratio> ratios = {{"quorvanel-cli / physical floor", 0, 1, c.goal}};
        const int rounds = runRounds(
            fewest, most,
            [&](int number) {
                // A value that differs from the last round's, so that every run writes.
                const std::vector<std::string> set = {cli, "--set",
                                                      number % 2 ? "BoreDepth=120" : "BoreDepth=110",
                                                      cliPath.toStdString()};
                for (int k = 0; k < 2; ++k) {
                    const int which = (number + k) % 2;
                    const std::optional<ChildRun> run = runToEnd(which == 0 ? set : floor, result);
                    if (!run)
                        return false;
                    if (number > 0) {
                        times[std::size_t(which)].values.push_back(run->seconds);
                        memory[std::size_t(which)].values.push_back(run->maxRssKiB);
                    }
                }
                return true;
            },
            [&] { return settled(times, ratios); });
        const std::optional<ChildRun> idle = runToEnd({cli, "--version"}, result);
        if (rounds < 0 || !idle)
            return false;
        char what[160];
        std::snprintf(what, sizeof what, "quorvanel-cli --set, a whole process, on %s (%d lines, %.1f MiB)",
                      c.what, int(splitLines(c.content).size()), c.content.size() / 1048576.0);
        report({what, "ms", 1000}, rounds, times, ratios);
        // What the run holds beyond the program itself, against the file's size.
        const double peak = median(memory[0].values);
        const double held = (peak - idle->maxRssKiB) * 1024 / double(c.content.size());
        std::printf("  %-40s %9.2f MiB (%.2f MiB for --version, %.2f MiB the floor's)\n",
                    "peak resident memory", peak / 1024, idle->maxRssKiB / 1024,
                    median(memory[1].values) / 1024);
        if (c.goal > 0) {
            std::printf("  %-40s %7.3f", "memory beyond --version / file", held);
            if (c.content.size() > 10 * 1000 * 1000)
                std::printf("  (goal <= 1.20)%s\n", held <= 1.2 ? "" : "  MISSED");
            else
                std::printf("  (for reference)\n");
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return true;
}

#else

bool measureSetProcess(const QTemporaryDir &, int, int)
{
    return true;
}

#endif

bool isCount(const std::string &text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isdigit(c) != 0;
    });
}

} // namespace

int main(int argc, char *argv[])
{
    int rounds = 31;
    bool checkOnly = false;
    std::vector<std::string> platforms;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--platform" && i + 1 < argc) {
            platforms.push_back(argv[++i]);
        } else if (argument == "--check-tree") {
            checkOnly = true;
        } else if (isCount(argument)) {
            rounds = std::max(1, std::atoi(argument.c_str()));
        } else {
            std::fprintf(stderr, "usage: %s [ROUNDS] [--platform NAME]... [--check-tree]\n", argv[0]);
            return 2;
        }
    }
    if (platforms.empty())
        platforms.push_back("offscreen");
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 2;
    }
    const int most = rounds * 10;
    if (!checkOnly) {
        std::printf("Cores: %u. At least %d rounds, at most %d%s.\n\n", std::thread::hardware_concurrency(),
                    rounds, most, rounds < 31 ? " (fewer than 31: figures only for a look)" : "");
        std::fflush(stdout);
    }
    bool ran = true;
    for (const std::string &platform : platforms) {
        const StartUp startUp = measureStartUp(dir, platform, rounds, most, checkOnly);
        if (startUp == StartUp::Drifted) {
            dir.setAutoRemove(false);
            return 3;
        }
        ran = ran && startUp == StartUp::Measured;
    }
    if (!checkOnly)
        ran = measureFileWork(dir, rounds, most) && measureSetProcess(dir, rounds, most) && ran;
    return ran ? 0 : 1;
}
