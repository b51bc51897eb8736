// Page 4: the number of ground layers and the values of each layer.

#include "layouttable.h"
#include "numbertext.h"
#include "numbertextbox.h"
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
    for (const LayerArray &array : layerArrays()) {
        const Control box = layerField(array.index);
        connect(field(box), &NumberTextBox::focusLeft, this,
                [this, &array, box] { storeLayerValue(array, box); });
    }
}

// The count that NumGrndLayerNTB stands for: its value rounded half to even.
int WizardWindow::shownLayerCount() const
{
    return roundedInteger(field(Control::NumGrndLayerNTB)->value()).value_or(1);
}

// Makes `layers` the editor's layers, lists them and selects layer 1.
void WizardWindow::buildLayers(std::vector<Layer> layers)
{
    m_layers = std::move(layers);
    m_layerCount = shownLayerCount();
    SelectCombo *list = combo(Control::GrndLayCB);
    list->clear();
    for (size_t i = 1; i <= m_layers.size(); ++i)
        list->addItem(QString::number(i));
    list->setSelectedIndex(0);
}

void WizardWindow::onLayerCountLeft()
{
    const int count = shownLayerCount();
    if (count == m_layerCount)
        return;
    // Layers that remain keep their values, edits included; new ones start
    // from the file's layer where there was one.
    const std::vector<Layer> read = layersOf(m_params);
    std::vector<Layer> layers(size_t(std::max(count, 0)));
    for (size_t i = 0; i < layers.size(); ++i) {
        if (i < m_layers.size())
            layers[i] = m_layers[i];
        else if (i < read.size())
            layers[i] = read[i];
    }
    buildLayers(std::move(layers));
}

void WizardWindow::onLayerChosen()
{
    const int index = combo(Control::GrndLayCB)->currentIndex();
    if (size_t(index + 1) > m_layers.size())
        return;
    // With no layer listed, the fields show an empty one.
    const Layer shown = index >= 0 ? m_layers[size_t(index)] : Layer{};
    for (const LayerArray &array : layerArrays())
        loadValue(layerField(array.index), shown.*array.value, FieldHelp::LoadKind::LayerValue);
}

void WizardWindow::storeLayerValue(const LayerArray &array, Control box)
{
    const int index = combo(Control::GrndLayCB)->currentIndex();
    if (index >= 0 && size_t(index) < m_layers.size())
        m_layers[size_t(index)].*array.value = field(box)->value();
}

} // namespace Quorvanel
