#pragma once

#include "derived.h"
#include "drawings.h"
#include "notes.h"

#include <QFrame>

class QLabel;
class QListWidget;

namespace Quorvanel {

// The side panel beside the pages: the notes on the values as they stand,
// the values derived from them and the drawings to scale. It only shows;
// a click on a note asks the window to focus its first field.
class NotesPanel : public QFrame
{
    Q_OBJECT

public:
    explicit NotesPanel(QWidget *parent = nullptr);

    void showValues(const ParameterSet &set, ModeKind kind, std::vector<Note> notes,
                    const Derived &derived);

    const std::vector<Note> &notes() const { return m_notes; }
    QListWidget *noteList() const { return m_list; }
    QLabel *derivedLabel() const { return m_derived; }

signals:
    // The note at `index` of notes() was clicked.
    void noteClicked(int index);

private:
    class DrawingView;

    std::vector<Note> m_notes;
    QListWidget *m_list = nullptr;
    QLabel *m_derived = nullptr;
    DrawingView *m_drawings[std::size(Drawings)] = {};
};

} // namespace Quorvanel
