// Capturing colours: the hotkey press, the captured list and its rows, the notation change, the mixer, the
// copy, the swatch drag, the random swatches and the colour files.
#include "UiTestSupport.h"
#include "ui/history/ColorFileDialogs.h"
#include "widgets/LiveLabel.h"
#include "widgets/PictureBox.h"
#include "widgets/ShapeBox.h"
#include "widgets/UiText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The three channels differ, so a swapped order shows: 255,128,0 would turn into 0,128,255.
constexpr QRgb Orange = 0xFFFF8000;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QPoint Pointer(100, 100);
constexpr unsigned AltKey = 1; // ShortCut::ModAlt
constexpr std::uint16_t KeyC = 0x43;

// Answers the file dialogs as a test says.
class ScriptedFileDialogs : public ColorFileDialogs {
public:
    struct Answers {
        QString fileName; // empty: cancel
    };

    explicit ScriptedFileDialogs(Answers& answers)
        : m_answers(answers)
    {
    }
    QString openFileName(QWidget*) override { return m_answers.fileName; }
    QString saveFileName(QWidget*) override { return m_answers.fileName; }

private:
    // A reference to the test's own member, so a name set after the window was created still
    // decides the next dialog. Open and save give the same answer.
    Answers& m_answers;
};

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // The marker tells a file that cannot be opened from an empty one; a test that expects zero
    // bytes would otherwise pass without a file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure too, since a truncated colour file would test something
    // else.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Returns the colour that fills the whole image, or 0 when two pixels differ. 0 has no alpha, so
// it cannot be mistaken for an opaque colour, black included. The image needs at least one pixel.
QRgb uniformColour(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return 0;
    return first;
}

} // namespace

// Drives the real main window over the fake services and reads the results from its controls and
// its PickerState. Qt Test calls init() and cleanup() around each test and each data row, so
// nothing carries over. init() makes no window: a test calls createForm() itself, after it has
// prepared what the window must find at its start, such as settings or a refused hotkey.
class CaptureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void hotkeyCapturesUnderItsIdOnly();
    void captureRequestCapturesAsThePress();
    void hotkeySwatchRing();
    void hotkeyInDragMethodInsertsLastSample();
    void slotRuleAcrossInsertRecallClear();
    void fullListDropsTheOldest();
    void rowsAreOwnerDrawn();
    void notationChangeRewritesValueBoxAndRows();
    void notationChangeNeedsListAndNotation();
    void slidersRunMixerOncePerMove();
    void copyPutsValueBoxOnClipboard();
    void leftDragCapturesUnderReleasePoint();
    void dragWithoutTheScreenCapturesNothing();
    void dragCases_data();
    void dragCases();
    void dragMovementsCoalesce();
    void randomSwatches();
    void saveTypedNameWithoutExtension();
    void aNameThatIsNoUtf8IsSavedAndOpenedByItsBytes();
    void replaceQuestion_data();
    void replaceQuestion();
    void saveFailureShowsRuntimeText();
    void openReplacesList();
    void openStopsAtBadLine();
    void openErrorsAfterEmptyingList();
    void openTakesFirstHundredLines();
    void openGivesUpOnASilentPipe();
    void markupInAFileShowsAsText();
    void cancelledDialogsChangeNothing();

private:
    Platform::FakeScreenSampler& screen() { return m_fixture->sampler; }
    PickerState& state() { return m_form->pickerState(); }
    void createForm(const QStringList& settings = {});
    // Covers (70,70) to (129,129), so the pointer at (100,100) lies well inside the patch. A later
    // call paints over the earlier one.
    void showAtPointer(QRgb colour) { screen().fill(QRect(Pointer - QPoint(30, 30), QSize(60, 60)), colour); }
    // Alt+C over `colour`.
    void captureHotkey(QRgb colour);
    void chooseNotation(int index);
    QStringList rows();
    QRgb rowColour(int row);
    QString valueBox() { return control<QLineEdit>(m_form.get(), "edt_rgb")->text(); }
    QList<int> sliders();
    // The swatches are named img1 to img9; control() ends the run with qFatal for a number outside
    // them.
    PictureBox* swatch(int n) { return control<PictureBox>(m_form.get(), qPrintable(QStringLiteral("img%1").arg(n))); }
    QListView* list() { return control<QListView>(m_form.get(), "ListBox"); }
    void mouse(QEvent::Type type, int swatchNumber, Qt::MouseButton button, Qt::MouseButtons buttons);
    void recall(int row);
    QString file(const QString& name) const { return m_files->filePath(name); }
    void menu(const char* item) { control<QAction>(m_form.get(), item)->trigger(); }

    // Declared before m_form, so that even without cleanup() the window is destroyed before the
    // fixture whose fakes it was built from.
    std::unique_ptr<UiTestFixture> m_fixture;
    std::unique_ptr<TFormGetcolor> m_form;
    ScriptedFileDialogs::Answers m_answers;
    std::unique_ptr<QTemporaryDir> m_files;
};

void CaptureTest::init()
{
    m_fixture = std::make_unique<UiTestFixture>();
    // An empty name cancels, so a dialog that a test did not prepare for changes nothing.
    m_answers = {};
    m_files = std::make_unique<QTemporaryDir>();
    screen().setPointer(Pointer);
}

void CaptureTest::cleanup()
{
    // The window goes first, while the fakes it was given and the recording message boxes are
    // still in place.
    m_form.reset();
    m_fixture.reset();
}

void CaptureTest::createForm(const QStringList& settings)
{
    // The settings have to be on disk before the window is created, because its set-up runs then.
    // Without lines no file is written and the window starts from its defaults.
    if (!settings.isEmpty())
        m_fixture->writeSettings(settings);
    m_form = m_fixture->createForm();
    m_form->setFileDialogs(std::make_unique<ScriptedFileDialogs>(m_answers));
}

void CaptureTest::captureHotkey(QRgb colour)
{
    showAtPointer(colour);
    // A failed QVERIFY marks the test as failed but leaves only this helper; the calling test goes
    // on with its next line.
    QVERIFY(m_fixture->hotkey.pressCombination(AltKey, KeyC));
}

void CaptureTest::chooseNotation(int index)
{
    // As the user chooses: the index changes and the selector reports the choice.
    auto* selector = control<QComboBox>(m_form.get(), "combox_rgb");
    selector->setCurrentIndex(index);
    // Qt emits activated() for a user's choice and not for setCurrentIndex(), so it is emitted by
    // hand. An index of -1 stands for a selector without a choice.
    Q_EMIT selector->activated(index);
}

QStringList CaptureTest::rows()
{
    // Read through the list's model, top row first, so these are the texts the view is given to
    // show and not the slots of PickerState.
    QStringList texts;
    for (int row = 0; row < list()->model()->rowCount(); ++row)
        texts << list()->model()->index(row, 0).data().toString();
    return texts;
}

QRgb CaptureTest::rowColour(int row)
{
    // A row that supplies no colour reads as opaque black, because that is what an invalid QColor
    // gives. Where black is expected, the check of rows() is what proves that the row exists.
    return list()->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>().rgb();
}

QList<int> CaptureTest::sliders()
{
    QList<int> positions;
    for (const char* name : { "SB_R", "SB_G", "SB_B" })
        positions << control<QScrollBar>(m_form.get(), name)->value();
    return positions;
}

void CaptureTest::mouse(QEvent::Type type, int swatchNumber, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The position in the event is fixed and says nothing about the screen: the drag takes its
    // point from the fake sampler. A test therefore calls setPointer() before it sends the
    // movement. `button` is the one that changed, none for a movement, and `buttons` are those
    // still held.
    QMouseEvent event(type, QPointF(5, 5), QPointF(5, 5), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(swatch(swatchNumber), &event);
}

void CaptureTest::recall(int row)
{
    // The slot takes no row, so the row has to be made current before the double-click is run.
    list()->setCurrentIndex(list()->model()->index(row, 0));
    invokeSlot(m_form.get(), "ListBoxDblClick");
}

void CaptureTest::hotkeyCapturesUnderItsIdOnly()
{
    createForm();
    const std::uint32_t id = state().HotkeyAtom();
    QVERIFY(id != 0);
    showAtPointer(Orange);
    // Neither a neighbouring id nor 0 may capture; the empty list and the swatch number still at 1
    // show that nothing moved.
    m_fixture->hotkey.press(id + 1);
    m_fixture->hotkey.press(0);
    QCOMPARE(rows(), QStringList());
    QCOMPARE(state().HotkeySwatch, 1);

    // One press has to reach every place that shows the colour: the list, the value box, the
    // sliders with their labels and the selected entry. It also moves the swatch number on from 1
    // to 2.
    m_fixture->hotkey.press(id);
    QCOMPARE(rows(), QStringList { QStringLiteral("255,128,0") });
    QCOMPARE(rowColour(0), Orange);
    QCOMPARE(valueBox(), QStringLiteral("255,128,0"));
    QCOMPARE(sliders(), (QList<int> { 255, 128, 0 }));
    QCOMPARE(control<QLabel>(m_form.get(), "lab_g")->text(), QStringLiteral("G: 128"));
    QCOMPARE(state().SelectedEntry(), 0);
    QCOMPARE(state().HotkeySwatch, 2);

    // Once released, the old id no longer captures.
    invokeSlot(m_form.get(), "FormClose");
    // The id was saved before the close, so the press below repeats one that used to capture; the
    // list staying at one row shows that it is ignored.
    QVERIFY(m_fixture->hotkey.registered().empty());
    m_fixture->hotkey.press(id);
    QCOMPARE(rows().size(), 1);
}

void CaptureTest::captureRequestCapturesAsThePress()
{
    // The desktop refuses every combination, as where the program cannot grab keys: requests still capture.
    m_fixture->hotkey.setRefuse(true);
    // The refusal is set before this line because the window registers its hotkey while it is
    // being created.
    createForm();
    QVERIFY(!state().hotkey().isAvailable());
    state().hotkey().takeRequestsFrom(m_fixture->captureRequests);
    showAtPointer(Orange);
    QVERIFY(m_fixture->captureRequests.request());
    QCOMPARE(rows(), QStringList { QStringLiteral("255,128,0") });
    QCOMPARE(valueBox(), QStringLiteral("255,128,0"));
    QCOMPARE(state().HotkeySwatch, 2);
    // A second request shows that the source stays connected after the first, and that the newest
    // capture goes on top.
    showAtPointer(Blue);
    QVERIFY(m_fixture->captureRequests.request());
    QCOMPARE(rows(), (QStringList { QStringLiteral("0,0,255"), QStringLiteral("255,128,0") }));
    QCOMPARE(rowColour(0), Blue);

    // Once the window has gone, a request reaches nothing.
    m_form.reset();
    // The source belongs to the fixture and outlives the window, so the window must take its
    // handler out when it goes. request() returned true while there was one.
    QVERIFY(!m_fixture->captureRequests.request());
}

void CaptureTest::hotkeySwatchRing()
{
    createForm();
    auto* timer = control<QTimer>(m_form.get(), "TimeGetcolor");
    // A tick paints the live colour into a swatch, so one that came between the captures could
    // spoil the pictures compared below. The test runs its single tick by hand.
    timer->stop();
    QList<QRgb> colours;
    // Nine different colours, from (20,235,1) to (180,75,9), so a picture in the wrong swatch is
    // noticed.
    for (int n = 1; n <= 9; ++n)
        colours << qRgb(n * 20, 255 - n * 20, n);
    for (int n = 1; n <= 8; ++n)
        captureHotkey(colours[n - 1]);
    QCOMPARE(state().HotkeySwatch, 9);
    for (int n = 1; n <= 8; ++n)
        QCOMPARE(uniformColour(swatch(n)->picture()), colours[n - 1]);
    // The ninth capture fills swatch 9 and takes the number back to 1; a count that went on to 10
    // would name a swatch that does not exist.
    captureHotkey(colours[8]);
    QCOMPARE(state().HotkeySwatch, 1);
    QCOMPARE(uniformColour(swatch(9)->picture()), colours[8]);
    // The next tick paints the live colour into swatch 1 again.
    showAtPointer(Blue);
    invokeSlot(m_form.get(), "TimeGetcolorTimer");
    QCOMPARE(uniformColour(swatch(1)->picture()), Blue);
    QCOMPARE(uniformColour(swatch(2)->picture()), colours[1]);
}

void CaptureTest::hotkeyInDragMethodInsertsLastSample()
{
    // Method=0 selects the drag method, in which the hotkey does not read the screen. The orange
    // under the pointer is therefore ignored: the row gets the starting text R,G,B and the
    // starting sample, black, and swatch 1 stays unpainted.
    createForm({ QStringLiteral("[Options]"), QStringLiteral("Method=0") });
    captureHotkey(Orange);
    QCOMPARE(rows(), QStringList { QStringLiteral("R,G,B") });
    QCOMPARE(rowColour(0), qRgb(0, 0, 0));
    QCOMPARE(sliders(), (QList<int> { 0, 0, 0 }));
    QVERIFY(!swatch(1)->hasPicture());
}

void CaptureTest::slotRuleAcrossInsertRecallClear()
{
    createForm();
    const QRgb p = qRgb(10, 20, 30), q = qRgb(40, 50, 60), s = qRgb(70, 80, 90);
    captureHotkey(p);
    captureHotkey(q);
    captureHotkey(s);
    QCOMPARE(
        rows(), (QStringList { QStringLiteral("70,80,90"), QStringLiteral("40,50,60"), QStringLiteral("10,20,30") }));
    // Slots count from the oldest entry and rows from the newest: with three entries, row 0 is
    // slot 3 and row 2 is slot 1.
    QCOMPARE(state().HistoryColors(1), ExColor::MakeColor(10, 20, 30));
    QCOMPARE(state().HistoryColors(3), ExColor::MakeColor(70, 80, 90));
    // The text colour is the inverse of the entry: 255-70, 255-80 and 255-90 give 185, 175 and
    // 165.
    QCOMPARE(state().HistoryTextColors(3), ExColor::MakeColor(185, 175, 165));

    recall(2);
    QCOMPARE(state().SelectedEntry(), 2);
    QCOMPARE(valueBox(), QStringLiteral("10,20,30"));
    QCOMPARE(sliders(), (QList<int> { 10, 20, 30 }));
    QCOMPARE(rows().size(), 3);

    // A capture moves the selection back to the new top row, whichever row was recalled before.
    captureHotkey(Blue);
    QCOMPARE(state().SelectedEntry(), 0);
    QCOMPARE(valueBox(), QStringLiteral("0,0,255"));

    // The four captures paint swatches 1 to 4 by themselves; the others are touched here so that
    // the check after the clear covers all nine.
    for (int n = 1; n <= 9; ++n)
        swatch(n)->canvas();
    menu("Mclear");
    QCOMPARE(rows(), QStringList());
    QCOMPARE(valueBox(), QString());
    for (int n = 1; n <= 9; ++n)
        QVERIFY2(!swatch(n)->hasPicture(), qPrintable(QString::number(n)));
    // Clearing empties the list but leaves the slot colours as they were, so slot 4 still holds
    // the blue of the fourth capture.
    QCOMPARE(state().HistoryColors(4), ExColor::MakeColor(0, 0, 255));
    // A double-click on the empty list changes nothing.
    invokeSlot(m_form.get(), "ListBoxDblClick");
    QCOMPARE(valueBox(), QString());

    captureHotkey(Orange);
    // The count starts again after a clear, so the next capture overwrites slot 1 and the old
    // colours above it do not return as rows.
    QCOMPARE(state().HistoryColors(1), ExColor::MakeColor(255, 128, 0));
    QCOMPARE(rows(), QStringList { QStringLiteral("255,128,0") });
}

void CaptureTest::fullListDropsTheOldest()
{
    createForm();
    // The bound is inclusive, which makes one capture more than the list holds: 101 captures with
    // red from 0 to 100. The first, red 0, is the one that drops out.
    for (int n = 0; n <= PickerState::HistoryCapacity; ++n)
        captureHotkey(qRgb(n, 0, 0));
    QCOMPARE(rows().size(), PickerState::HistoryCapacity);
    QCOMPARE(rows().constFirst(), QStringLiteral("100,0,0"));
    QCOMPARE(rows().constLast(), QStringLiteral("1,0,0"));
    // The row colours must move along with the texts when the oldest entry goes: row 0 has red 100
    // and row 99 has red 1.
    for (int row = 0; row < PickerState::HistoryCapacity; ++row)
        QCOMPARE(rowColour(row), qRgb(100 - row, 0, 0));
}

void CaptureTest::rowsAreOwnerDrawn()
{
    createForm();
    captureHotkey(qRgb(255, 0, 0));
    captureHotkey(qRgb(255, 255, 255));
    list()->resize(129, 129);
    list()->setCurrentIndex(list()->model()->index(1, 0));
    // Lays the rows out now, as the image is taken without waiting for the view's own delayed
    // layout.
    list()->doItemsLayout();
    const QImage image = list()->viewport()->grab().toImage();
    QCOMPARE(list()->visualRect(list()->model()->index(1, 0)).height(), 20);
    QCOMPARE(list()->visualRect(list()->model()->index(1, 0)).top(), 20);

    // Row 0 white, row 1 red (selected, but not in the highlight colour); white borders between them.
    for (const QPoint border : { QPoint(0, 0), QPoint(60, 19), QPoint(60, 20), QPoint(60, 39) })
        QCOMPARE(QColor(image.pixel(border)), QColor(Qt::white));
    // Row 1 covers y 20 to 39, and x 100 lies to the right of the texts, so this pixel shows the
    // row's plain fill.
    QCOMPARE(QColor(image.pixel(100, 30)), QColor(Qt::red));
    QCOMPARE(QColor(image.pixel(100, 10)), QColor(Qt::white));
    // The texts in the inverse colours, from (+2, +2) on: cyan ink on red, black ink on white.
    bool cyanInk = false, blackInk = false;
    // One pixel of pure ink is enough, since smoothed glyph edges mix ink and background. The
    // ranges keep two pixels away from the row's top edge: 20+2 is 22.
    for (int y = 22; y < 38; ++y)
        for (int x = 2; x < 60; ++x)
            cyanInk = cyanInk || QColor(image.pixel(x, y)) == QColor(Qt::cyan);
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 60; ++x)
            blackInk = blackInk || QColor(image.pixel(x, y)) == QColor(Qt::black);
    QVERIFY(cyanInk);
    QVERIFY(blackInk);
    // Column 1 lies between the one-pixel border at x 0 and the text from x 2 on. It must be red
    // from y 21 to 38, so neither the border nor a focus frame may spread into it.
    for (int y = 1; y < 19; ++y)
        QCOMPARE(QColor(image.pixel(1, y + 20)), QColor(Qt::red));
}

void CaptureTest::notationChangeRewritesValueBoxAndRows()
{
    createForm();
    captureHotkey(Blue);
    captureHotkey(Orange);
    list()->setCurrentIndex(list()->model()->index(1, 0));
    chooseNotation(1);
    // The value box follows SelectedEntry, still 0 after the capture, and not the list's current
    // row, which is 1 here. That is why it shows orange and not blue.
    QCOMPARE(valueBox(), QStringLiteral("#FF8000"));
    QCOMPARE(rows(), (QStringList { QStringLiteral("#FF8000"), QStringLiteral("#0000FF") }));
    chooseNotation(5);
    // For 255,128,0 the hue is 60*128/255, about 30.1, written as 30. The percentages follow each
    // other without a comma, and the comparison is exact about that.
    QCOMPARE(rows(), (QStringList { QStringLiteral("30,100%100%"), QStringLiteral("240,100%100%") }));
    chooseNotation(0);
    QCOMPARE(valueBox(), QStringLiteral("255,128,0"));
    QCOMPARE(rows(), (QStringList { QStringLiteral("255,128,0"), QStringLiteral("0,0,255") }));
    // The selected row stays selected; colours stay.
    QCOMPARE(list()->currentIndex().row(), 1);
    QCOMPARE(rowColour(1), Blue);

    recall(1);
    chooseNotation(3);
    // This notation puts blue in the high byte: 0,0,255 becomes 0xFF0000, which a reader used to
    // #RRGGBB would take for red.
    QCOMPARE(valueBox(), QStringLiteral("0xFF0000"));
}

void CaptureTest::notationChangeNeedsListAndNotation()
{
    createForm();
    control<QLineEdit>(m_form.get(), "edt_rgb")->setText(QStringLiteral("kept"));
    // The list is still empty, so there is no entry to rewrite the value box from and the text put
    // there by hand must survive.
    chooseNotation(1);
    QCOMPARE(valueBox(), QStringLiteral("kept"));

    captureHotkey(Orange);
    // A program step that sets the index rewrites nothing.
    auto* selector = control<QComboBox>(m_form.get(), "combox_rgb");
    selector->setCurrentIndex(3);
    // The row was captured in notation 1 and keeps its text, because setCurrentIndex() alone does
    // not report a choice.
    QCOMPARE(rows(), QStringList { QStringLiteral("#FF8000") });
    chooseNotation(-1);
    QCOMPARE(rows(), QStringList { QStringLiteral("#FF8000") });

    // After a load of fewer entries than SelectedEntry + 1 the value box keeps its text; the rows change.
    chooseNotation(1);
    captureHotkey(Blue);
    captureHotkey(Blue);
    // Recalls orange from the bottom of three rows, so SelectedEntry is 2 and needs three entries.
    // The file read next has one.
    recall(2);
    // 255 is pure red, as the low byte of a number in the file holds red; the last comparison
    // shows it as 0x0000FF.
    writeBytes(file(QStringLiteral("one.zvc")), "255\r\n");
    m_answers.fileName = file(QStringLiteral("one.zvc"));
    menu("Mopen");
    chooseNotation(3);
    QCOMPARE(valueBox(), QStringLiteral("#FF8000"));
    QCOMPARE(rows(), QStringList { QStringLiteral("0x0000FF") });
}

void CaptureTest::slidersRunMixerOncePerMove()
{
    createForm();
    auto* preview = control<ShapeBox>(m_form.get(), "Shape");
    QList<QRgb> mixes;
    // Slots run in the order they were connected. These come after the window's own, so the
    // preview already has its new brush when the colour is noted.
    for (const char* name : { "SB_R", "SB_G", "SB_B" })
        connect(control<QScrollBar>(m_form.get(), name), &QScrollBar::valueChanged, this,
            [&mixes, preview] { mixes << preview->brushColor().rgb(); });

    captureHotkey(qRgb(10, 20, 30));
    // The sliders start at 255 and are set in the order red, green, blue, with one mix after each:
    // the first still has 255 for green and blue.
    QCOMPARE(mixes, (QList<QRgb> { qRgb(10, 255, 255), qRgb(10, 20, 255), qRgb(10, 20, 30) }));
    QCOMPARE(control<QLabel>(m_form.get(), "lab_r")->text(), QStringLiteral("R: 10"));
    QCOMPARE(control<QLabel>(m_form.get(), "lab_b")->text(), QStringLiteral("B: 30"));

    mixes.clear();
    captureHotkey(qRgb(10, 99, 30));
    // Red and blue keep their values, and a scroll bar reports only a change, so the step from 20
    // to 99 in green gives a single mix.
    QCOMPARE(mixes, QList<QRgb> { qRgb(10, 99, 30) });
    mixes.clear();
    recall(1);
    QCOMPARE(mixes, QList<QRgb> { qRgb(10, 20, 30) });

    // The user's mix reaches neither the value box nor the list.
    mixes.clear();
    // Stands for the user moving the slider: the preview and the label follow, while the value box
    // and the recalled row keep 10,20,30.
    control<QScrollBar>(m_form.get(), "SB_G")->setValue(0);
    QCOMPARE(mixes, QList<QRgb> { qRgb(10, 0, 30) });
    QCOMPARE(control<QLabel>(m_form.get(), "lab_g")->text(), QStringLiteral("G: 0"));
    QCOMPARE(valueBox(), QStringLiteral("10,20,30"));
    QCOMPARE(rowColour(1), qRgb(10, 20, 30));
}

void CaptureTest::copyPutsValueBoxOnClipboard()
{
    createForm();
    auto* copy = control<QPushButton>(m_form.get(), "Button1");
    m_fixture->clipboard.setText(QStringLiteral("before"));
    copy->click();
    QCOMPARE(m_fixture->clipboard.text(), QStringLiteral("before"));
    // The one write is the test's own setText(): with an empty value box the button leaves the
    // clipboard alone instead of emptying it.
    QCOMPARE(m_fixture->clipboard.writeCount(), 1);

    captureHotkey(Orange);
    chooseNotation(1);
    copy->click();
    QCOMPARE(m_fixture->clipboard.text(), QStringLiteral("#FF8000"));
    // The copied text is also left selected in the value box.
    QCOMPARE(control<QLineEdit>(m_form.get(), "edt_rgb")->selectedText(), QStringLiteral("#FF8000"));
}

void CaptureTest::leftDragCapturesUnderReleasePoint()
{
    createForm({ QStringLiteral("[Options]"), QStringLiteral("Method=0") });
    screen().fill(QRect(400, 300, 10, 10), Blue);
    mouse(QEvent::MouseButtonPress, 4, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(state().DragSwatch, 4);
    // The pointer moves before the event is sent, because the handler reads the colour and the
    // position from the sampler while it runs.
    screen().setPointer(QPoint(405, 305));
    mouse(QEvent::MouseMove, 4, Qt::NoButton, Qt::LeftButton);
    // Checked first, as overrideCursor() returns null when no cursor is set and the next line uses
    // the pointer.
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QCOMPARE(uniformColour(swatch(4)->picture()), Blue);
    QVERIFY(control<PictureBox>(m_form.get(), "img_zoom")->hasPicture());
    QCOMPARE(control<LiveLabel>(m_form.get(), "lab_xy")->text(), QStringLiteral("[405, 305]"));
    // The release ends the drag: it restores the cursor, clears the magnifier and inserts the
    // colour last sampled.
    mouse(QEvent::MouseButtonRelease, 4, Qt::LeftButton, Qt::NoButton);

    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!control<PictureBox>(m_form.get(), "img_zoom")->hasPicture());
    QCOMPARE(rows(), QStringList { QStringLiteral("0,0,255") });
    QCOMPARE(valueBox(), QStringLiteral("0,0,255"));
    QCOMPARE(sliders(), (QList<int> { 0, 0, 255 }));
    // The picture stays in the swatch after the release. A drag also leaves the hotkey's swatch
    // number at 1, so the two ways of capturing do not disturb each other.
    QCOMPARE(uniformColour(swatch(4)->picture()), Blue);
    QCOMPARE(state().HotkeySwatch, 1);
}

// Under Wayland before the desktop's consent (or after its end) the drag reads nothing and captures nothing
// stale; the magnifier keeps saying why.
void CaptureTest::dragWithoutTheScreenCapturesNothing()
{
    createForm({ QStringLiteral("[Options]"), QStringLiteral("Method=0") });
    screen().setAccess(ScreenCastRules::ScreenAccess::Ended, "the desktop ended the screen cast");
    // Kept as a copy of the picture from before the drag, so that the comparison at the end can
    // tell that the magnifier was given a different one.
    const QImage notice = control<PictureBox>(m_form.get(), "img_zoom")->picture();
    mouse(QEvent::MouseButtonPress, 4, Qt::LeftButton, Qt::LeftButton);
    screen().setPointer(QPoint(405, 305));
    mouse(QEvent::MouseMove, 4, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 4, Qt::LeftButton, Qt::NoButton);
    QVERIFY(!QGuiApplication::overrideCursor());
    // Not even the starting sample may be inserted here, unlike a release without movement while
    // the screen can be read.
    QCOMPARE(rows(), QStringList());
    // The notice says that nothing was captured; its tooltip still says why.
    QVERIFY(control<PictureBox>(m_form.get(), "img_zoom")->hasPicture());
    QVERIFY(control<PictureBox>(m_form.get(), "img_zoom")->picture() != notice);
    QVERIFY(control<PictureBox>(m_form.get(), "img_zoom")->toolTip().startsWith(QStringLiteral("屏幕共享已结束")));
}

void CaptureTest::dragCases_data()
{
    QTest::addColumn<bool>("dragMethod");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<bool>("zoom");
    QTest::addColumn<QStringList>("rowsAfter");
    QTest::addColumn<bool>("sampled");
    // What the live sampler saw last. A release in the drag method inserts this when the drag
    // itself has sampled nothing.
    const QStringList lastSample { QStringLiteral("255,128,0") };
    QTest::newRow("press and release without moving")
        << true << int(Qt::LeftButton) << false << true << lastSample << false;
    // The right button starts no sampling, yet its release inserts a row like the left one.
    QTest::newRow("right button samples nothing")
        << true << int(Qt::RightButton) << true << true << lastSample << false;
    QTest::newRow("hotkey method only remembers the swatch")
        << false << int(Qt::LeftButton) << true << true << QStringList() << false;
    // Switching the magnifier off must not stop the sampling: the swatch and the row still get the
    // blue under the pointer.
    QTest::newRow("magnifier off") << true << int(Qt::LeftButton) << true << false
                                   << QStringList { QStringLiteral("0,0,255") } << true;
}

void CaptureTest::dragCases()
{
    QFETCH(bool, dragMethod);
    QFETCH(int, button);
    QFETCH(bool, moves);
    QFETCH(bool, zoom);
    QFETCH(QStringList, rowsAfter);
    QFETCH(bool, sampled);

    createForm();
    // Stopped so that no tick adds to the grab count or replaces the last sample while the drag
    // runs.
    control<QTimer>(m_form.get(), "TimeGetcolor")->stop();
    // The live sampler leaves orange as the last sample; then the method may change.
    showAtPointer(Orange);
    // Has to run while the hotkey method, the default, is still on: in the drag method nothing is
    // sampled without a drag.
    invokeSlot(m_form.get(), "TimeGetcolorTimer");
    if (dragMethod)
        menu("MDrag");
    if (!zoom)
        menu("Mnot");
    auto* magnifier = control<PictureBox>(m_form.get(), "img_zoom");
    screen().fill(QRect(400, 300, 10, 10), Blue);
    // Taken after the tick, so the difference further down counts the grabs of the drag alone.
    const int grabs = screen().grabCount();
    const auto pressed = static_cast<Qt::MouseButton>(button);

    mouse(QEvent::MouseButtonPress, 6, pressed, pressed);
    // The pointer reaches the blue patch in every case. In the one without a movement event the
    // row must still be orange, which shows that the release itself does not sample.
    screen().setPointer(QPoint(405, 305));
    if (moves)
        mouse(QEvent::MouseMove, 6, Qt::NoButton, pressed);
    QCOMPARE(magnifier->hasPicture(), zoom);
    mouse(QEvent::MouseButtonRelease, 6, pressed, Qt::NoButton);

    // The press is remembered in both methods and for both buttons, even where nothing is
    // captured.
    QCOMPARE(state().DragSwatch, 6);
    QCOMPARE(rows(), rowsAfter);
    QCOMPARE(swatch(6)->hasPicture(), sampled);
    // A sampled drag has one movement and must read the screen exactly once; the other cases must
    // not read it at all.
    QCOMPARE(screen().grabCount() - grabs, sampled ? 1 : 0);
    QVERIFY(!QGuiApplication::overrideCursor());
    // The release clears the magnifier in the drag method only.
    QCOMPARE(magnifier->hasPicture(), zoom && !dragMethod);
}

void CaptureTest::dragMovementsCoalesce()
{
    createForm({ QStringLiteral("[Options]"), QStringLiteral("Method=0") });
    screen().fill(QRect(400, 300, 100, 10), Blue);
    screen().fill(QRect(500, 300, 10, 10), Orange);
    const int grabs = screen().grabCount();
    mouse(QEvent::MouseButtonPress, 1, Qt::LeftButton, Qt::LeftButton);
    // A fast mouse: a hundred movements before the event loop turns once.
    for (int x = 400; x < 500; ++x) {
        screen().setPointer(QPoint(x, 305));
        mouse(QEvent::MouseMove, 1, Qt::NoButton, Qt::LeftButton);
    }
    // The first movement is sampled at once and the other 99 wait together for the next frame.
    QCOMPARE(screen().grabCount() - grabs, 1);
    // That frame samples once, at the newest position, which is why the label reads 499 and not
    // one of the points in between.
    QTRY_COMPARE(screen().grabCount() - grabs, 2);
    QCOMPARE(control<LiveLabel>(m_form.get(), "lab_xy")->text(), QStringLiteral("[499, 305]"));
    // Gives a late frame the time to show itself: with no movement waiting, the count has to stay
    // at 2.
    QTest::qWait(100);
    QCOMPARE(screen().grabCount() - grabs, 2);

    // A movement still waiting for its frame is sampled before the release inserts.
    mouse(QEvent::MouseMove, 1, Qt::NoButton, Qt::LeftButton);
    // The movement just sent may be sampled at once, still over blue, which leaves the next one,
    // over orange, waiting. If the release dropped it, the row would read 0,0,255.
    screen().setPointer(QPoint(505, 305));
    mouse(QEvent::MouseMove, 1, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, 1, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(rows(), QStringList { QStringLiteral("255,128,0") });
}

void CaptureTest::randomSwatches()
{
    createForm({ QStringLiteral("[Options]"), QStringLiteral("Method=0") });
    // In the drag method this inserts the starting sample, so the list has a row that the random
    // colours could wrongly change.
    captureHotkey(Orange);
    menu("N3");
    QList<QRgb> first;
    for (int n = 1; n <= 9; ++n) {
        const QRgb colour = uniformColour(swatch(n)->picture());
        // uniformColour() gives 0 for a mixed picture, so this also fails when a swatch is painted
        // in part.
        QVERIFY2(colour != 0, "a swatch is not one uniform colour");
        // No channel may reach 255, so pure white, for one, cannot come up.
        QVERIFY(qRed(colour) < 255 && qGreen(colour) < 255 && qBlue(colour) < 255);
        first << colour;
    }
    menu("N3");
    QList<QRgb> second;
    for (int n = 1; n <= 9; ++n)
        second << uniformColour(swatch(n)->picture());
    // The colours are compared as a set of nine: one swatch may repeat by chance, but all nine
    // repeating is too unlikely to matter.
    QVERIFY(first != second);
    // The random colours stay in the swatches: the list keeps its single row and the current
    // sample its red of 0.
    QCOMPARE(rows(), QStringList { QStringLiteral("R,G,B") });
    QCOMPARE(state().CurRed, 0);
}

void CaptureTest::saveTypedNameWithoutExtension()
{
    createForm();
    captureHotkey(Blue);
    captureHotkey(qRgb(255, 0, 0));
    captureHotkey(qRgb(255, 255, 255));
    m_answers.fileName = file(QStringLiteral("colours"));
    menu("Msave");
    // Newest first, one number to a line, each ended by CR LF. A number is red + 256*green +
    // 65536*blue, so blue gives 255*65536 = 16711680 and red gives 255.
    QCOMPARE(readBytes(file(QStringLiteral("colours.zvc"))), QByteArray("16777215\r\n255\r\n16711680\r\n"));
    // The extension is added to the typed name, and no second file may be left under the bare one.
    QVERIFY(!QFile::exists(file(QStringLiteral("colours"))));
    QVERIFY(m_fixture->messageBoxes.shown.isEmpty());

    // An empty list saves zero bytes.
    menu("Mclear");
    m_answers.fileName = file(QStringLiteral("empty.zvc"));
    menu("Msave");
    QCOMPARE(readBytes(file(QStringLiteral("empty.zvc"))), QByteArray());
}

void CaptureTest::aNameThatIsNoUtf8IsSavedAndOpenedByItsBytes()
{
    createForm();
    captureHotkey(qRgb(255, 0, 0));
    // "café" in Latin-1, as an older system or another machine's archive may have named it.
    const std::string folder = QFile::encodeName(m_files->path()).toStdString();
    // The byte E9 followed by the end of the name or by a dot is no valid UTF-8, so decoding and
    // encoding the name in the usual way would lose it.
    const std::string latin1 = folder + "/caf\xE9";
    m_answers.fileName = UiText::fromFileName(latin1);
    menu("Msave");
    QVERIFY(m_fixture->errorBoxes.isEmpty());
    // Listed through std::filesystem, which hands the names over as bytes; a list of QStrings
    // would already have decoded them.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    QCOMPARE(names, std::vector<std::string> { "caf\xE9.zvc" });

    // Saving again asks about the file, named as a user can read it.
    m_answers.fileName = UiText::fromFileName(latin1 + ".zvc");
    // Refusing keeps the first file as it was, so the load at the end reads what the first save
    // wrote.
    m_fixture->messageBoxes.answer = false;
    menu("Msave");
    // The byte that cannot be decoded appears as U+FFFD in the question, while the file on disk
    // keeps its real name.
    QCOMPARE(m_fixture->messageBoxes.texts(MessageBoxes::Icon::Warning),
        QStringList { QString::fromStdString(folder) + QStringLiteral("/caf\uFFFD.zvc已存在。要替换它吗？") });

    menu("Mclear");
    // The dialog still answers with the name that ends in .zvc. The list was cleared just before,
    // so the row can only come from the file found under those bytes.
    menu("Mopen");
    QVERIFY(m_fixture->errorBoxes.isEmpty());
    QCOMPARE(rows(), QStringList { QStringLiteral("255,0,0") });
}

void CaptureTest::replaceQuestion_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("No leaves the file") << false << QByteArray("old\r\n");
    QTest::newRow("Yes replaces it") << true << QByteArray("255\r\n");
}

void CaptureTest::replaceQuestion()
{
    QFETCH(bool, replace);
    QFETCH(QByteArray, bytes);
    createForm();
    captureHotkey(qRgb(255, 0, 0));
    const QString existing = file(QStringLiteral("old.zvc"));
    writeBytes(existing, "old\r\n");
    m_answers.fileName = existing;
    // The fake returns this as the user's Yes or No when the save asks its question.
    m_fixture->messageBoxes.answer = replace;
    menu("Msave");
    QCOMPARE(m_fixture->messageBoxes.texts(MessageBoxes::Icon::Warning),
        QStringList { existing + QStringLiteral("已存在。要替换它吗？") });
    QCOMPARE(m_fixture->messageBoxes.shown.constFirst().message.buttons, MessageBoxes::Buttons::YesNo);
    QCOMPARE(readBytes(existing), bytes);
    // Hidden files are listed too, so a temporary file left behind by either answer would show up
    // here.
    QCOMPARE(QDir(m_files->path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("old.zvc") });
}

void CaptureTest::saveFailureShowsRuntimeText()
{
    createForm();
    // The folder in this path does not exist, so the file cannot be created; the error must reach
    // the user as a box.
    m_answers.fileName = file(QStringLiteral("missing/colours.zvc"));
    menu("Msave");
    QCOMPARE(m_fixture->errorBoxes, QStringList { QStringLiteral("File not found.") });
}

void CaptureTest::openReplacesList()
{
    createForm();
    captureHotkey(Orange);
    chooseNotation(1);
    writeBytes(file(QStringLiteral("three.zvc")), "16777215\r\n255\r\n16711680\r\n");
    // Named without its extension, which opening has to add just as saving does.
    m_answers.fileName = file(QStringLiteral("three"));
    menu("Mopen");
    QCOMPARE(rows(), (QStringList { QStringLiteral("#FFFFFF"), QStringLiteral("#FF0000"), QStringLiteral("#0000FF") }));
    // The first line of the file becomes the top row and so takes the highest slot, 3; the last
    // line, blue, is slot 1, whose inverse is 255,255,0.
    QCOMPARE(state().HistoryColors(3), ExColor::MakeColor(255, 255, 255));
    QCOMPARE(state().HistoryTextColors(1), ExColor::MakeColor(255, 255, 0));
    // The load leaves the value box, SelectedEntry and the sliders alone.
    QCOMPARE(valueBox(), QStringLiteral("#FF8000"));
    QCOMPARE(state().SelectedEntry(), 0);
    QCOMPARE(sliders(), (QList<int> { 255, 128, 0 }));
    QVERIFY(m_fixture->errorBoxes.isEmpty());
}

void CaptureTest::openStopsAtBadLine()
{
    createForm();
    writeBytes(file(QStringLiteral("bad.zvc")), "16777215\r\n255\r\nzz\r\n65280\r\n");
    m_answers.fileName = file(QStringLiteral("bad.zvc"));
    menu("Mopen");
    // The lines before the bad one stay loaded, and 65280 after it is not read although it is a
    // valid number.
    QCOMPARE(rows(), (QStringList { QStringLiteral("255,255,255"), QStringLiteral("255,0,0") }));
    // With two rows loaded the first line is in slot 2, so the slots are numbered by what was
    // really read and not by the four lines of the file.
    QCOMPARE(state().HistoryColors(2), ExColor::MakeColor(255, 255, 255));
    QCOMPARE(m_fixture->errorBoxes, QStringList { QStringLiteral("'zz' is not a valid integer value.") });

    // One more CR LF after the last number is an empty line: everything loads, then the error.
    m_fixture->errorBoxes.clear();
    writeBytes(file(QStringLiteral("trailing.zvc")), "255\r\n\r\n");
    m_answers.fileName = file(QStringLiteral("trailing.zvc"));
    menu("Mopen");
    QCOMPARE(rows(), QStringList { QStringLiteral("255,0,0") });
    QCOMPARE(m_fixture->errorBoxes, QStringList { QStringLiteral("'' is not a valid integer value.") });
}

void CaptureTest::openErrorsAfterEmptyingList()
{
    createForm();
    captureHotkey(Orange);
    const QString missing = file(QStringLiteral("missing.zvc"));
    m_answers.fileName = missing;
    menu("Mopen");
    // The list is emptied before the file is opened, so a failed open loses the orange row as
    // well.
    QCOMPARE(rows(), QStringList());
    QCOMPARE(m_fixture->errorBoxes,
        QStringList {
            QStringLiteral("Cannot open file \"") + missing + QStringLiteral("\". No such file or directory.") });
}

void CaptureTest::openGivesUpOnASilentPipe()
{
    createForm();
    // A FIFO whose writer keeps it open and sends nothing: the window must not wait for it for ever.
    const QString fifo = file(QStringLiteral("silent.zvc"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // The reading end is opened first and without blocking, since opening a FIFO for writing waits
    // until there is a reader. The open writer then keeps the program from seeing an end of file.
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
    QVERIFY(reader >= 0 && writer >= 0);
    m_answers.fileName = fifo;
    // Returns once the load has given up; a read without a time limit would hang the test here.
    menu("Mopen");
    ::close(writer);
    ::close(reader);
    QCOMPARE(rows(), QStringList());
    QCOMPARE(m_fixture->errorBoxes,
        QStringList { QStringLiteral("Cannot open file \"") + fifo + QStringLiteral("\". Connection timed out.") });
}

void CaptureTest::openTakesFirstHundredLines()
{
    createForm();
    QByteArray bytes;
    for (int n = 0; n < 150; ++n)
        bytes += QByteArray::number(n) + "\r\n";
    writeBytes(file(QStringLiteral("long.zvc")), bytes);
    m_answers.fileName = file(QStringLiteral("long.zvc"));
    menu("Mopen");
    QCOMPARE(rows().size(), PickerState::HistoryCapacity);
    QCOMPARE(rows().constFirst(), QStringLiteral("0,0,0"));
    // A load keeps the first hundred lines, 0 to 99, and leaves out the rest, whereas a capture
    // into a full list drops the oldest entry.
    QCOMPARE(rows().constLast(), QStringLiteral("99,0,0"));
    const QStringList information = m_fixture->messageBoxes.texts(MessageBoxes::Icon::Information);
    QCOMPARE(information.size(), 1);
    QVERIFY(information.constFirst().contains(QStringLiteral("100")));
    QVERIFY(m_fixture->errorBoxes.isEmpty());

    // Exactly a hundred lines is no news.
    m_fixture->messageBoxes.shown.clear();
    writeBytes(file(QStringLiteral("hundred.zvc")), bytes.left(bytes.indexOf("100\r\n")));
    m_answers.fileName = file(QStringLiteral("hundred.zvc"));
    menu("Mopen");
    QCOMPARE(rows().size(), PickerState::HistoryCapacity);
    QVERIFY(m_fixture->messageBoxes.texts(MessageBoxes::Icon::Information).isEmpty());
}

void CaptureTest::markupInAFileShowsAsText()
{
    createForm();
    const QString line = QStringLiteral("<a href=\"http://x.example/\">1</a><img src=\"y.png\">");
    writeBytes(file(QStringLiteral("markup.zvc")), line.toUtf8() + "\r\n");
    m_answers.fileName = file(QStringLiteral("markup.zvc"));
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    // Queued before the menu is triggered, because the box runs an event loop of its own and
    // menu() does not return until it is closed. The timer fires inside that loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        // The object name Qt gives to the label that holds a message box's text.
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        shown = label->text();
        format = label->textFormat();
        box->accept();
    });
    // Qt's own boxes, as the program shows them.
    MessageBoxes::install(nullptr);
    menu("Mopen");
    // Put back before the comparisons, since a failed one leaves the test at once.
    MessageBoxes::install(&m_fixture->messageBoxes);
    // The text alone would look right even as rich text, since the label returns its source; the
    // format is what shows that the link and the image are not interpreted.
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, QLatin1Char('\'') + line + QStringLiteral("' is not a valid integer value."));
}

void CaptureTest::cancelledDialogsChangeNothing()
{
    createForm();
    captureHotkey(Orange);
    m_answers.fileName.clear();
    menu("Mopen");
    menu("Msave");
    // A cancelled open must stop before the list is emptied, which a real load does first.
    QCOMPARE(rows(), QStringList { QStringLiteral("255,128,0") });
    QVERIFY(QDir(m_files->path()).isEmpty());
    QVERIFY(m_fixture->errorBoxes.isEmpty());
}

// The .moc file has to be included after the class, because a class with Q_OBJECT that is declared
// in a source file gets its meta-object code this way.
CHROMAPICK_UI_TEST_MAIN(CaptureTest)
#include "tst_capture.moc"
