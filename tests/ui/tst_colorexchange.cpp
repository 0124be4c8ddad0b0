/*
 * Drives the copy, export and import commands of a main window that every test builds afresh on a
 * UiTestFixture. A test first calls createForm, since init leaves m_form empty and the helpers
 * dereference it. Colours enter the list through a simulated hotkey press over a painted patch of
 * the sampler, or through an imported file. The file dialogs answer with m_answer, which a test
 * sets before it triggers Mexport or Mimport. Results are read back from the clipboard, the list's
 * model, the file's bytes and the boxes the fixture records.
 */
#include "UiTestSupport.h"
#include "ui/history/ColorExchange.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

constexpr unsigned AltKey = 1; // ShortCut::ModAlt
constexpr std::uint16_t KeyC = 0x43;
const QPoint Pointer(100, 100);

// Answers the export and the import dialog with the same name, so one test can write a file and
// read it back.
class ScriptedPaletteDialogs : public PaletteFileDialogs {
public:
    explicit ScriptedPaletteDialogs(QString& answer)
        : m_answer(answer)
    {
    }
    QString exportFileName(QWidget*) override { return m_answer; }
    QString importFileName(QWidget*) override { return m_answer; }

private:
    // A reference, because createForm hands the dialogs over before a test sets m_answer: the
    // command sees the value of the moment it runs. The string has to outlive the form, which
    // cleanup destroys while m_answer still exists.
    QString& m_answer;
};

// Gives an empty array for a file that can't be opened, so comparing with expected bytes fails
// instead of crashing.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed when the helper returns, so the bytes are on disk for the next command. A
// failed QVERIFY leaves this helper only; the calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class ColorExchangeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void copyAsWritesEachNotationAndEachTemplate();
    void aListRowsMenuCopiesThatRowsColour();
    void exportThenImportGivesTheListBack();
    void aBadPaletteFileLoadsNothing();
    void anImportKeepsTheListsCapacity();

private:
    void createForm(const QStringList& settings = {});
    void capture(QRgb colour);
    QStringList rows();
    ColorExchange& exchange() { return *m_form->findChild<ColorExchange*>(QStringLiteral("colorExchange")); }
    QString file(const QString& name) const { return m_files->filePath(name); }

    std::unique_ptr<UiTestFixture> m_fixture;
    std::unique_ptr<TFormGetcolor> m_form;
    std::unique_ptr<QTemporaryDir> m_files;
    QString m_answer;
};

void ColorExchangeTest::init()
{
    m_fixture = std::make_unique<UiTestFixture>();
    m_files = std::make_unique<QTemporaryDir>();
    m_fixture->sampler.setPointer(Pointer);
}

void ColorExchangeTest::cleanup()
{
    // The form goes before the fixture that made it. m_files stays until the next init replaces
    // it, which removes the old directory.
    m_form.reset();
    m_fixture.reset();
}

void ColorExchangeTest::createForm(const QStringList& settings)
{
    // Written before the form exists, so that the form finds the settings when it starts.
    if (!settings.isEmpty())
        m_fixture->writeSettings(settings);
    m_form = m_fixture->createForm();
    exchange().setPaletteDialogs(std::make_unique<ScriptedPaletteDialogs>(m_answer));
}

void ColorExchangeTest::capture(QRgb colour)
{
    // The patch reaches from 70 to 129 on both axes, with the pointer well inside it.
    m_fixture->sampler.fill(QRect(Pointer - QPoint(30, 30), QSize(60, 60)), colour);
    QVERIFY(m_fixture->hotkey.pressCombination(AltKey, KeyC));
}

// The display texts from top to bottom. They depend on the notation chosen in combox_rgb: "9,9,9"
// at the start, the "#010203" style after index 1.
QStringList ColorExchangeTest::rows()
{
    QStringList texts;
    const QAbstractItemModel* model = control<QListView>(m_form.get(), "ListBox")->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, 0).data().toString();
    return texts;
}

void ColorExchangeTest::copyAsWritesEachNotationAndEachTemplate()
{
    // The second template is broken on purpose. Building the menu reports nothing; the error
    // appears when its item is chosen.
    createForm({ QStringLiteral("[CopyTemplates]"), QStringLiteral("css var=var(--c, #{hex}) /* {oklch.h:1} */"),
        QStringLiteral("broken=rgb({r} {green})") });
    // The menu gets no parent, so the unique_ptr owns it.
    std::unique_ptr<QMenu> menu(exchange().copyAsMenu(ExColor::MakeColor(255, 128, 0), nullptr));
    QCOMPARE(menu->title(), QStringLiteral("复制为"));
    // One colour for all cases. 128/255 is 0.50196, hence 0.5020 in vec4, and {oklch.h:1} rounds
    // the hue 52.985 to 53.0.
    const struct {
        const char* item;
        const char* text;
    } cases[] = {
        { "copyAs_oklch", "oklch(73.189% 0.1858 52.985)" },
        { "copyAs_css-rgb", "rgb(255 128 0)" },
        { "copyAs_vec4", "vec4(1.0000, 0.5020, 0.0000, 1.0000)" },
        { "copyAs_android", "0xFFFF8000" },
        { "copyAs_html", "#FF8000" },
        { "copyTemplate_css var", "var(--c, #FF8000) /* 53.0 */" },
    };
    for (const auto& c : cases) {
        QAction* item = menu->findChild<QAction*>(QLatin1String(c.item));
        QVERIFY2(item, c.item);
        item->trigger();
        QCOMPARE(m_fixture->clipboard.text(), QString::fromUtf8(c.text));
    }
    QVERIFY(m_fixture->errorBoxes.isEmpty());
    menu->findChild<QAction*>(QStringLiteral("copyTemplate_broken"))->trigger();
    // Columns count from 1: in "rgb({r} {green})" the brace of {green} is the ninth character.
    QCOMPARE(m_fixture->errorBoxes,
        QStringList { QStringLiteral("Template \"broken\", column 9: unknown placeholder '{green}'.") });
    // A failed template leaves the clipboard as the last good case set it.
    QCOMPARE(m_fixture->clipboard.text(), QStringLiteral("var(--c, #FF8000) /* 53.0 */"));
}

void ColorExchangeTest::aListRowsMenuCopiesThatRowsColour()
{
    createForm();
    // Two different colours, so a menu that took the wrong row would copy another text.
    capture(qRgb(255, 0, 0));
    capture(qRgb(0, 0, 255));
    QListView* list = control<QListView>(m_form.get(), "ListBox");
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The popup is taken over as soon as it shows: its 复制为 item for HEX is chosen.
    bool chosen = false;
    // Queued before the signal is emitted, because the menu holds up the emit until it closes. The
    // timer fires inside that wait.
    QTimer::singleShot(0, this, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (auto* copyAs = popup ? popup->findChild<QMenu*>(QStringLiteral("copyAsMenu")) : nullptr) {
            copyAs->findChild<QAction*>(QStringLiteral("copyAs_hex"))->trigger();
            chosen = true;
        }
        // Closed even when the item was not found, or the emit below would not return.
        if (popup)
            popup->close();
    });
    const QRect second = list->visualRect(list->model()->index(1, 0));
    Q_EMIT list->customContextMenuRequested(second.center());
    QVERIFY(chosen);
    QCOMPARE(m_fixture->clipboard.text(), QStringLiteral("0x0000FF"));
}

void ColorExchangeTest::exportThenImportGivesTheListBack()
{
    createForm();
    capture(qRgb(255, 0, 0));
    capture(qRgb(0, 128, 0));
    capture(qRgb(1, 2, 3));
    m_answer = file(QStringLiteral("list.gpl"));
    control<QAction>(m_form.get(), "Mexport")->trigger();
    // The file keeps the order of the list. Numbers are padded to three places, and 1 2 3 is named
    // black although it is not exactly that colour.
    QCOMPARE(fileBytes(m_answer),
        QByteArray("GIMP Palette\nName: Chromapick\nColumns: 0\n#\n  1   2   3\tblack\n  0 128   0\tgreen\n"
                   "255   0   0\tred\n"));

    // Emptied first, so the rows compared below can come only from the file.
    control<QAction>(m_form.get(), "Mclear")->trigger();
    auto* selector = control<QComboBox>(m_form.get(), "combox_rgb");
    selector->setCurrentIndex(1);
    // setCurrentIndex doesn't emit activated, which Qt keeps for a user's choice, so the test
    // emits it.
    Q_EMIT selector->activated(1);
    control<QAction>(m_form.get(), "Mimport")->trigger();
    QCOMPARE(rows(), (QStringList { QStringLiteral("#010203"), QStringLiteral("#008000"), QStringLiteral("#FF0000") }));
    QVERIFY(m_fixture->errorBoxes.isEmpty());

    // A second export over the first asks first; No leaves the file as it was.
    m_fixture->messageBoxes.answer = false;
    // Other content than the palette, so that any overwriting would show.
    writeBytes(m_answer, "kept");
    control<QAction>(m_form.get(), "Mexport")->trigger();
    QCOMPARE(fileBytes(m_answer), QByteArray("kept"));
}

void ColorExchangeTest::aBadPaletteFileLoadsNothing()
{
    createForm();
    capture(qRgb(9, 9, 9));
    m_answer = file(QStringLiteral("bad.json"));
    // The first colour is good and the second is not. Neither "red" may be added nor the captured
    // row lost, so the file is taken whole or not at all.
    writeBytes(m_answer, R"({"colors": ["red", "no colour"]})");
    control<QAction>(m_form.get(), "Mimport")->trigger();
    QCOMPARE(rows(), QStringList { QStringLiteral("9,9,9") });
    QCOMPARE(m_fixture->errorBoxes.size(), 1);
    QVERIFY2(m_fixture->errorBoxes[0].startsWith(QStringLiteral("Cannot import \"") + m_answer
                 + QStringLiteral("\": not a good JSON palette: colour 2: 'no colour' is not a colour")),
        qPrintable(m_fixture->errorBoxes[0]));
}

void ColorExchangeTest::anImportKeepsTheListsCapacity()
{
    createForm();
    QByteArray css = ":root {\n";
    // The reds run from 0 to 119. With 100 rows kept from the start of the file, the last one is
    // 99,0,0.
    for (int i = 0; i < 120; ++i)
        css += "  --c" + QByteArray::number(i) + ": rgb(" + QByteArray::number(i) + " 0 0);\n";
    m_answer = file(QStringLiteral("big.css"));
    writeBytes(m_answer, css + "}\n");
    control<QAction>(m_form.get(), "Mimport")->trigger();
    const QStringList texts = rows();
    QCOMPARE(texts.size(), 100);
    QCOMPARE(texts.first(), QStringLiteral("0,0,0"));
    QCOMPARE(texts.last(), QStringLiteral("99,0,0"));
    QVERIFY(m_fixture->errorBoxes.isEmpty());
    // Reaching the limit is told in a message box, not as an error.
    QCOMPARE(m_fixture->messageBoxes.shown.last().message.text,
        QStringLiteral("调色板中的颜色多于 100 个：只导入了前 100 个，其余的颜色没有导入。"));
}

QTEST_MAIN(ColorExchangeTest)
#include "tst_colorexchange.moc"
