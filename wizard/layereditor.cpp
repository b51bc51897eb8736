// Page 4: the number of ground layers and the values of each layer.

#include "layouttable.h"
#include "numbertext.h"
#include "numbertextbox.h"
#include "runtimeerror.h"
#include "selectcombo.h"
#include "wizardwindow.h"

namespace Quorvanel {

namespace {

// The field of layer array `array` on the layer page.
Control layerField(int array)
{
    return rowFor(FieldKey::layer(array), GeometryForm::Resistance)->control;
}

} // namespace

void WizardWindow::connectLayerEditor()
{
    connect(combo(Control::GrndLayCB), &SelectCombo::chosen,
            this, &WizardWindow::onLayerChosen);
    connect(field(Control::NumGrndLayerNTB), &NumberTextBox::focusLeft,
            this, &WizardWindow::onLayerCountLeft);
    for (int column = 1; column <= 3; ++column) {
        const Control box = layerField(column - 1);
        connect(field(box), &NumberTextBox::focusLeft, this,
                [this, column, box] { storeLayerValue(column, box); });
    }
}

// The count that NumGrndLayerNTB stands for: its value rounded half to even.
int WizardWindow::shownLayerCount() const
{
    try {
        return roundToInteger(field(Control::NumGrndLayerNTB)->value());
    } catch (const RuntimeError &) {
        return 1;
    }
}

// Makes `rows` the LayerTable, lists its layers and selects layer 1.
void WizardWindow::buildLayers(std::vector<LayerRow> rows)
{
    m_layerTable = std::move(rows);
    m_layerCount = shownLayerCount();
    SelectCombo *list = combo(Control::GrndLayCB);
    list->clear();
    for (size_t i = 1; i < m_layerTable.size(); ++i)
        list->addItem(QString::number(i));
    list->setSelectedIndex(0);
}

void WizardWindow::onLayerCountLeft()
{
    const int count = shownLayerCount();
    if (count == m_layerCount)
        return;
    // Rows that remain keep their values, edits included; new rows start from
    // the file's layer where there was one.
    const ParameterSet &set = m_params;
    std::vector<LayerRow> rows(size_t(count) + 1, LayerRow{});
    for (int i = 1; i <= count; ++i) {
        if (size_t(i) < m_layerTable.size())
            rows[size_t(i)] = m_layerTable[size_t(i)];
        else if (i <= set.NumGrndLayer)
            rows[size_t(i)] = {0, set.LayerThermCond[size_t(i - 1)], set.LayerHtCap[size_t(i - 1)],
                               set.LayerThick[size_t(i - 1)]};
    }
    buildLayers(std::move(rows));
}

void WizardWindow::onLayerChosen()
{
    const size_t row = size_t(combo(Control::GrndLayCB)->currentIndex() + 1);
    if (row >= m_layerTable.size())
        return;
    for (int column = 1; column <= 3; ++column)
        loadValue(layerField(column - 1), m_layerTable[row][size_t(column)],
                  FieldHelp::LoadKind::LayerValue);
}

void WizardWindow::storeLayerValue(int column, Control box)
{
    const size_t row = size_t(combo(Control::GrndLayCB)->currentIndex() + 1);
    if (row < m_layerTable.size())
        m_layerTable[row][size_t(column)] = field(box)->value();
}

} // namespace Quorvanel
