// Moving values between the session's values and the window's fields.

#include "fieldtable.h"
#include "kinddisplay.h"
#include "layouttable.h"
#include "messages.h"
#include "numbertext.h"
#include "numbertextbox.h"
#include "runtimeerror.h"
#include "selectcombo.h"
#include "wizardwindow.h"

#include <QLabel>

#include <cmath>

namespace Quorvanel {

namespace {

Control controlFor(FieldKey key, GeometryForm form)
{
    return rowFor(key, form)->control;
}

} // namespace

void WizardWindow::showValues()
{
    const ParameterSet &set = m_params;
    const ModeKind kind = kindOf(set.Mode);
    const GeometryForm form = geometryFormOf(kind);

    // The kind's caption first: a range message names the Mode field by it.
    const KindDisplay &display = kindDisplay(kind);
    label(rowFor(Param::Mode, form)->label)->setText(kindCaption(kind));
    if (display.picture)
        loadPicture(Control::BorePicture, QString::fromLatin1(display.picture));
    for (Control each : display.shown)
        control(each)->setVisible(true);
    for (const ControlSpan &hidden : display.hidden) {
        for (Control each : hidden)
            control(each)->setVisible(false);
    }

    for (const ValueStep &step : valueSteps(kind)) {
        const Control target = controlFor(step.param, form);
        switch (step.collect) {
        case Collect::AsIs:
        case Collect::Integer:
        case Collect::Mode:
            loadValue(target, valueOf(set, step.param));
            break;
        case Collect::MinusMode:
            loadValue(target, -set.Mode);
            break;
        case Collect::Spacing:
            loadValue(target, boreSpacing(set.StorageVolume, set.NumBore, set.BoreDepth));
            break;
        case Collect::InsulIndex:
            // An indicator without an item leaves the list without a selection.
            combo(target)->setSelectedIndex(set.InsulInd >= 0 && set.InsulInd <= 2 ? set.InsulInd : -1);
            break;
        case Collect::CircIndex:
            combo(target)->setSelectedIndex(set.CircSwitch == 1 ? 0 : 1);
            break;
        case Collect::PipeSign:
            combo(controlFor(Choice::PipeSign, form))->setSelectedIndex(set.PipePipeHtTrans > 0 ? 0 : 1);
            loadValue(target, set.PipePipeHtTrans > 0 ? set.PipePipeHtTrans : -set.PipePipeHtTrans);
            break;
        case Collect::Layers: {
            loadValue(target, set.NumGrndLayer, FieldHelp::LoadKind::LayerCount);
            std::vector<LayerRow> rows(size_t(qMax<int>(set.NumGrndLayer, 1)) + 1, LayerRow{});
            for (int i = 1; i <= set.NumGrndLayer; ++i)
                rows[size_t(i)] = {0, set.LayerThermCond[size_t(i - 1)], set.LayerHtCap[size_t(i - 1)],
                                   set.LayerThick[size_t(i - 1)]};
            buildLayers(rows);
            break;
        }
        }
    }
}

void WizardWindow::loadValue(Control target, double value, FieldHelp::LoadKind kind)
{
    const Row *row = rowOf(target);
    const Messages::Context context(
        row ? FieldHelp::loadNote(captionOf(target), fieldInfo(*row->key), unitOf(*row), value, kind) : QString());
    field(target)->setValue(value);
}

template <typename ValueOf>
WizardWindow::Refusal WizardWindow::collectInto(ParameterSet &set, ValueOf valueOf,
                                                const std::vector<LayerRow> &layers) const
{
    const double modeRead = m_params.Mode;
    Refusal refusal;

    auto refuse = [&](Control target, const QString &text) {
        if (refusal.field == Control::None)
            refusal = {target, text};
    };
    auto integer = [&](Control target, double value) -> qint16 {
        try {
            return roundToInteger(value);
        } catch (const RuntimeError &) {
            refuse(target, QStringLiteral("%1 must be a whole number from -32768 to 32767.")
                             .arg(captionOf(target)));
            return 0;
        }
    };

    const GeometryForm form = geometryFormOf(kindOf(modeRead));
    for (const ValueStep &step : valueSteps(kindOf(modeRead))) {
        const Control target = controlFor(step.param, form);
        switch (step.collect) {
        case Collect::AsIs:
            setValue(set, step.param, valueOf(target));
            break;
        case Collect::Integer:
            set.*(paramInfo(step.param).integer) = integer(target, valueOf(target));
            break;
        case Collect::Mode:
        case Collect::MinusMode: {
            const std::optional<Interval> range = modeRange(modeRead);
            if (!range)
                break;
            const double value = valueOf(target);
            if (!range->contains(value)) {
                refuse(target, QStringLiteral("%1 must be %2.").arg(captionOf(target), range->text()));
                break;
            }
            set.Mode = step.collect == Collect::Mode ? value : -value;
            break;
        }
        case Collect::Spacing:
            set.StorageVolume = storageVolumeFor(valueOf(target), set.NumBore, set.BoreDepth);
            break;
        case Collect::InsulIndex: {
            // No selection: the indicator read had no item; it goes back as read.
            const int index = combo(target)->currentIndex();
            if (index >= 0)
                set.InsulInd = qint16(index);
            break;
        }
        case Collect::CircIndex:
            set.CircSwitch = circSwitchFor(combo(target)->currentIndex());
            break;
        case Collect::PipeSign:
            set.PipePipeHtTrans = pipePipeFor(combo(controlFor(Choice::PipeSign, form))->currentIndex(), valueOf(target));
            break;
        case Collect::Layers: {
            const qint16 count = integer(target, valueOf(target));
            set.setLayerCount(qMax<qint16>(count, 0));
            for (int i = 1; i <= set.NumGrndLayer && size_t(i) < layers.size(); ++i) {
                set.LayerThermCond[size_t(i - 1)] = layers[size_t(i)][1];
                set.LayerHtCap[size_t(i - 1)] = layers[size_t(i)][2];
                set.LayerThick[size_t(i - 1)] = layers[size_t(i)][3];
            }
            break;
        }
        }
    }
    return refusal;
}

bool WizardWindow::collectValues()
{
    ParameterSet set = m_params;
    const Refusal refusal = collectInto(
        set, [this](Control target) { return field(target)->value(); }, m_layerTable);
    if (refusal.field != Control::None) {
        Messages::show(this, refusal.text, QMessageBox::Warning);
        showPageOf(refusal.field);
        field(refusal.field)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_params = set;
    return true;
}

ParameterSet WizardWindow::typedValues() const
{
    // The layer on view holds what is typed into its fields; leaving them
    // would store it in the layer table.
    std::vector<LayerRow> layers = m_layerTable;
    const size_t shown = size_t(combo(Control::GrndLayCB)->currentIndex() + 1);
    if (shown < layers.size()) {
        for (int array = 0; array < LayerArrayCount; ++array)
            layers[shown][size_t(array + 1)] = field(rowFor(FieldKey::layer(array), GeometryForm::Resistance)->control)->typedValue();
    }
    ParameterSet set = m_params;
    collectInto(set, [this](Control target) { return field(target)->typedValue(); }, layers);
    return set;
}

} // namespace Quorvanel
