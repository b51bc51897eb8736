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

// A value the file cannot take, found while collecting.
struct Refusal
{
    Control field = Control::None;
    QString text;
};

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
        row ? FieldHelp::loadNote(captionOf(target), fieldInfo(*row->key), unitOf(*row, kindOf(m_params.Mode)), value, kind) : QString());
    field(target)->setValue(value);
}

bool WizardWindow::collectValues()
{
    ParameterSet set = m_params;
    const double modeRead = set.Mode;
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
            setValue(set, step.param, field(target)->value());
            break;
        case Collect::Integer:
            set.*(paramInfo(step.param).integer) = integer(target, field(target)->value());
            break;
        case Collect::Mode:
        case Collect::MinusMode: {
            const std::optional<Interval> range = modeRange(modeRead);
            if (!range)
                break;
            const double value = field(target)->value();
            if (!range->contains(value)) {
                refuse(target, QStringLiteral("%1 must be %2.").arg(captionOf(target), range->text()));
                break;
            }
            set.Mode = step.collect == Collect::Mode ? value : -value;
            break;
        }
        case Collect::Spacing:
            set.StorageVolume = storageVolumeFor(field(target)->value(), set.NumBore, set.BoreDepth);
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
            set.PipePipeHtTrans = pipePipeFor(combo(controlFor(Choice::PipeSign, form))->currentIndex(), field(target)->value());
            break;
        case Collect::Layers: {
            const qint16 count = integer(target, field(target)->value());
            set.setLayerCount(qMax<qint16>(count, 0));
            for (int i = 1; i <= set.NumGrndLayer && size_t(i) < m_layerTable.size(); ++i) {
                set.LayerThermCond[size_t(i - 1)] = m_layerTable[size_t(i)][1];
                set.LayerHtCap[size_t(i - 1)] = m_layerTable[size_t(i)][2];
                set.LayerThick[size_t(i - 1)] = m_layerTable[size_t(i)][3];
            }
            break;
        }
        }
    }

    if (refusal.field != Control::None) {
        Messages::show(this, refusal.text, QMessageBox::Warning);
        showPageOf(refusal.field);
        field(refusal.field)->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_params = set;
    return true;
}

} // namespace Quorvanel
