#include "selectcombo.h"

#include <QWheelEvent>

namespace Quorvanel {

SelectCombo::SelectCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::activated, this, &SelectCombo::Click);
}

void SelectCombo::setSelectedIndex(int index)
{
    setCurrentIndex(index);
    emit Click();
}

void SelectCombo::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

} // namespace Quorvanel
