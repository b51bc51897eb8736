#include "fieldhelp.h"

#include "binding.h"
#include "linetable.h"
#include "moderules.h"
#include "numbertext.h"

#include <QStringList>

namespace {

// Rules under which a control stands for a parameter of the file.
bool carriesValue(Rule rule)
{
    switch (rule) {
    case Rule::Caption:
    case Rule::Picture:
    case Rule::Show:
    case Rule::Hide:
    case Rule::KindBlock:
        return false;
    default:
        return true;
    }
}

template <typename Visit>
void forEachBinding(double mode, Visit visit)
{
    const BindingSpan common = commonBindings();
    for (const Binding *step = common.begin; step != common.end; ++step) {
        if (step->rule != Rule::KindBlock) {
            visit(*step);
            continue;
        }
        for (const BindingSpan &part : kindBindings(kindOf(mode)).parts) {
            for (const Binding *inner = part.begin; inner != part.end; ++inner)
                visit(*inner);
        }
    }
}

// The binding that fills a control, the combo box of a PipeSign row included.
std::optional<Binding> bindingOf(const QString &control, double mode)
{
    std::optional<Binding> found;
    forEachBinding(mode, [&](const Binding &b) {
        if (found || !carriesValue(b.rule))
            return;
        if ((b.control && control == QLatin1String(b.control))
            || (b.rule == Rule::PipeSign && b.text && control == QLatin1String(b.text)))
            found = b;
    });
    return found;
}

// The layer fields in the order of their lines within a layer.
const char *const LayerColumns[] = {"LayerThermCondNTB", "LayerHtCapNTB", "LayerThickNTB"};

const FieldHelp::PictureText Pictures[] = {
    {"ID_STORVOL", "Storage volume section",
     "Vertical section of the storage volume with two boreholes, marking the bore spacing, the "
     "header depth and the borehole depth."},
    {"ID_INS1", "Insulation on the upper side",
     "Insulation over the top of the storage and down its upper sides: storage height Hs, "
     "insulated height Hi, Fraction = Hi/Hs."},
    {"ID_INS2", "Insulation on top",
     "An insulation sheet on top of the storage reaching beyond its edge by Di: storage height "
     "Hs, Fraction = Di/Hs."},
    {"ID_UTUBE", "U-tube borehole cross-section",
     "Borehole cross-section with the two legs of a U-tube: borehole radius, outer and inner "
     "pipe radius, center-to-center half distance."},
    {"ID_CONCTUBE", "Concentric tube borehole cross-section",
     "Borehole cross-section with two concentric pipes: borehole radius, inner and outer radius "
     "of the inner pipe, inner radius of the outer pipe."},
    {"ID_GROUNDLAYERS", "Ground layers",
     "The storage volume in the ground, with the boundaries of the ground layers on both "
     "sides."},
};

} // namespace

const Row *FieldHelp::rowOf(const QString &control)
{
    for (int index = 0; index < FrameCount; ++index) {
        const FrameLayout &layout = frameLayout(index);
        for (int r = 0; r < layout.rowCount; ++r) {
            if (control == QLatin1String(layout.rows[r].name))
                return &layout.rows[r];
        }
    }
    return nullptr;
}

std::optional<Param> FieldHelp::boundParam(const QString &control, double mode)
{
    if (const std::optional<Binding> b = bindingOf(control, mode))
        return b->param;
    return std::nullopt;
}

QString FieldHelp::rangeText(const Row &row)
{
    QString text = generalText(row.min) + QStringLiteral(" to ") + generalText(row.max);
    if (row.unit)
        text += QLatin1Char(' ') + QString::fromLatin1(row.unit);
    return text;
}

QString FieldHelp::hint(const QString &caption, const Row &row)
{
    return caption + QStringLiteral(": ") + rangeText(row);
}

QString FieldHelp::lineText(const QString &control, double mode)
{
    const int countLine = layerCountLine(layoutOf(mode));
    for (int column = 0; column < 3; ++column) {
        if (control == QLatin1String(LayerColumns[column]))
            return QStringLiteral("line %1 for layer 1, and three lines further for each next layer")
                .arg(countLine + 1 + column + 1);
    }
    const std::optional<Param> param = boundParam(control, mode);
    if (!param)
        return {};
    const int line = lineOf(*param, mode);
    return line < 0 ? QString() : QStringLiteral("line %1").arg(line + 1);
}

QString FieldHelp::toolTip(const QString &caption, const Row &row, double mode)
{
    const QString name = QString::fromLatin1(row.name);
    const std::optional<Binding> b = bindingOf(name, mode);
    QStringList lines{caption};
    if (b) {
        QString meaning = QString::fromLatin1(paramInfo(b->param).meaning);
        if (b->rule == Rule::Spacing)
            meaning = QStringLiteral("distance between boreholes; the file holds the ") + meaning
                      + QStringLiteral(" it gives");
        else if (b->rule == Rule::PipeSign && name != QLatin1String(b->control))
            meaning = QStringLiteral("the sign of the pipe to pipe heat transfer");
        else if (b->rule == Rule::MinusMode)
            meaning = QStringLiteral("the file's Mode holds this number with its sign turned");
        // A meaning that only repeats the caption says nothing more.
        if (meaning.compare(caption, Qt::CaseInsensitive) != 0) {
            meaning[0] = meaning[0].toUpper();
            lines << meaning;
        }
    } else if (name == QLatin1String("GrndLayCB")) {
        lines << QStringLiteral("The layer whose values the three fields below show");
    }
    if (row.kind == ControlKind::Field) {
        if (row.unit)
            lines << QStringLiteral("Unit: ") + QString::fromLatin1(row.unit);
        lines << QStringLiteral("Allowed: ") + generalText(row.min) + QStringLiteral(" to ")
                     + generalText(row.max);
    }
    const QString line = lineText(name, mode);
    lines << (line.isEmpty() ? QStringLiteral("Not written to the parameter file")
                             : QStringLiteral("Written to ") + line + QStringLiteral(" of the parameter file"));
    return lines.join(QLatin1Char('\n'));
}

QString FieldHelp::accessibleDescription(const Row &row)
{
    QString text;
    if (row.unit)
        text = QStringLiteral("Unit ") + QString::fromLatin1(row.unit) + QStringLiteral(", ");
    return text + QStringLiteral("from ") + generalText(row.min) + QStringLiteral(" to ")
           + generalText(row.max);
}

QString FieldHelp::loadNote(const QString &caption, const Row &row, double fromFile, LoadKind kind)
{
    if (!(fromFile < row.min) && !(fromFile > row.max))
        return {};
    const double used = fromFile < row.min ? row.min : row.max;
    QString note = QStringLiteral("%1: the file gives %2; the field allows %3 and uses %4.")
                       .arg(caption, generalText(fromFile), rangeText(row), generalText(used));
    if (kind == LoadKind::LayerCount && used < fromFile)
        note += QStringLiteral("\nComplete writes %1 layers and drops the other %2 with their lines; "
                               "Cancel keeps all %3.")
                    .arg(generalText(used), generalText(fromFile - used), generalText(fromFile));
    else if (kind == LoadKind::LayerCount)
        note += QStringLiteral("\nComplete writes %1 %2; Cancel keeps the file's %3.")
                    .arg(generalText(used), used == 1 ? QStringLiteral("layer") : QStringLiteral("layers"),
                         generalText(fromFile));
    else if (kind == LoadKind::LayerValue)
        note += QStringLiteral("\nLeaving the field stores %1 for this layer; Cancel keeps the file's value.")
                    .arg(generalText(used));
    else
        note += QStringLiteral("\nComplete writes %1 in its place; Cancel keeps the file's value.")
                    .arg(generalText(used));
    return note;
}

const FieldHelp::PictureText *FieldHelp::pictureText(const QString &resource)
{
    for (const PictureText &picture : Pictures) {
        if (resource == QLatin1String(picture.resource))
            return &picture;
    }
    return nullptr;
}
