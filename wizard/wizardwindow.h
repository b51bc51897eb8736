#pragma once

#include "controls.h"
#include "editsession.h"
#include "fieldhelp.h"
#include "layouttable.h"
#include "linetable.h"
#include "notes.h"
#include "scaledlayout.h"

#include <QPointer>
#include <QRect>
#include <QSettings>
#include <QWidget>

#include <array>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;

namespace Quorvanel {

class NotesPanel;
class NumberTextBox;
class SelectCombo;

// The wizard window: five pages over the values read from the parameter file.
class WizardWindow : public QWidget
{
    Q_OBJECT

public:
    // Runs the creation steps: page 1, the remembered geometry, and every
    // field loaded from the session's values, which the window edits. The
    // controls are built while the session's values are still being read;
    // the errors of that read are thrown here. A read that stopped at a line
    // leaves the fields empty: start-up reports that line and shows no window.
    explicit WizardWindow(EditSession &session, QWidget *parent = nullptr);
    ~WizardWindow() override;

    // Writes `values` back and returns whether the window may close. A file
    // changed on disk since it was read is written only when the user says
    // so. On failure the run-time error is shown, programFailed() is emitted,
    // and the window stays with every edit; false is returned.
    bool writeBack(const ParameterSet &values);
    // The exit code once the window is closed: the number of the last write
    // that failed, 0 when none did or a later one went through.
    int exitCode() const { return m_exitCode; }
    void showValues();
    // Collects every field into the session's values. When a field holds a value the
    // file cannot take, says so, puts the focus there, changes nothing and
    // returns false.
    bool collectValues();
    // The values as Complete would collect them now, with the number being
    // typed in a field as if it were left; nothing is refused or shown.
    ParameterSet typedValues() const;

    // The notes on typedValues(), as the panel and the fields' markers show them.
    const std::vector<Note> &notes() const { return m_notes; }
    // Built when it is first opened; nullptr until then.
    NotesPanel *notesPanel() const { return m_panel; }

    int pageNumber() const { return m_page; }

    // The layers of the layer editor, edits included.
    const std::vector<Layer> &layers() const { return m_layers; }

    // Any control of the layout.
    QWidget *control(Control control) const { return m_controls[size_t(control)]; }
    NumberTextBox *field(Control control) const;
    SelectCombo *combo(Control control) const;
    QLabel *label(Control control) const;

signals:
    // The write-back failed and its error has been shown; closing the window
    // now ends the program with this exit code.
    void programFailed(int exitCode);
    // The window is closed: the editing session is over, and another editor
    // may start on the file.
    void editingEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildControls();
    QList<QWidget *> focusChain() const;
    void showPage();
    // The window's place and size from the settings, kept on a screen; and back.
    void loadGeometry();
    void storeGeometry();
    // Once the window manager has framed the window: the frame too lies
    // within the screen's available area.
    void keepFrameOnScreen();
    static QSettings userSettings();
    void loadPicture(Control pictureBox, const QString &resource);
    // The accessible name and description of a picture box showing `resource`.
    void describePicture(Control pictureBox, const QString &resource);

    // The focus moved from `old` to `now`, after both had their events.
    void focusMoved(QWidget *old, QWidget *now);
    // Whether leaving a field for this button refused the typed value: the
    // focus then goes back to the field, and the button's action must not run.
    bool refusedOnTheWay();

    void onBackClicked();
    void onNextClicked();
    void onCompleteClicked();
    void onCancelClicked();
    void onInsulationChosen();

    // Sets a field to a value that came from the file; a range message then
    // says which field and what becomes of the file's value.
    void loadValue(Control control, double value,
                   FieldHelp::LoadKind kind = FieldHelp::LoadKind::Collected);
    // Says once, at start, which values a file that ends early lacks.
    void tellMissingValues();
    // Tooltips, accessible names and descriptions from the layout rows.
    void describeControls();

    // The caption of the label that names a control.
    QString captionOf(Control control) const;
    // Shows the page that holds the control.
    void showPageOf(Control control);

    // A value the file cannot take, found while collecting.
    struct Refusal
    {
        Control field = Control::None;
        QString text;
    };
    // Collects every field into `set` by the value steps, each field's number
    // from `valueOf`, the layers from `layers`; the first refusal is returned.
    template <typename ValueOf>
    Refusal collectInto(ParameterSet &set, ValueOf valueOf, const std::vector<Layer> &layers) const;

    // Notes panel, markers and SI help.
    void startNotes();
    void connectNotes();
    void onNotesToggled(bool open);
    void placeNotesPanel();
    void updateNotes();
    void focusNote(int index);
    Control controlOf(const NoteField &field) const;

    // Ground layer editor.
    void connectLayerEditor();
    void buildLayers(std::vector<Layer> layers);
    int shownLayerCount() const;
    void onLayerCountLeft();
    void onLayerChosen();
    void storeLayerValue(const LayerArray &array, Control box);

    ScaledLayout m_layout;
    QWidget *m_pages = nullptr; // the frames and the buttons
    EditSession &m_session;
    ParameterSet &m_params;
    // The values as read, which Cancel writes back whatever Complete collected.
    ParameterSet m_readValues;
    int m_exitCode = 0;
    int m_page = 1;
    std::vector<Layer> m_layers;
    int m_layerCount = 0; // the count the layer list was last built for
    std::array<QWidget *, ControlCount> m_controls{};
    // The field whose typed value was refused in the focus move under way,
    // and the one refused on the way to the button that has the focus.
    QPointer<NumberTextBox> m_refused;
    QPointer<NumberTextBox> m_refusedForButton;
    QGroupBox *m_frames[FrameCount] = {};
    // Where the stored geometry put the window, and whether that is as stored.
    QRect m_restoredGeometry;
    bool m_restoredUnchanged = false;
    double m_restoredTwips[4] = {};

    NotesPanel *m_panel = nullptr;
    bool m_notesAfterPaint = false;
    std::vector<Note> m_notes;
    // Each field's tooltip as the field help gave it, and as shown with its
    // notes and SI value.
    struct HelpText
    {
        Control control;
        QString plain;
        QString shown;
    };
    std::vector<HelpText> m_helpTexts;
    // The width before opening the panel widened the window, and the width it set.
    int m_widthBeforePanel = 0;
    int m_widthWithPanel = 0;
};

} // namespace Quorvanel
