#include "selectcombo.h"

#include <QWheelEvent>

namespace Quorvanel {

SelectCombo::SelectCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::activated, this, &SelectCombo::chosen);
}

void SelectCombo::setSelectedIndex(int index)
{
    setCurrentIndex(index);
    emit chosen();
}

void SelectCombo::wheelEvent(QWheelEvent *event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

} // namespace Quorvanel
