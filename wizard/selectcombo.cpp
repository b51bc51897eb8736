/*
 * A combo box that reports picks by the user and by code through one signal, and turns the wheel
 * away unless it has the focus. The first one constructed registers a factory, through which Qt
 * gets the accessible object when an assistive tool asks for it.
 */
#include "selectcombo.h"

#include <QAccessibleWidget>
#include <QWheelEvent>

namespace Quorvanel {

namespace {

// Screen readers name the list by its label, as every other control of the
// window, and read the item it shows as its value.
class ListAccessible : public QAccessibleWidget
{
public:
    explicit ListAccessible(SelectCombo *list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        const auto *list = static_cast<const SelectCombo *>(widget());
        if (t == QAccessible::Value)
            return list->currentText();
        if (t == QAccessible::Name && !list->accessibleName().isEmpty())
            return list->accessibleName();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }

    void doAction(const QString &action) override
    {
        if (action == showMenuAction())
            static_cast<SelectCombo *>(widget())->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *listAccessible(const QString &className, QObject *object)
{
    // Null leaves other classes to Qt's other factories.
    if (className == QLatin1String(SelectCombo::staticMetaObject.className()) && object && object->isWidgetType())
        return new ListAccessible(static_cast<SelectCombo *>(object));
    return nullptr;
}

} // namespace

SelectCombo::SelectCombo(QWidget *parent) : QComboBox(parent)
{
    // A static local runs this once per process, however many lists are made.
    static const bool named = [] {
        QAccessible::installFactory(listAccessible);
        return true;
    }();
    Q_UNUSED(named);
    setEditable(false);
    // StrongFocus leaves out focus by wheel, which would defeat the hasFocus() test in
    // wheelEvent().
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::activated, this, &SelectCombo::chosen);
}

void SelectCombo::setSelectedIndex(int index)
{
    // setCurrentIndex() does not emit activated(), so chosen() is emitted here, once.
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
