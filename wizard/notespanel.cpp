/*
 * Shows the notes, the derived values and the drawings from one set of values handed in by the
 * caller. The constructor builds the widgets once in a three-row grid; after that, showValues()
 * passes the values to the drawings, refreshes the note list and writes the derived values as an
 * HTML table. Each of the three parts compares new with old first and leaves its widget alone when
 * nothing it shows has changed. Clicks travel the other way, as an index into the notes stored
 * last.
 */
#include "notespanel.h"

#include "fieldtable.h"
#include "numbertext.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>

#include <iterator>

namespace Quorvanel {

// One drawing, painted from the panel's latest values.
class NotesPanel::DrawingView : public QWidget
{
public:
    DrawingView(Drawing drawing, QWidget *parent) : QWidget(parent), m_drawing(drawing)
    {
        setMinimumSize(120, 150);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void showValues(const ParameterSet &set, ModeKind kind, const std::vector<Note> &notes)
    {
        std::vector<double> inputs = drawingInputs(m_drawing, set, kind, notes);
        // The inputs stand for what the drawing depends on, so a change to a value outside them
        // costs no repaint.
        if (inputs == m_inputs)
            return;
        m_inputs = std::move(inputs);
        // Copies are kept because update() only schedules the paint: paintEvent() runs later, when
        // the caller's set and notes may be gone.
        m_set = set;
        m_kind = kind;
        m_notes = notes;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        drawDrawing(m_drawing, painter, QRectF(rect()).adjusted(2, 2, -2, -2), m_set, m_kind, m_notes);
    }

private:
    Drawing m_drawing;
    ParameterSet m_set;
    ModeKind m_kind = ModeKind::Resistance;
    std::vector<Note> m_notes;
    std::vector<double> m_inputs;
};

namespace {

// Object names by position: entry i belongs to Drawings[i], so both arrays must keep the same
// order and length.
const char *const DrawingNames[] = {"CrossSectionDrawing", "VerticalSectionDrawing", "LayerColumnDrawing"};

// A null or empty unit leaves the bare number, without a trailing space.
QString valueText(double value, const char *unit)
{
    QString text = generalText(value, 4);
    if (unit && *unit)
        text += QLatin1Char(' ') + QString::fromUtf8(unit);
    return text;
}

} // namespace

NotesPanel::NotesPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("NotesPanel"));
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);

    for (std::size_t i = 0; i < std::size(Drawings); ++i) {
        m_drawings[i] = new DrawingView(Drawings[i], this);
        m_drawings[i]->setObjectName(QLatin1String(DrawingNames[i]));
        grid->addWidget(m_drawings[i], 0, int(i));
    }

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("NoteList"));
    m_list->setWordWrap(true);
    m_list->setSpacing(2);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setAccessibleName(QStringLiteral("Notes"));
    grid->addWidget(m_list, 1, 0, 1, int(std::size(Drawings)));
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int index = item->data(Qt::UserRole).toInt();
        if (index >= 0)
            emit noteClicked(index);
    });
    // Enter on a note does what a click does.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const int index = item->data(Qt::UserRole).toInt();
        if (index >= 0)
            emit noteClicked(index);
    });

    m_derived = new QLabel(this);
    m_derived->setObjectName(QStringLiteral("DerivedValues"));
    m_derived->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Rich text is set outright because showValues() hands over an HTML table.
    m_derived->setTextFormat(Qt::RichText);
    m_derived->setWordWrap(true);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(m_derived);
    // The label follows the width of the scroll area, so its text wraps and only the height has to
    // scroll.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    grid->addWidget(scroll, 2, 0, 1, int(std::size(Drawings)));
    grid->setRowStretch(0, 5);
    grid->setRowStretch(1, 2);
    grid->setRowStretch(2, 4);
}

void NotesPanel::showValues(const ParameterSet &set, ModeKind kind, std::vector<Note> notes,
                            const Derived &derived)
{
    // The views take the notes before they are moved into m_notes below.
    for (DrawingView *view : m_drawings)
        view->showValues(set, kind, notes);

    // The list is made again only when its notes change, so that a key that
    // changes no note keeps the list where it was scrolled to.
    QStringList texts;
    for (const Note &note : notes)
        texts.append(note.message);
    QStringList shown;
    for (const Note &note : m_notes)
        shown.append(note.message);
    // Equal texts mean the same notes in the same order, so the indices stored in the items still
    // fit. The count is zero only before the first fill, as an empty set of notes leaves one
    // placeholder item; without that test a first call with no notes would show a blank list.
    if (texts != shown || m_list->count() == 0) {
        m_list->clear();
        for (int i = 0; i < int(notes.size()); ++i) {
            const Note &note = notes[std::size_t(i)];
            // Given the list as parent, the item is appended to it and owned by it, so clear()
            // deletes it. The index stored below is what a click sends on.
            auto *item = new QListWidgetItem(
                QStringLiteral("%1 (%2): %3")
                    .arg(kindName(note.kind), QLatin1String(note.rule), note.message),
                m_list);
            item->setData(Qt::UserRole, i);
            item->setForeground(note.kind == NoteKind::Impossible ? QColor(170, 0, 0) : QColor(130, 80, 0));
        }
        if (notes.empty()) {
            auto *item = new QListWidgetItem(QStringLiteral("No notes: the values agree with each other."), m_list);
            // The placeholder stands for no note: -1 fails the index test in both click handlers,
            // and without the selectable flag it can't be highlighted.
            item->setData(Qt::UserRole, -1);
            item->setFlags(Qt::ItemIsEnabled);
        }
    }
    // Stored even when the list was kept, since notes() must match the latest values; it comes
    // after the comparison, which needs the old notes.
    m_notes = std::move(notes);

    // Two values to a row: the panel is wider than it is tall.
    QStringList cells;
    const auto cell = [&cells](const QString &label, const QString &value) {
        // Escaped because label and value go into HTML, where a '<' or '&' would be read as
        // markup.
        cells.append(QStringLiteral("<td>%1</td><td>&nbsp;<b>%2</b>&nbsp;&nbsp;</td>")
                         .arg(label.toHtmlEscaped(), value.toHtmlEscaped()));
    };
    for (const DerivedValue &value : derived.values) {
        QString shownValue = valueText(value.value, value.unit);
        if (value.si)
            shownValue += QStringLiteral(" = ") + valueText(value.si->value, value.si->unit);
        cell(QString::fromLatin1(value.label), shownValue);
    }
    for (const FieldSi &si : derived.si) {
        cell(fieldLabel(si.field, kind),
             valueText(si.value, noteFieldUnit(si.field, kind)) + QStringLiteral(" = ")
                 + valueText(si.si.value, si.si.unit));
    }
    QString text = QStringLiteral("<table cellspacing=\"0\">");
    // Each cell string holds a label and its value, and a row takes two of them. With five, the
    // rows start at 0, 2 and 4, and the last has only its first half.
    for (int i = 0; i < cells.size(); i += 2)
        text += QStringLiteral("<tr>") + cells[i] + (i + 1 < cells.size() ? cells[i + 1] : QString()) + QStringLiteral("</tr>");
    text += QStringLiteral("</table>");
    // Laying out the table again is the dearest part of a key that changes no derived value.
    if (m_derived->text() != text)
        m_derived->setText(text);
}

} // namespace Quorvanel
