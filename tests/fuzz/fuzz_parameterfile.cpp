// Any bytes as a parameter file. Reading either succeeds or stops with one of
// its run-time errors. What was read survives write-back: reading the written
// file gives every value as its line was written, and writing that again gives
// the same bytes.

#include "numbertext.h"
#include "parameterfile.h"
#include "parameterset.h"
#include "runtimeerror.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

using namespace Quorvanel;

namespace {

// What reading bytes can stop with. Files that cannot be opened or written do
// not come up here. A negative layer count stops with 9.
constexpr int ReadingErrors[] = {
    RuntimeError::Overflow,
    RuntimeError::SubscriptOutOfRange,
    RuntimeError::TypeMismatch,
    RuntimeError::InputPastEndOfFile,
};

const QString Path = QStringLiteral("fuzz.dat");

[[noreturn]] void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "%s\n%s\n", what, qPrintable(detail));
    std::abort();
}

QByteArray joinLines(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

bool same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The value that reading takes from the line write-back makes of `value`.
double asWritten(double value)
{
    return parseReal(valueField(valueLineText(value)));
}

// Every field of `reread` holds the value of the same field of `read` as written.
void compareAsWritten(const ParameterSet &read, const ParameterSet &reread)
{
    for (int i = 0; i < ParamCount; ++i) {
        const Param param = Param(i);
        const double expected = asWritten(valueOf(read, param));
        if (!same(valueOf(reread, param), expected)) {
            fail("a value changed in write-back",
                 QStringLiteral("%1: read %2, written %3, read again %4")
                     .arg(QLatin1String(paramInfo(param).name), generalText(valueOf(read, param)),
                          generalText(expected), generalText(valueOf(reread, param))));
        }
    }
    const std::vector<double> ParameterSet::*layers[] = {
        &ParameterSet::LayerThermCond, &ParameterSet::LayerHtCap, &ParameterSet::LayerThick};
    for (const auto layer : layers) {
        const std::vector<double> &before = read.*layer;
        const std::vector<double> &after = reread.*layer;
        if (before.size() != after.size())
            fail("the number of layers changed in write-back");
        for (std::size_t k = 0; k < before.size(); ++k) {
            if (!same(after[k], asWritten(before[k])))
                fail("a layer value changed in write-back", generalText(before[k]));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray lineCopy = joinLines(splitLines(content));

    ParameterSet read;
    QByteArray backup;
    try {
        readParameters(content, read, backup, Path);
    } catch (const RuntimeError &error) {
        if (std::find(std::begin(ReadingErrors), std::end(ReadingErrors), error.number())
            == std::end(ReadingErrors))
            fail("reading stopped with an error it cannot give", error.message());
        if (!lineCopy.startsWith(backup))
            fail("the backup of a failed reading is not the lines copied so far");
        return 0;
    }
    if (backup != lineCopy)
        fail("the backup is not a line-by-line copy");

    QByteArray written;
    ParameterSet reread;
    QByteArray copy;
    try {
        written = writeBackBytes(backup, read, Path);
        readParameters(written, reread, copy, Path);
    } catch (const RuntimeError &error) {
        fail("write-back or reading it again failed", error.message());
    }
    if (splitLines(written).size() != splitLines(backup).size())
        fail("write-back changed the number of lines");
    compareAsWritten(read, reread);

    try {
        if (writeBackBytes(copy, reread, Path) != written)
            fail("a second write-back gave other bytes");
    } catch (const RuntimeError &error) {
        fail("the second write-back failed", error.message());
    }
    return 0;
}
