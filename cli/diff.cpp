/*
 * Pairs the values of two parameter files by name and reports the pairs that are unequal, as
 * tab-separated text or as one JSON object. printDifferences lists the values of both sides,
 * collects pointers to the unequal pairs and then writes them out. Lines that hold no value are
 * compared separately as raw bytes and end up as a single count. The return value depends on the
 * paired values alone, not on that count or on the layer message.
 */
#include "diff.h"

#include "linetable.h"
#include "moderules.h"
#include "numbertext.h"
#include "parameterfile.h"
#include "printedvalues.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <map>

namespace Quorvanel {

namespace {

// Points into the two lists that printDifferences builds, so those must stay alive and unchanged
// while a Difference is in use.
struct Difference
{
    const PrintedValue *a;
    const PrintedValue *b;
};

QJsonValue lineValue(int line)
{
    return line == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(line);
}

QString lineText(int line)
{
    return line == 0 ? QStringLiteral("-") : QString::number(line);
}

// The lines that nothing reads, as the file holds them: those before the
// layer count line by their number, those after the layer block by their
// place after it.
struct FreeText
{
    std::map<int, QByteArray> head;
    QList<QByteArray> tail;
};

FreeText freeTextOf(const DiffSide &side)
{
    FreeText text;
    const QList<QByteArray> lines = splitLines(side.bytes);
    // Indexes count from 0 here. With the layer count at index 20 and two layers, the block takes
    // indexes 21 to 26 and blockEnd is 27.
    const int countLine = layerCountLine(layoutOf(side.values.Mode));
    const qsizetype blockEnd = countLine + 1 + 3 * qsizetype(layerCount(side.values));
    // The smaller of the two limits keeps a file that ends before the count line from being read
    // past its end.
    for (int n = 0; n < int(std::min(lines.size(), qsizetype(countLine))); ++n) {
        if (n != LayerHeaderLine && n != ParamLineCountLine && !paramAtLine(n, side.values.Mode))
            text.head[n] = lines[n];
    }
    if (lines.size() > blockEnd)
        text.tail = lines.mid(blockEnd);
    return text;
}

int freeTextDifferences(const DiffSide &a, const DiffSide &b)
{
    const FreeText ta = freeTextOf(a);
    const FreeText tb = freeTextOf(b);
    int count = 0;
    // Counts the head lines of a that b lacks or holds differently. The next loop adds just those
    // that a lacks, so no line counts twice. The sets of line numbers can differ, since each
    // side's own Mode decides which lines are free.
    for (const auto &[n, line] : ta.head) {
        const auto other = tb.head.find(n);
        if (other == tb.head.end() || other->second != line)
            ++count;
    }
    for (const auto &[n, line] : tb.head) {
        if (ta.head.find(n) == ta.head.end())
            ++count;
    }
    // Tails pair up by place, and a line past the shorter tail counts as differing: with 3 and 5
    // lines, of which the first two pairs match and the third does not, the count grows by 1 + 2 =
    // 3.
    for (qsizetype i = 0; i < std::max(ta.tail.size(), tb.tail.size()); ++i) {
        if (i >= ta.tail.size() || i >= tb.tail.size() || ta.tail[i] != tb.tail[i])
            ++count;
    }
    return count;
}

} // namespace

int printDifferences(const DiffSide &a, const DiffSide &b, bool json, QTextStream &out)
{
    const std::vector<PrintedValue> va = printedValues(a.values);
    const std::vector<PrintedValue> vb = printedValues(b.values);
    std::vector<Difference> differences;
    // Both lists hold every parameter in one order, then the layers in order,
    // so the layers that both files have pair up by index.
    for (const PrintedValue &x : va) {
        const auto y = std::find_if(vb.begin(), vb.end(),
                                    [&x](const PrintedValue &v) { return v.name == x.name; });
        // The comparison is exact, without a tolerance. A name that b does not have is passed
        // over.
        if (y != vb.end() && y->value != x.value)
            differences.push_back({&x, &*y});
    }
    const int layersA = layerCount(a.values);
    const int layersB = layerCount(b.values);
    const int freeText = freeTextDifferences(a, b);

    if (json) {
        QJsonArray values;
        for (const Difference &d : differences) {
            values.append(QJsonObject{
                {QStringLiteral("name"), d.a->name},
                {QStringLiteral("unit"), d.a->unit},
                {QStringLiteral("units"), QJsonArray{d.a->unit, d.b->unit}},
                {QStringLiteral("values"), QJsonArray{d.a->value, d.b->value}},
                {QStringLiteral("lines"), QJsonArray{lineValue(d.a->line), lineValue(d.b->line)}},
            });
        }
        const QJsonObject root{
            {QStringLiteral("files"), QJsonArray{a.path, b.path}},
            {QStringLiteral("differences"), values},
            {QStringLiteral("layers"), QJsonArray{layersA, layersB}},
            {QStringLiteral("freeTextLinesDiffering"), freeText},
        };
        out << QJsonDocument(root).toJson(QJsonDocument::Indented);
    } else {
        for (const Difference &d : differences) {
            // The unit of a parameter depends on the Mode of its file, so both units are shown
            // when they are not the same.
            const QString unit = d.a->unit == d.b->unit ? d.a->unit : d.a->unit + QLatin1String(" | ") + d.b->unit;
            out << d.a->name << '\t' << unit << '\t' << generalText(d.a->value) << '\t'
                << generalText(d.b->value) << '\t' << lineText(d.a->line) << '\t'
                << lineText(d.b->line) << '\n';
        }
        if (layersA != layersB) {
            const QString &more = layersA > layersB ? a.path : b.path;
            // With 2 and 5 layers the message names layers 3 to 5. The path is filled in last, so
            // a percent sign in it is not taken for a place marker.
            const int from = std::min(layersA, layersB) + 1;
            const int to = std::max(layersA, layersB);
            out << (from == to ? QStringLiteral("Layer %1 is only in %3.").arg(from)
                               : QStringLiteral("Layers %1 to %2 are only in %3.").arg(from).arg(to))
                       .arg(QDir::toNativeSeparators(more))
                << '\n';
        }
        if (freeText > 0)
            out << QStringLiteral("%1 line%2 of free text differ%3 (not compared as values).")
                       .arg(freeText)
                       .arg(freeText == 1 ? "" : "s")
                       .arg(freeText == 1 ? "s" : "")
                << '\n';
    }
    return differences.empty() ? 0 : 1;
}

} // namespace Quorvanel
