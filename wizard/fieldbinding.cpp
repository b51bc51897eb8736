// Moving values between Module1::Params and the window's fields.

#include "binding.h"
#include "frmquorvanel.h"
#include "messages.h"
#include "module1.h"
#include "numbertext.h"
#include "numbertextbox.h"
#include "runtimeerror.h"
#include "selectcombo.h"

#include <QLabel>

#include <cmath>

namespace {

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

// A value the file cannot take, found while collecting.
struct Refusal
{
    QString field;
    QString text;
};

} // namespace

void frmQuorvanel::SetDisplay()
{
    const ParameterSet &set = Module1::Params;
    forEachBinding(set.Mode, [&](const Binding &b) {
        const QString name = QString::fromLatin1(b.control ? b.control : "");
        switch (b.rule) {
        case Rule::AsIs:
        case Rule::Integer:
        case Rule::Mode:
            loadValue(name, valueOf(set, b.param));
            break;
        case Rule::MinusMode:
            loadValue(name, -set.Mode);
            break;
        case Rule::Spacing:
            loadValue(name, boreSpacing(set.StorageVolume, set.NumBore, set.BoreDepth));
            break;
        case Rule::InsulIndex:
            // An indicator without an item leaves the list without a selection.
            combo(name)->setSelectedIndex(set.InsulInd >= 0 && set.InsulInd <= 2 ? set.InsulInd : -1);
            break;
        case Rule::CircIndex:
            combo(name)->setSelectedIndex(set.CircSwitch == 1 ? 0 : 1);
            break;
        case Rule::PipeSign:
            combo(QString::fromLatin1(b.text))->setSelectedIndex(set.PipePipeHtTrans > 0 ? 0 : 1);
            loadValue(name, set.PipePipeHtTrans > 0 ? set.PipePipeHtTrans : -set.PipePipeHtTrans);
            break;
        case Rule::Layers: {
            loadValue(name, set.NumGrndLayer, FieldHelp::LoadKind::LayerCount);
            std::vector<LayerRow> rows(size_t(qMax<int>(set.NumGrndLayer, 1)) + 1, LayerRow{});
            for (int i = 1; i <= set.NumGrndLayer; ++i)
                rows[size_t(i)] = {0, set.LayerThermCond[size_t(i - 1)], set.LayerHtCap[size_t(i - 1)],
                                   set.LayerThick[size_t(i - 1)]};
            buildLayers(rows);
            break;
        }
        case Rule::Caption:
            label(name)->setText(QString::fromLatin1(b.text));
            break;
        case Rule::Picture:
            loadPicture(name, QString::fromLatin1(b.text));
            break;
        case Rule::Show:
        case Rule::Hide:
            for (const QString &each : QString::fromLatin1(b.text).split(QLatin1Char(' ')))
                control(each)->setVisible(b.rule == Rule::Show);
            break;
        case Rule::KindBlock:
            break;
        }
    });
}

void frmQuorvanel::loadValue(const QString &name, double value, FieldHelp::LoadKind kind)
{
    const Row *row = FieldHelp::rowOf(name);
    const Messages::Context context(row ? FieldHelp::loadNote(captionOf(name), *row, value, kind) : QString());
    field(name)->setValue(value);
}

bool frmQuorvanel::GetValues()
{
    ParameterSet set = Module1::Params;
    const double modeRead = set.Mode;
    Refusal refusal;

    auto refuse = [&](const QString &name, const QString &text) {
        if (refusal.field.isEmpty())
            refusal = {name, text};
    };
    auto integer = [&](const QString &name, double value) -> qint16 {
        try {
            return roundToInteger(value);
        } catch (const RuntimeError &) {
            refuse(name, QStringLiteral("%1 must be a whole number from -32768 to 32767.")
                             .arg(captionOf(name)));
            return 0;
        }
    };

    forEachBinding(modeRead, [&](const Binding &b) {
        const QString name = QString::fromLatin1(b.control ? b.control : "");
        switch (b.rule) {
        case Rule::AsIs:
            setValue(set, b.param, field(name)->Value());
            break;
        case Rule::Integer:
            set.*(paramInfo(b.param).integer) = integer(name, field(name)->Value());
            break;
        case Rule::Mode:
        case Rule::MinusMode: {
            const ModeRange range = modeRange(modeRead);
            if (!range.collected)
                break;
            const double value = field(name)->Value();
            if (!range.allows(value)) {
                refuse(name, QStringLiteral("%1 must be %2.")
                                 .arg(captionOf(name), QString::fromLatin1(range.allowed)));
                break;
            }
            set.Mode = b.rule == Rule::Mode ? value : -value;
            break;
        }
        case Rule::Spacing:
            set.StorageVolume = storageVolumeFor(field(name)->Value(), set.NumBore, set.BoreDepth);
            break;
        case Rule::InsulIndex: {
            // No selection: the indicator read had no item; it goes back as read.
            const int index = combo(name)->currentIndex();
            if (index >= 0)
                set.InsulInd = qint16(index);
            break;
        }
        case Rule::CircIndex:
            set.CircSwitch = circSwitchFor(combo(name)->currentIndex());
            break;
        case Rule::PipeSign: {
            const double value = field(name)->Value();
            set.PipePipeHtTrans = pipePipeFor(combo(QString::fromLatin1(b.text))->currentIndex(), value);
            break;
        }
        case Rule::Layers: {
            const qint16 count = integer(name, field(name)->Value());
            set.setLayerCount(qMax<qint16>(count, 0));
            for (int i = 1; i <= set.NumGrndLayer && size_t(i) < m_layerTable.size(); ++i) {
                set.LayerThermCond[size_t(i - 1)] = m_layerTable[size_t(i)][1];
                set.LayerHtCap[size_t(i - 1)] = m_layerTable[size_t(i)][2];
                set.LayerThick[size_t(i - 1)] = m_layerTable[size_t(i)][3];
            }
            break;
        }
        case Rule::Caption:
        case Rule::Picture:
        case Rule::Show:
        case Rule::Hide:
        case Rule::KindBlock:
            break;
        }
    });

    if (!refusal.field.isEmpty()) {
        Messages::show(this, refusal.text, QMessageBox::Warning);
        showPageOf(refusal.field);
        field(refusal.field)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    Module1::Params = set;
    return true;
}
