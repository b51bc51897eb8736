#pragma once

// Parameter files made for a test, and the wizard window started on them the
// way the host starts the program.

#include "editsession.h"
#include "filebytes.h"
#include "linetable.h"
#include "messages.h"
#include "numbertext.h"
#include "numbertextbox.h"
#include "parameterfile.h"
#include "selectcombo.h"
#include "twips.h"
#include "wizardwindow.h"

#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Quorvanel;

// A control by the name it carries, for tables of names; a name the window
// does not have ends the test.
inline Control controlNamed(const QString &name)
{
    for (int i = 0; i < ControlCount; ++i) {
        if (name == QLatin1String(controlName(Control(i))))
            return Control(i);
    }
    qFatal("the window has no control named %s", qPrintable(name));
}

// Plausible values, all inside the window's field ranges.
inline ParameterSet typicalSet(double mode, int layers)
{
    ParameterSet set;
    set.InletFluidTemp = 60;
    set.InletFlowRate = 2500;
    set.TempStorTop = 15;
    set.AirTemp = 10;
    set.CircSwitch = 1;
    set.StorageVolume = 50000;
    set.BoreDepth = 100;
    set.HeaderDepth = 1.5;
    set.NumBore = 48;
    set.BoreRad = 0.075;
    set.NumBoreSeries = 6;
    set.NumRad = 3;
    set.NumVert = 4;
    set.StorThermCond = 8.4;
    set.StorHtCap = 2300;
    set.Mode = mode;
    set.OutRadUTube = 0.016;
    set.InRadUTube = 0.013;
    set.CenCenHfDis = 0.025;
    set.FillThermCond = 5.4;
    set.PipeThermCond = 1.5;
    set.GapThermCond = 0.5;
    set.GapThick = 0.001;
    set.RefFlow = 400;
    set.RefTemp = 20;
    set.OutRadInPipe = 0.02;
    set.InRadInPipe = 0.017;
    set.InRadOutPipe = 0.05;
    set.PipePipeHtTrans = mode >= 0 ? -0.25 : 0.3;
    set.FluidCp = 4.19;
    set.FluidDens = 1000;
    set.InsulInd = 1;
    set.InsFrac = 0.25;
    set.InsThick = 0.2;
    set.InsThermCond = 0.144;
    set.NumSimYr = 5;
    set.MaxStorTemp = 90;
    set.InitSurfTemp = 10;
    set.InitThermGrad = 0.03;
    set.NumPreYr = 1;
    set.MaxPreTemp = 40;
    set.MinPreTemp = 10;
    set.PrePhase = 30;
    set.AvgAirTemp = 8;
    set.AmpAirTemp = 12;
    set.AirTempPhase = 15;
    set.setLayerCount(qint16(layers));
    for (int i = 0; i < layers; ++i) {
        set.LayerThermCond[size_t(i)] = 7.5 + i;
        set.LayerHtCap[size_t(i)] = 2000 + 100 * i;
        set.LayerThick[size_t(i)] = 10 + 5 * i;
    }
    return set;
}

// The file holding `set`: a description after each value and text on the
// copied lines, then `trailing` lines after the layer block.
inline QByteArray parameterFileFor(const ParameterSet &set, int trailing = 2)
{
    QByteArray file;
    const int countLine = layerCountLine(layoutOf(set.Mode));
    const int last = countLine + 3 * qMax<int>(set.NumGrndLayer, 0) + trailing;
    for (int n = 0; n <= last; ++n) {
        QByteArray line;
        const int layerLine = n - countLine - 1;
        if (const std::optional<Param> param = paramAtLine(n, set.Mode)) {
            line = valueLineText(valueOf(set, *param)).trimmed().leftJustified(10, ' ')
                   + "! " + paramInfo(*param).name;
        } else if (n == LayerHeaderLine) {
            line = layerHeaderText(set.NumGrndLayer);
        } else if (n == ParamLineCountLine) {
            line = QByteArray::number(paramLineCount(set.NumGrndLayer, layoutOf(set.Mode)));
        } else if (layerLine >= 0 && layerLine < 3 * set.NumGrndLayer) {
            const std::vector<double> *arrays[] = {&set.LayerThermCond, &set.LayerHtCap, &set.LayerThick};
            line = valueLineText((*arrays[layerLine % 3])[size_t(layerLine / 3)]).trimmed();
        } else {
            line = "* line " + QByteArray::number(n) + " kept as it is";
        }
        file += line + "\r\n";
    }
    return file;
}

// Records every message box instead of showing it.
struct MessageRecorder
{
    QStringList texts;
    // The informative line of each box, in the order of texts.
    QStringList informative;
    Messages::Handler previous;
    MessageRecorder()
    {
        previous = Messages::setHandler([this](QWidget *, const QString &text, QMessageBox::Icon) {
            texts.append(text);
            informative.append(Messages::informativeText());
        });
    }
    ~MessageRecorder() { Messages::setHandler(previous); }
};

// A parameter file in its own folder, the program started on it, and the
// window open on it.
// The window's settings go to files in `folder`, never to the registry.
inline void useSettingsFolder(const QString &folder)
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

struct WindowFixture
{
    QTemporaryDir dir;
    QString path;
    MessageRecorder messages;
    // After the folder and before the window, so that its lock goes before
    // the folder does, and the window before it.
    EditSession session;
    std::unique_ptr<WizardWindow> window;

    explicit WindowFixture(const QByteArray &content, const QString &name = QStringLiteral("store.dat"))
    {
        useSettingsFolder(dir.filePath(QStringLiteral("settings")));
        path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        file.close();
        session.open(QLatin1Char('"') + path + QLatin1Char('"'));
        window = std::make_unique<WizardWindow>(session);
        QObject::connect(window.get(), &WizardWindow::editingEnded, [this] { session.end(); });
    }

    bool show()
    {
        window->show();
        return QTest::qWaitForWindowActive(window.get());
    }

    QByteArray fileBytes() const { return readBytes(path); }

    bool backupExists() const { return QFile::exists(session.backupPath()); }

    NumberTextBox *field(Control control) const { return window->field(control); }
    SelectCombo *combo(Control control) const { return window->combo(control); }
    QPushButton *button(Control control) const { return qobject_cast<QPushButton *>(window->control(control)); }

    void click(Control button) { QTest::mouseClick(this->button(button), Qt::LeftButton); }

    // Clicks Next or Back until the page is on view.
    void goToPage(int page)
    {
        for (int guard = 0; guard < 5 && window->pageNumber() != page; ++guard)
            click(window->pageNumber() < page ? Control::NextButton : Control::BackButton);
    }

    // The file's lines without their line ends.
    QList<QByteArray> fileLines() const
    {
        QList<QByteArray> lines = fileBytes().split('\n');
        for (QByteArray &line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
        }
        return lines;
    }

    // Types `text` into a field as the user does: click into it, select all,
    // rub it out, type.
    void type(Control target, const QString &text)
    {
        QLineEdit *edit = field(target)->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Picks an item of a combo box from its popup list, as the user does.
    void pick(Control target, int index)
    {
        SelectCombo *list = combo(target);
        list->setFocus(Qt::MouseFocusReason);
        list->showPopup();
        QTest::qWait(20);
        list->view()->setCurrentIndex(list->model()->index(index, 0));
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTRY_COMPARE(list->currentIndex(), index);
    }

    // Reads the file as the next start would.
    ParameterSet reread() const
    {
        ParameterSet set;
        QByteArray backup;
        readParameters(fileBytes(), set, backup, path);
        return set;
    }
};
