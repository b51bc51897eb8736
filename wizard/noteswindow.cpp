// The notes panel beside the pages, the markers on fields with a note, and
// the SI equivalents in the fields' tooltips, all following what is typed.

#include "derived.h"
#include "layouttable.h"
#include "notespanel.h"
#include "numbertext.h"
#include "numbertextbox.h"
#include "selectcombo.h"
#include "twips.h"
#include "wizardwindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QTimer>

#include <algorithm>

namespace Quorvanel {

namespace {

// Beside the window geometry, in the same group.
const char *const PanelKey = "NotesPanel";

// The marker of a field with a note: its background, and a property that
// tests and style sheets can read.
void setMarker(QWidget *control, std::optional<NoteKind> kind)
{
    QWidget *target = control;
    if (auto *box = qobject_cast<NumberTextBox *>(control))
        target = box->lineEdit();
    const QString name = kind ? kindName(*kind) : QString();
    if (control->property("note").toString() == name)
        return;
    control->setProperty("note", name);
    if (!kind) {
        // Back to the palette it inherits.
        target->setPalette(QPalette());
        return;
    }
    QPalette palette = target->palette();
    const QColor tint = *kind == NoteKind::Impossible ? QColor(255, 205, 205) : QColor(255, 236, 179);
    palette.setColor(QPalette::Base, tint);
    palette.setColor(QPalette::Button, tint);
    target->setPalette(palette);
}

} // namespace

Control WizardWindow::controlOf(const NoteField &field) const
{
    const Row *row = rowFor(field.key, geometryFormOf(kindOf(m_params.Mode)));
    return row ? row->control : Control::None;
}

void WizardWindow::startNotes()
{
    connectNotes();
    QSettings settings = userSettings();
    settings.beginGroup(QStringLiteral("Settings"));
    if (settings.value(QLatin1String(PanelKey)).toString() == QLatin1String("1")) {
        onNotesToggled(true);
    } else {
        // A closed panel adds nothing to the start: the values are first
        // checked once the window has been painted (see event()), unless a
        // key comes first.
        m_notesAfterPaint = true;
    }
}

bool WizardWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pages && event->type() == QEvent::Paint) {
        if (!m_complete)
            QTimer::singleShot(0, this, &WizardWindow::ensureComplete);
        if (m_notesAfterPaint) {
            m_notesAfterPaint = false;
            QTimer::singleShot(0, this, &WizardWindow::updateNotes);
        }
    } else {
        completeBeforeUse(event);
    }
    return QWidget::eventFilter(watched, event);
}

bool WizardWindow::event(QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        if (!m_complete)
            QTimer::singleShot(0, this, &WizardWindow::ensureComplete);
        if (m_notesAfterPaint) {
            m_notesAfterPaint = false;
            QTimer::singleShot(0, this, &WizardWindow::updateNotes);
        }
    }
    return QWidget::event(event);
}

void WizardWindow::connectNotes()
{
    // A plain button, as the four beside it are: screen readers name it so.
    connect(qobject_cast<QPushButton *>(control(Control::NotesButton)), &QPushButton::clicked, this,
            [this] { onNotesToggled(!(m_panel && !m_panel->isHidden())); });
    for (QWidget *widget : m_controls) {
        if (auto *box = qobject_cast<NumberTextBox *>(widget))
            connect(box->lineEdit(), &QLineEdit::textChanged, this, &WizardWindow::updateNotes);
        else if (auto *list = qobject_cast<SelectCombo *>(widget))
            connect(list, &SelectCombo::chosen, this, &WizardWindow::updateNotes);
    }
}

void WizardWindow::onNotesToggled(bool open)
{
    if (open && !m_panel) {
        m_panel = new NotesPanel(this);
        // Enter on a note goes to its field; Tab reaches the list after the buttons.
        connect(m_panel, &NotesPanel::noteClicked, this, &WizardWindow::focusNote);
    }
    if (m_panel)
        m_panel->setVisible(open);
    const int needed = m_layout.clientSize().width() + m_layout.x(NotesPanelWidth);
    const bool sized = !isMaximized() && !isFullScreen();
    if (open) {
        placeNotesPanel();
        updateNotes();
        if (sized && width() < needed) {
            m_widthBeforePanel = width();
            resize(needed, height());
            // Widened, the window and its frame still stay on the screen.
            keepFrameOnScreen();
            m_widthWithPanel = width();
            // A screen too narrow for it keeps the window as it was.
            if (m_widthWithPanel == m_widthBeforePanel)
                m_widthBeforePanel = 0;
        }
    } else if (sized && m_widthBeforePanel > 0 && width() == m_widthWithPanel) {
        // Back to the width it had, unless the user has sized it since.
        resize(m_widthBeforePanel, height());
        m_widthBeforePanel = 0;
    } else if (const int pages = m_layout.clientSize().width(); sized && width() > pages) {
        // Opened at a width that held the panel, as at a start with it open:
        // the panel's room goes with it, the pages stay whole.
        resize(std::max(pages, width() - m_layout.x(NotesPanelWidth)), height());
    }
    QSettings settings = userSettings();
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QLatin1String(PanelKey), open ? QStringLiteral("1") : QStringLiteral("0"));
}

void WizardWindow::placeNotesPanel()
{
    if (!m_panel)
        return;
    // Beside the pages, over the room the scroll area leaves right of them;
    // on a screen too narrow for both, over the pages' right part, but whole.
    const int panelWidth = std::min(m_layout.x(NotesPanelWidth), width());
    m_panel->setGeometry(std::max(0, std::min(m_layout.clientSize().width(), width() - panelWidth)), 0,
                         panelWidth, std::max(height(), m_layout.clientSize().height()));
    // It may lie over the pages: nothing of them shows through.
    m_panel->setAutoFillBackground(true);
    m_panel->raise();
}

void WizardWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeNotesPanel();
}

void WizardWindow::updateNotes()
{
    // The fields filled after the first paint change their texts: the notes
    // are checked once, when all are filled.
    if (m_completing)
        return;
    ensureComplete();
    const ModeKind kind = kindOf(m_params.Mode);
    const ParameterSet set = typedValues();
    // The values whose lines the file lacks show 0 that nobody gave.
    const QList<Param> missing = m_session.opened().paramFolder
        ? missingParams(m_session.opened().lineCount, set.Mode)
        : QList<Param>();
    m_notes = checkValues(set, kind, missing);

    // The field of a layer array shows the layer chosen in the list.
    const int shownLayer = combo(Control::GrndLayCB)->currentIndex() + 1;
    std::vector<std::pair<Control, const Note *>> marked;
    for (const Note &note : m_notes) {
        for (const NoteField &noted : note.fields) {
            if (noted.key.layerArray() >= 0 && noted.layer != shownLayer)
                continue;
            const Control target = controlOf(noted);
            if (target != Control::None)
                marked.push_back({target, &note});
        }
    }

    if (m_helpTexts.empty()) {
        for (int i = 0; i < ControlCount; ++i) {
            QWidget *widget = m_controls[size_t(i)];
            if (qobject_cast<NumberTextBox *>(widget) || qobject_cast<SelectCombo *>(widget))
                m_helpTexts.push_back({Control(i), widget->toolTip(), widget->toolTip()});
        }
    }
    for (HelpText &help : m_helpTexts) {
        QWidget *widget = control(help.control);
        // A tooltip set since, by the field help, is the new plain one.
        if (widget->toolTip() != help.shown)
            help.plain = widget->toolTip();
        const Row *row = rowOf(help.control);
        QString tip = help.plain;
        std::optional<NoteKind> worst;
        for (const auto &[target, note] : marked) {
            if (target != help.control)
                continue;
            tip += QStringLiteral("\n\nNote (%1): %2").arg(kindName(note->kind), note->message);
            if (!worst || note->kind == NoteKind::Impossible)
                worst = note->kind;
        }
        // Only the field that shows the parameter in this kind: the Mode
        // field of the other Borehole Geometry form stands for nothing.
        if (row && row->key && rowFor(*row->key, geometryFormOf(kind)) == row) {
            if (auto *box = qobject_cast<NumberTextBox *>(widget)) {
                if (const auto si = siEquivalent(*row->key, box->typedValue(), kind)) {
                    tip += QStringLiteral("\nIn SI: %1 %2")
                               .arg(generalText(si->value, 4), QString::fromUtf8(si->unit));
                }
            }
        }
        if (help.shown != tip) {
            widget->setToolTip(tip);
            if (auto *box = qobject_cast<NumberTextBox *>(widget))
                box->lineEdit()->setToolTip(tip);
            help.shown = tip;
        }
        setMarker(widget, worst);
    }

    if (m_panel && !m_panel->isHidden())
        m_panel->showValues(set, kind, m_notes, deriveValues(set, kind, missing));
}

void WizardWindow::focusNote(int index)
{
    if (index < 0 || index >= int(m_notes.size()) || m_notes[size_t(index)].fields.empty())
        return;
    const NoteField first = m_notes[size_t(index)].fields.front();
    const Control target = controlOf(first);
    if (target == Control::None)
        return;
    if (first.key.layerArray() >= 0)
        combo(Control::GrndLayCB)->setSelectedIndex(first.layer - 1);
    showPageOf(target);
    control(target)->setFocus(Qt::OtherFocusReason);
}

} // namespace Quorvanel
