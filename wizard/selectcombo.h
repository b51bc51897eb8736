#pragma once

#include <QComboBox>

namespace Quorvanel {

// A drop-down list to pick from, never to type into. chosen() follows every
// pick by the user and every index set through setSelectedIndex(), also when
// the index stays the same.
class SelectCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit SelectCombo(QWidget *parent = nullptr);

    void setSelectedIndex(int index);

signals:
    void chosen();

protected:
    // A wheel over a combo box without the focus would change the selection
    // while another field still holds an unsaved edit.
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace Quorvanel
