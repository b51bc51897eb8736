// Preloaded (LD_PRELOAD) into the window and into its floor by the tree check
// of scripts/bench. At the first expose it writes the widget tree of the
// exposed window to the file named by QUORVANEL_TREE_FILE, one widget a line,
// and ends the process with ExposedExit, like the expose hook.

#include "exposewatch.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPixmap>
#include <QPushButton>
#include <QTextStream>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

using namespace Quorvanel;

namespace {

constexpr int FailedExit = 43;

// The nearest class of Qt's own: a class of the program counts as the Qt
// widget it is made from.
QString kindOf(const QObject *object)
{
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        const QString name = QString::fromLatin1(meta->className());
        if (name.startsWith(QLatin1Char('Q')) && !name.startsWith(QLatin1String("Quorvanel::")))
            return name;
    }
    return QStringLiteral("?");
}

// Tabs and line ends would break the line format.
QString flat(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Fields: depth, kind, name, geometry, visible to the window, text, picture
// size, combo items, combo's current item, has the window's focus, font point
// size.
void dump(QTextStream &out, const QWidget *widget, const QWidget *window, int depth)
{
    QString text;
    QString picture;
    QStringList items;
    QString current;
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        text = label->text();
        if (!label->pixmap().isNull())
            picture = QStringLiteral("%1x%2").arg(label->pixmap().width()).arg(label->pixmap().height());
    } else if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
        text = button->text();
    } else if (const auto *box = qobject_cast<const QGroupBox *>(widget)) {
        text = box->title();
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(widget)) {
        text = edit->text();
    } else if (const auto *list = qobject_cast<const QComboBox *>(widget)) {
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        current = QString::number(list->currentIndex());
    } else if (widget == window) {
        text = widget->windowTitle();
    }
    const QRect g = widget->geometry();
    out << depth << '\t' << kindOf(widget) << '\t' << widget->objectName() << '\t'
        << QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()) << '\t'
        << (widget->isVisibleTo(window) ? 1 : 0) << '\t' << flat(text) << '\t' << picture << '\t'
        << flat(items.join(QLatin1Char('|'))) << '\t' << current << '\t'
        << (window->focusWidget() == widget ? 1 : 0)
        << '\t' << widget->font().pointSizeF() << '\n';
    for (const QObject *child : widget->children()) {
        if (const auto *childWidget = qobject_cast<const QWidget *>(child);
            childWidget && !childWidget->isWindow())
            dump(out, childWidget, window, depth + 1);
    }
}

void writeTree()
{
    QFile file(qEnvironmentVariable("QUORVANEL_TREE_FILE"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        _exit(FailedExit);
    QTextStream out(&file);
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            dump(out, window, window, 0);
    }
    out.flush();
    file.close();
    _exit(file.error() == QFile::NoError ? ExposedExit : FailedExit);
}

void watchForExpose()
{
    ExposeWatcher::install(&writeTree);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForExpose)
