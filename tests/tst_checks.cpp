/*
 * Checks the consistency rules and derived values by loading parameter files, changing a few
 * values in memory and comparing what the library returns with tables of expected results. A row
 * names a file and its edits; readFile() parses the file, edited() applies the edits, and the set
 * goes to checkValues() or deriveValues() with the kind taken from its Mode. The list of values a
 * shortened file lacks travels beside the set, because a lacking value and a real 0 look alike in
 * it. No state is shared between tests, since each row reads its file afresh.
 */
#include "derived.h"
#include "fieldtable.h"
#include "notes.h"
#include "parameterfile.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Quorvanel;

// The consistency notes and derived values on real files: each rule fires on
// the values that break it, names the right fields and values, and stays
// silent on a value just inside its limit and on every realistic file.
class TestChecks : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in declaration order and pairs a test with its table by name:
    // rules() gets its rows from rules_data(). Renaming one without the other leaves the test
    // without data for its QFETCH calls.
    void rulesKeepTheirIds();
    void rules_data();
    void rules();
    void realisticFilesFireNothing_data();
    void realisticFilesFireNothing();
    void derivedValues_data();
    void derivedValues();
    void siEquivalents();
};

namespace {

// Both macros must expand to string literals, since they are joined to "/" at compile time inside
// QStringLiteral. The prefix of the name alone picks the directory, so an example must not start
// with "realistic-".
QString examplePath(const QString &name)
{
    if (name.startsWith(QLatin1String("realistic-")))
        return QStringLiteral(QUORVANEL_TEST_DATA "/") + name;
    return QStringLiteral(QUORVANEL_EXAMPLES "/") + name;
}

// "NAME:N" is the first N lines of NAME, a file cut short; `missing` gets
// the values whose lines it lacks.
ParameterSet readFile(const QString &name, QList<Param> *missing = nullptr)
{
    // Only the part before the colon is a file name: "specified-2layers.dat:20" opens
    // specified-2layers.dat.
    QFile file(examplePath(name.section(QLatin1Char(':'), 0, 0)));
    // qFatal ends the whole run, so an absent file can't pass for a set of default values that
    // happens to give no notes.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot open %s", qPrintable(file.fileName()));
    QByteArray bytes = file.readAll();
    if (name.contains(QLatin1Char(':'))) {
        // Splitting drops the line ends, so join puts them back between the lines and the last
        // '\n' closes the final one. With N = 2, "a\nb\nc\n" becomes "a\nb\n", which ends on a
        // complete line.
        const QList<QByteArray> lines = bytes.split('\n');
        bytes = lines.mid(0, name.section(QLatin1Char(':'), 1).toInt()).join('\n') + '\n';
    }
    ParameterSet set;
    QByteArray backup;
    const int lineCount = readParameters(bytes, set, backup, file.fileName());
    // Must follow readParameters(): which values are lacking depends both on the number of lines
    // read and on the Mode just parsed from them.
    if (missing)
        *missing = missingParams(lineCount, set.Mode);
    return set;
}

// NAME=VALUE as the command line names them; BoreSpace sets the volume that
// gives that spacing.
ParameterSet edited(const QString &file, const QStringList &edits, QList<Param> *missing = nullptr)
{
    // `missing` describes the file before the edits. A value the file lacks stays listed as
    // missing even when an edit then sets it, and editing Mode does not recompute the list.
    ParameterSet set = readFile(file, missing);
    for (const QString &edit : edits) {
        // The text before '=' is the name and the text after it the value, so "LayerThick.4=85"
        // gives "LayerThick.4" and 85.
        const QString name = edit.section(QLatin1Char('='), 0, 0);
        const double value = edit.section(QLatin1Char('='), 1).toDouble();
        if (name == QLatin1String("BoreSpace")) {
            // Spacing is not set directly but follows from volume, borehole count and depth. Edits
            // apply in list order, so one that changes NumBore or BoreDepth has to come before
            // BoreSpace; placed after it, the volume would no longer give the requested spacing.
            set.StorageVolume = storageVolumeFor(value, set.NumBore, set.BoreDepth);
        } else if (const ParamInfo *info = paramByName(name)) {
            // Plain parameters are tried first, then layer arrays under the part before the dot.
            // Layers count from 1 in an edit and from 0 in the array, so "LayerThick.2" writes
            // element 1. The number has to lie within the array.
            setValue(set, info->param, value);
        } else if (const LayerArray *array = layerArrayByName(name.section(QLatin1Char('.'), 0, 0))) {
            (set.*array->values)[std::size_t(name.section(QLatin1Char('.'), 1).toInt() - 1)] = value;
        } else {
            // A misspelt name stops the run; otherwise the row would test the unedited file, and a
            // row that expects no note would pass for the wrong reason.
            qFatal("no parameter %s", qPrintable(name));
        }
    }
    return set;
}

// Gives fields in the same text form the tables use, such as "LayerThick.2". The order is kept, so
// comparing the lists also checks the order in which a note names its fields.
QStringList names(const std::vector<NoteField> &fields)
{
    QStringList list;
    for (const NoteField &field : fields)
        list.append(fieldName(field));
    return list;
}

const char *const Examples[] = {
    "specified-2layers.dat", "specified-fileres.dat", "detailed-utube-3layers.dat",
    "detailed-concentric-4layers.dat", "detailed-utube-1layer.dat",
};

} // namespace

void TestChecks::rulesKeepTheirIds()
{
    // Scripts filter on these ids and kinds: they must not change.
    const std::pair<const char *, NoteKind> expected[] = {
        {"pipe-wall", NoteKind::Impossible},
        {"pipe-outside-borehole", NoteKind::Impossible},
        {"legs-overlap", NoteKind::Impossible},
        {"concentric-order", NoteKind::Impossible},
        {"header-below-storage", NoteKind::Impossible},
        {"spacing-below-diameter", NoteKind::Impossible},
        {"series-not-divisor", NoteKind::Unusual},
        {"utube-count-whole", NoteKind::Unusual},
        {"layers-short", NoteKind::Unusual},
        {"layer-empty", NoteKind::Unusual},
        {"preheat-order", NoteKind::Unusual},
        {"insulation-empty", NoteKind::Unusual},
        {"fluid-empty", NoteKind::Unusual},
        {"looks-like-watts", NoteKind::Unusual},
        {"ground-out-of-range", NoteKind::Unusual},
        {"temperature-order", NoteKind::Unusual},
    };
    // The leading :: is needed because inside this class plain rules() means the test slot; the
    // using directive lets the qualified name reach the library's function. Comparing the counts
    // catches a rule that was added to the library but not to this table, which the loop below
    // would not notice.
    QCOMPARE(int(::rules().size()), int(std::size(expected)));
    for (const auto &[id, kind] : expected) {
        // QVERIFY2 returns from the test when it fails, so the pointer check has to stay ahead of
        // the lines that dereference it.
        const Rule *rule = ruleById(QLatin1String(id));
        QVERIFY2(rule, id);
        QCOMPARE(rule->kind, kind);
        QVERIFY2(!rule->reads.empty(), id);
    }
}

// Most rules get a passing row next to a firing one, which pins both the limit and whether
// equality counts. The values after each newRow must follow the column order below, and rules()
// fetches them by these column names.
void TestChecks::rules_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("rule");           // empty: no note at all
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("message");    // parts the message holds

    // The rows rely on values inside these files. S has 48 boreholes of 100 m and layers of 20 and
    // 80 m, F has 100 boreholes, and C has 150 m boreholes with layers of 10, 25, 40 and 75 m.
    // Changing an example file can therefore break rows here.
    const QString S = "specified-2layers.dat";
    const QString F = "specified-fileres.dat";
    const QString U = "detailed-utube-3layers.dat"; // two U-tubes, legs 0.016 m on 0.0255 m, bore 0.0575 m
    const QString U1 = "detailed-utube-1layer.dat";
    const QString C = "detailed-concentric-4layers.dat";
    using L = QStringList;

    // Equality is the limit: 0.0159 m inside 0.016 m passes, while an inner radius of 0.016 m
    // leaves no wall and fires in the next row.
    QTest::newRow("pipe-wall passes") << U << L{"InRadUTube=0.0159"} << "" << L{} << L{};
    QTest::newRow("pipe-wall U-tube") << U << L{"InRadUTube=0.016"} << "pipe-wall"
        << L{"InRadUTube", "OutRadUTube"}
        << L{"Inner Radius of U-Tube Pipe (0.016 m) is not less than Outer Radius of U-Tube Pipe (0.016 m)"};
    QTest::newRow("pipe-wall inner pipe") << C << L{"InRadInPipe=0.021"} << "pipe-wall"
        << L{"InRadInPipe", "OutRadInPipe"}
        << L{"Inner Radius of Inner Pipe (0.021 m)", "Outer Radius of Inner Pipe (0.02 m)"};
    // S gives the borehole resistance directly, so an absurd U-tube radius is a value this kind
    // doesn't use and must not cause a note.
    QTest::newRow("pipe-wall unused by the kind") << S << L{"InRadUTube=0.5"} << "" << L{} << L{};

    // The outer edge of a leg lies at 0.0415 + 0.016 = 0.0575 m, exactly the borehole radius.
    // Touching is allowed, so the comparison must not fire at equality.
    QTest::newRow("pipe-outside-borehole touches") << U << L{"CenCenHfDis=0.0415"} << "" << L{} << L{};
    // 0.045 + 0.016 = 0.061 m goes past the 0.0575 m radius; the largest distance that fits is
    // 0.0575 - 0.016 = 0.0415 m.
    QTest::newRow("pipe-outside-borehole") << U << L{"CenCenHfDis=0.045"} << "pipe-outside-borehole"
        << L{"CenCenHfDis", "OutRadUTube", "BoreRad"}
        << L{"reaches 0.061 m", "Borehole Radius (0.0575 m)", "at most 0.0415 m"};
    QTest::newRow("pipe-outside-borehole unused by the kind") << C << L{"CenCenHfDis=1"} << "" << L{} << L{};

    QTest::newRow("legs-overlap passes") << U << L{"CenCenHfDis=0.0227"} << "" << L{} << L{};
    // Four legs spaced evenly on a circle are 0.022 * sqrt(2) = 0.03111 m apart, less than the
    // 0.032 m pipe diameter. They first fit at 0.032 / sqrt(2) = 0.02263 m, which is why 0.0227
    // passes in the row above.
    QTest::newRow("legs-overlap two U-tubes") << U << L{"CenCenHfDis=0.022"} << "legs-overlap"
        << L{"CenCenHfDis", "OutRadUTube", "Mode"}
        << L{"The 4 legs of 2 U-tubes", "(0.022 m) stand 0.03111 m apart", "(0.016 m)",
             "at least 0.02263 m"};
    // Two legs face each other across the centre, so they stand 2 * 0.015 = 0.03 m apart rather
    // than sqrt(2) times the distance. Mode is among the fields because it sets the number of
    // legs.
    QTest::newRow("legs-overlap one U-tube") << U1 << L{"CenCenHfDis=0.015"} << "legs-overlap"
        << L{"CenCenHfDis", "OutRadUTube", "Mode"} << L{"The 2 legs of 1 U-tube on", "0.03 m apart"};

    QTest::newRow("concentric-order passes") << C << L{"InRadOutPipe=0.074"} << "" << L{} << L{};
    QTest::newRow("concentric-order outer pipe") << C << L{"InRadOutPipe=0.08"} << "concentric-order"
        << L{"InRadOutPipe", "BoreRad"}
        << L{"Inner Radius of Outer Pipe (0.08 m) is not less than Borehole Radius (0.075 m)"};
    // Here the two radii are equal at 0.04 m, which leaves no annulus, so equality fires.
    QTest::newRow("concentric-order inner pipe") << C << L{"OutRadInPipe=0.04"} << "concentric-order"
        << L{"OutRadInPipe", "InRadOutPipe"}
        << L{"Outer Radius of Inner Pipe (0.04 m) is not less than Inner Radius of Outer Pipe (0.04 m)"};

    QTest::newRow("header-below-storage passes") << S << L{"HeaderDepth=99.9"} << "" << L{} << L{};
    QTest::newRow("header-below-storage") << S << L{"HeaderDepth=100"} << "header-below-storage"
        << L{"HeaderDepth", "BoreDepth"} << L{"Header Depth (100 m)", "Borehole Depth (100 m)"};

    QTest::newRow("spacing-below-diameter passes") << U1 << L{"BoreSpace=0.111"} << "" << L{} << L{};
    // The limit is twice the borehole radius, 2 * 0.055 = 0.11 m, and reaching it already fires.
    // The edit is turned into a volume, so the rule has to recover 0.11 m from that volume.
    QTest::newRow("spacing-below-diameter") << U1 << L{"BoreSpace=0.11"} << "spacing-below-diameter"
        << L{"BoreSpace", "BoreRad"}
        << L{"Borehole Spacing (0.11 m)", "Borehole Radius (0.055 m) = 0.11 m"};

    QTest::newRow("series-not-divisor passes") << F << L{} << "" << L{} << L{};
    // 100 / 6 leaves a remainder, so the strings can't all be equal; the suggested 5 gives 20 full
    // strings.
    QTest::newRow("series-not-divisor") << F << L{"NumBoreSeries=6"} << "series-not-divisor"
        << L{"NumBoreSeries", "NumBore"}
        << L{"100 boreholes (Number of Boreholes)", "strings of 6", "such as 5"};

    QTest::newRow("utube-count-whole passes") << U << L{"Mode=-1"} << "" << L{} << L{};
    // For a U-tube file the count is Mode with its sign turned, so -1.5 reads as 1.5 U-tubes.
    QTest::newRow("utube-count-whole") << U << L{"Mode=-1.5"} << "utube-count-whole" << L{"Mode"}
        << L{"Number of U-Tubes per Bore is 1.5", "Enter 1 or 2."};
    QTest::newRow("utube-count-whole unused by the kind") << F << L{"Mode=-12.5"} << "" << L{} << L{};

    QTest::newRow("layers-short passes at the depth") << S << L{} << "" << L{} << L{};
    // The layers cover 20 + 80 = 100 m of 100.5 m. The note proposes to thicken the last layer by
    // the missing 0.5 m, hence 80.5 m.
    QTest::newRow("layers-short") << S << L{"BoreDepth=100.5"} << "layers-short"
        << L{"LayerThick.2", "BoreDepth"}
        << L{"add up to 100 m", "Borehole Depth (100.5 m)", "0.5 m thicker",
             "setting Thickness of Layer 2 to 80.5 m"};

    QTest::newRow("layer-empty heat capacity") << C << L{"LayerHtCap.2=0"} << "layer-empty"
        << L{"LayerHtCap.2"} << L{"Heat Capacity of Layer 2 is 0 kJ/m3 K"};
    // The second edit keeps the total at the borehole depth: 0 + 25 + 40 + 85 = 150 m. Without it
    // the layers would be 10 m short and layers-short would fire as well, while a row allows only
    // one note.
    QTest::newRow("layer-empty thickness") << C << L{"LayerThick.1=0", "LayerThick.4=85"} << "layer-empty"
        << L{"LayerThick.1"} << L{"Thickness of Layer 1 is 0 m", "Number of Ground Layers"};

    // Equal temperatures are in order; only a minimum above the maximum of 60 C fires. The
    // temperature-order rows treat equality the same way.
    QTest::newRow("preheat-order passes") << S << L{"MinPreTemp=60"} << "" << L{} << L{};
    QTest::newRow("preheat-order") << S << L{"MinPreTemp=60.5"} << "preheat-order"
        << L{"MinPreTemp", "MaxPreTemp"}
        << L{"Minimum Preheat Temperature (60.5 C) is above Maximum Preheat Temperature (60 C)"};

    // With insulation switched off by InsulInd=0, a thickness of 0 is no contradiction. The next
    // two rows keep it on, so a zero there does matter.
    QTest::newRow("insulation-empty passes without insulation") << S << L{"InsulInd=0", "InsThick=0"}
        << "" << L{} << L{};
    QTest::newRow("insulation-empty thickness") << S << L{"InsThick=0"} << "insulation-empty"
        << L{"InsThick", "InsulInd"}
        << L{"\"On Upper Side of Storage Volume\"", "but Insulation Thickness is 0 m", "\"No Insulation\""};
    QTest::newRow("insulation-empty conductivity") << F << L{"InsThermCond=0"} << "insulation-empty"
        << L{"InsThermCond", "InsulInd"}
        << L{"\"On Top of Storage Volume\"", "Insulation Thermal Conductivity is 0 kJ/hr m K"};

    QTest::newRow("fluid-empty passes") << S << L{"FluidDens=1"} << "" << L{} << L{};
    QTest::newRow("fluid-empty density") << S << L{"FluidDens=0"} << "fluid-empty" << L{"FluidDens"}
        << L{"Fluid Density is 0 kg/m3, so"};
    QTest::newRow("fluid-empty specific heat") << U << L{"FluidCp=0"} << "fluid-empty" << L{"FluidCp"}
        << L{"Fluid Specific Heat is 0 kJ/kg K"};

    // A conductivity in kJ/hr m K divided by 3.6 is in W/(m·K), so 1.8 is a possible 0.5 W/(m·K)
    // and must stay silent.
    QTest::newRow("looks-like-watts passes at 0.5 W") << S << L{"StorThermCond=1.8"} << "" << L{} << L{};
    // 1.5 would be only 0.42 W/(m·K) if taken in the file's unit, but is a common figure in
    // W/(m·K). The note gives the converted value, 1.5 * 3.6 = 5.4 kJ/hr m K.
    QTest::newRow("looks-like-watts storage") << S << L{"StorThermCond=1.5"} << "looks-like-watts"
        << L{"StorThermCond"}
        << L{"1.5 looks like W/(m\u00b7K); in this file's unit that is 5.4 kJ/hr m K"};
    QTest::newRow("looks-like-watts fill") << U << L{"FillThermCond=1.2"} << "looks-like-watts"
        << L{"FillThermCond"}
        << L{"Fill Thermal Conductivity: 1.2 looks like W/(m\u00b7K); in this file's unit that is 4.32 kJ/hr m K"};
    QTest::newRow("looks-like-watts layer") << C << L{"LayerThermCond.3=0.9"} << "looks-like-watts"
        << L{"LayerThermCond.3"} << L{"Thermal Conductivity of Layer 3: 0.9", "3.24 kJ/hr m K"};
    QTest::newRow("looks-like-watts fill unused by the kind") << S << L{"FillThermCond=1.5"}
        << "" << L{} << L{};

    // The limits themselves are inside the range: 28.8 kJ/hr m K is the upper one for
    // conductivity, and 4200 and 500 kJ/m3 K are the two ends for heat capacity.
    QTest::newRow("ground-out-of-range passes at the limits") << S
        << L{"StorThermCond=28.8", "StorHtCap=4200", "LayerHtCap.1=500"} << "" << L{} << L{};
    QTest::newRow("ground-out-of-range heat capacity") << S << L{"StorHtCap=9000"} << "ground-out-of-range"
        << L{"StorHtCap"}
        << L{"Storage Heat Capacity (9000 kJ/m3 K, 9 MJ/(m\u00b3\u00b7K)) is outside 500 to 4200 kJ/m3 K"};
    QTest::newRow("ground-out-of-range conductivity") << S << L{"StorThermCond=30"} << "ground-out-of-range"
        << L{"StorThermCond"} << L{"(30 kJ/hr m K, 8.333 W/(m\u00b7K))", "0.72 to 28.8 kJ/hr m K"};
    // Below 0.72 kJ/hr m K the range rule has to be the only one to speak. If looks-like-watts
    // fired on 0.1 too, the row would fail with two notes.
    QTest::newRow("ground-out-of-range low conductivity") << S << L{"StorThermCond=0.1"}
        << "ground-out-of-range" << L{"StorThermCond"} << L{"(0.1 kJ/hr m K"};
    QTest::newRow("ground-out-of-range layer") << U << L{"LayerHtCap.1=400"} << "ground-out-of-range"
        << L{"LayerHtCap.1"} << L{"Heat Capacity of Layer 1 (400 kJ/m3 K"};

    QTest::newRow("temperature-order passes") << S << L{"InletFluidTemp=90"} << "" << L{} << L{};
    QTest::newRow("temperature-order inlet") << S << L{"InletFluidTemp=95"} << "temperature-order"
        << L{"InletFluidTemp", "MaxStorTemp"}
        << L{"Inlet Fluid Temperature (95 C) is above Maximum Storage Temperature (90 C)"};
    QTest::newRow("temperature-order initial") << U << L{"InitSurfTemp=81"} << "temperature-order"
        << L{"InitSurfTemp", "MaxStorTemp"} << L{"Initial Surface Temperature (81 C)", "(80 C)"};

    // A file cut short: the values it lacks read as 0 and give no note, and
    // neither does a rule that reads one of them with values the file has.
    QTest::newRow("one line") << S + ":1" << L{} << "" << L{} << L{};
    // 48 boreholes don't divide into strings of 5, and those values are present, so that note must
    // appear. The inlet of 95 C is above the complete file's 80 C limit, yet temperature-order has
    // to stay silent because it reads a value the shortened file lacks.
    QTest::newRow("ends before the fluid") << U + ":39" << L{"NumBoreSeries=5", "InletFluidTemp=95"}
        << "series-not-divisor" << L{"NumBoreSeries", "NumBore"} << L{"48 boreholes"};
}

void TestChecks::rules()
{
    QFETCH(QString, file);
    QFETCH(QStringList, edits);
    QFETCH(QString, rule);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, message);

    QList<Param> missing;
    const ParameterSet set = edited(file, edits, &missing);
    // The kind comes from Mode after the edits, so a row that edits Mode is checked under the kind
    // the new value selects.
    const std::vector<Note> notes = checkValues(set, kindOf(set.Mode), missing);
    QStringList fired;
    for (const Note &note : notes)
        fired.append(QLatin1String(note.rule) + QLatin1String(": ") + note.message);
    // An empty rule means that no rule at all may fire, not just the one in the row's name. The
    // collected messages are printed on failure to show which did.
    if (rule.isEmpty()) {
        QVERIFY2(notes.empty(), qPrintable(fired.join('\n')));
        return;
    }
    // Exactly one note is allowed, so an edit must not upset a second rule. This check also guards
    // notes.front() below, which needs a list that isn't empty.
    QVERIFY2(notes.size() == 1, qPrintable(fired.join('\n')));
    const Note &note = notes.front();
    QCOMPARE(QLatin1String(note.rule), rule);
    QCOMPARE(note.kind, ruleById(rule)->kind);
    // Compares names and order, so swapping two fields in a rule breaks its rows.
    QCOMPARE(names(note.fields), fields);
    // A rule names only fields it reads.
    const std::vector<FieldKey> &reads = ruleById(rule)->reads;
    for (const NoteField &field : note.fields)
        QVERIFY2(std::find(reads.begin(), reads.end(), field.key) != reads.end(), qPrintable(fieldName(field)));
    // Only parts of the message are compared, so the wording around them can change while the
    // names, numbers and units are held.
    for (const QString &part : message)
        QVERIFY2(note.message.contains(part), qPrintable(note.message + "\nlacks: " + part));
}

void TestChecks::realisticFilesFireNothing_data()
{
    QTest::addColumn<QString>("file");
    for (const char *example : Examples)
        QTest::newRow(example) << example;
    const QStringList realistic = QDir(QStringLiteral(QUORVANEL_TEST_DATA))
                                      .entryList({QStringLiteral("realistic-*.dat")}, QDir::Files);
    // Guards against an empty or partial search: with a wrong directory the loop would add no rows
    // and the test would still pass. Adding a realistic file means raising this number.
    QCOMPARE(realistic.size(), 4);
    for (const QString &name : realistic)
        QTest::newRow(qPrintable(name)) << name;
}

void TestChecks::realisticFilesFireNothing()
{
    QFETCH(QString, file);
    // Every row must give an empty list of notes, so a rule made too strict shows up here even if
    // its own rows in rules_data() still pass.
    const ParameterSet set = readFile(file);
    QStringList fired;
    for (const Note &note : checkValues(set, kindOf(set.Mode)))
        fired.append(QLatin1String(note.rule) + QLatin1String(": ") + note.message);
    QVERIFY2(fired.isEmpty(), qPrintable(fired.join('\n')));
}

// Expected means are weighted by layer thickness: (6.5 * 15 + 8.1 * 35 + 10.8 * 50) / 100 = 9.21.
// The heat capacity sums contain only integers, so they are divided by 100.0, 150.0 or 50.0;
// integer division would cut 232250 / 100 = 2322.5 to 2322.
void TestChecks::derivedValues_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<double>>("values");

    // The order matters, as derivedValues() compares the whole list. For 50000 m3 and 48 boreholes
    // of 100 m, the radius is sqrt(50000 / (pi * 100)) = 12.61566 m and the total length is 4800
    // m. Raising depth and volume together to 110 m and 55000 m3 keeps the area, and so the radius
    // and spacing.
    const QStringList all{"BoreSpacing", "StorageRadius", "StorageHeight", "TotalBoreLength",
                          "FluidVolume", "MeanGroundThermCond", "MeanGroundHtCap"};
    // Files that give a resistance instead of pipes have no fluid volume to derive, so the entry
    // must be absent rather than 0.
    QStringList noPipes = all;
    noPipes.removeAll("FluidVolume");
    // 48 boreholes of 100 m in 50000 m3; layers of 15, 35 and 50 m; two
    // U-tubes of 0.0131 m inner radius.
    QTest::newRow("two U-tubes") << "detailed-utube-3layers.dat" << QStringList{} << all
        << QList<double>{3.468409, 12.61566, 100, 4800, 4 * M_PI * 0.0131 * 0.0131 * 100 * 48,
                         (6.5 * 15 + 8.1 * 35 + 10.8 * 50) / 100, (1900 * 15 + 2250 * 35 + 2500 * 50) / 100.0};
    // Fluid inside the inner pipe and in the annulus of 36 boreholes of 150 m.
    QTest::newRow("concentric") << "detailed-concentric-4layers.dat" << QStringList{} << all
        << QList<double>{3.039562, 9.574615, 150, 5400,
                         M_PI * (0.017 * 0.017 + 0.04 * 0.04 - 0.02 * 0.02) * 150 * 36,
                         (5.8 * 10 + 7.9 * 25 + 9.4 * 40 + 11.2 * 75) / 150,
                         (1800 * 10 + 2100 * 25 + 2300 * 40 + 2600 * 75) / 150.0};
    // Only the 50 m that the boreholes reach count, 20 of layer 1 and 30 of layer 2.
    QTest::newRow("layers deeper than the boreholes") << "specified-2layers.dat"
        << QStringList{"BoreDepth=50"} << noPipes
        << QList<double>{4.905071, 17.84124, 50, 2400, (7.2 * 20 + 9.0 * 30) / 50,
                         (2000 * 20 + 2400 * 30) / 50.0};
    // Below the layers nothing is known: the mean is over the 100 m they cover.
    QTest::newRow("layers short of the depth") << "specified-2layers.dat"
        << QStringList{"BoreDepth=110", "StorageVolume=55000"} << noPipes
        << QList<double>{3.468409, 12.61566, 110, 5280, (7.2 * 20 + 9.0 * 80) / 100,
                         (2000 * 20 + 2400 * 80) / 100.0};
    // Only the depth is read; the number of boreholes is not.
    QTest::newRow("ends before NumBore") << "specified-2layers.dat:20" << QStringList{}
        << QStringList{"StorageHeight"} << QList<double>{100};
}

void TestChecks::derivedValues()
{
    QFETCH(QString, file);
    QFETCH(QStringList, edits);
    // This local variable hides the names() helper for the rest of the function.
    QFETCH(QStringList, names);
    QFETCH(QList<double>, values);

    QList<Param> missing;
    const ParameterSet set = edited(file, edits, &missing);
    const Derived derived = deriveValues(set, kindOf(set.Mode), missing);
    QStringList got;
    for (const DerivedValue &value : derived.values)
        got.append(QLatin1String(value.name));
    // Has to come before the loop: it proves that there are as many derived values as names, which
    // makes the index below valid. Each row must also supply one number per name.
    QCOMPARE(got, names);
    for (int i = 0; i < names.size(); ++i) {
        const double value = derived.values[std::size_t(i)].value;
        // The tolerance is relative, because the table's decimals are rounded to about seven
        // digits: 3.468409 may be off by about 0.000007, and 4800 by about 0.01. An expected 0
        // would have to match exactly.
        QVERIFY2(std::fabs(value - values[i]) <= 2e-6 * std::fabs(values[i]),
                 qPrintable(QStringLiteral("%1 is %2, not %3").arg(names[i]).arg(value, 0, 'g', 10).arg(values[i], 0, 'g', 10)));
    }
}

void TestChecks::siEquivalents()
{
    // Every kJ-based field of the kind, and nothing else: the resistance
    // only where Mode is one.
    const ParameterSet resistance = readFile("specified-2layers.dat");
    // Conductivities divide by 3.6 (7.2 gives 2) and heat capacities by 1000 (2000 gives 2).
    // Resistance is the inverse of a conductivity, so it multiplies: 0.54 m·K/W is 0.15 hr m K/kJ.
    // QString::number keeps six significant digits, which hides rounding noise in the quotients.
    QStringList names;
    for (const FieldSi &si : deriveValues(resistance, ModeKind::Resistance).si)
        names.append(fieldName(si.field) + QLatin1Char('=') + QString::number(si.si.value) + QLatin1Char(' ')
                     + QString::fromUtf8(si.si.unit));
    QCOMPARE(names, (QStringList{"StorThermCond=2.4 W/(m\u00b7K)", "StorHtCap=2.2 MJ/(m\u00b3\u00b7K)",
                                 "Mode=0.54 m\u00b7K/W", "InsThermCond=0.04 W/(m\u00b7K)",
                                 "LayerThermCond.1=2 W/(m\u00b7K)", "LayerHtCap.1=2 MJ/(m\u00b3\u00b7K)",
                                 "LayerThermCond.2=2.5 W/(m\u00b7K)", "LayerHtCap.2=2.4 MJ/(m\u00b3\u00b7K)"}));

    const ParameterSet tubes = readFile("detailed-utube-3layers.dat");
    names.clear();
    for (const FieldSi &si : deriveValues(tubes, ModeKind::UTube).si) {
        // A negative layerArray() marks a field that belongs to no layer. Layer fields are left
        // out here because the resistance case above already lists them with their values.
        if (si.field.key.layerArray() < 0)
            names.append(fieldName(si.field));
    }
    QCOMPARE(names, (QStringList{"StorThermCond", "StorHtCap", "FillThermCond", "PipeThermCond",
                                 "GapThermCond", "InsThermCond"}));
    // For U-tubes Mode is a count, so -2 has no unit to convert.
    QVERIFY(!siEquivalent(Param::Mode, -2, ModeKind::UTube));
    // A field the kind doesn't use gives no equivalent, even though the same field has one for
    // U-tubes.
    QVERIFY(!siEquivalent(Param::FillThermCond, 5.4, ModeKind::Resistance));
    // 3.6 kJ/hr is 1 W, so the first layer's conductivity of 3.6 must come out as 1. The result is
    // dereferenced directly, so it must hold a value.
    QCOMPARE(siEquivalent(FieldKey::layer(0), 3.6, ModeKind::Concentric)->value, 1.0);
}

// Generates main(), which runs the slots. The class with Q_OBJECT is defined in this .cpp, so the
// generated .moc has to be included after it; without it the class's meta-object would be
// undefined at link time.
QTEST_MAIN(TestChecks)
#include "tst_checks.moc"
