// Moving values between the session's values and the window's fields.

#include "fieldtable.h"
#include "kinddisplay.h"
#include "layouttable.h"
#include "messages.h"
#include "numbertext.h"
#include "numbertextbox.h"
#include "selectcombo.h"
#include "valuerules.h"
#include "wizardwindow.h"

#include <QLabel>

#include <optional>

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

    // The 0 of a value whose line the file lacks gets no range message: the
    // one box about the short file says it.
    const QList<Param> missing = m_session.opened().paramFolder
        ? missingParams(m_session.opened().lineCount, set.Mode)
        : QList<Param>();
    for (const ValueStep &step : valueSteps(kind)) {
        std::optional<Messages::Deferral> quiet;
        if (missing.contains(step.param))
            quiet.emplace();
        const StepControls controls = stepControls(step);
        const ShownValue shown = shownValue(step, set);
        if (controls.list)
            combo(controlFor(*controls.list, form))->setSelectedIndex(shown.index);
        if (controls.number) {
            loadValue(controlFor(step.param, form), shown.number,
                      step.collect == Collect::Layers ? FieldHelp::LoadKind::LayerCount
                                                      : FieldHelp::LoadKind::Collected);
        }
        if (step.collect == Collect::Layers)
            buildLayers(shown.layers);
    }
}

void WizardWindow::loadValue(Control target, double value, FieldHelp::LoadKind kind)
{
    const Row *row = rowOf(target);
    const Messages::Context context(
        row ? FieldHelp::loadNote(captionOf(target), fieldInfo(*row->key), unitOf(*row, kindOf(m_params.Mode)), value, kind) : QString());
    field(target)->setValue(value);
}

template <typename ValueOf>
WizardWindow::Refusal WizardWindow::collectInto(ParameterSet &set, ValueOf valueOf,
                                                const std::vector<Layer> &layers) const
{
    const double modeRead = m_params.Mode;
    const GeometryForm form = geometryFormOf(kindOf(modeRead));
    Refusal refusal;
    for (const ValueStep &step : valueSteps(kindOf(modeRead))) {
        const StepControls controls = stepControls(step);
        const Control target = controlFor(step.param, form);
        ShownValue shown;
        if (controls.number)
            shown.number = valueOf(target);
        if (controls.list)
            shown.index = combo(controlFor(*controls.list, form))->currentIndex();
        if (step.collect == Collect::Layers)
            shown.layers = layers;
        // On past a refusal, which leaves its parameter as it was: Complete
        // then keeps nothing, and the notes see every other field.
        const std::optional<QString> allowed = collectValue(step, shown, modeRead, set);
        if (allowed && refusal.field == Control::None)
            refusal = {target, QStringLiteral("%1 must be %2.").arg(captionOf(target), *allowed)};
    }
    return refusal;
}

bool WizardWindow::collectValues()
{
    ParameterSet set = m_params;
    const Refusal refusal = collectInto(
        set, [this](Control target) { return field(target)->value(); }, m_layers);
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
    // would store it in the editor's layers.
    std::vector<Layer> layers = m_layers;
    const int shown = combo(Control::GrndLayCB)->currentIndex();
    if (shown >= 0 && size_t(shown) < layers.size()) {
        for (const LayerArray &array : layerArrays()) {
            layers[size_t(shown)].*array.value
                = field(rowFor(FieldKey::layer(array.index), GeometryForm::Resistance)->control)->typedValue();
        }
    }
    ParameterSet set = m_params;
    collectInto(set, [this](Control target) { return field(target)->typedValue(); }, layers);
    return set;
}

} // namespace Quorvanel
