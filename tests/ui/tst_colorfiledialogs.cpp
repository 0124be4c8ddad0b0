// The real file dialogs of "打开" and "另存为", driven as a user clicks and types in them.
#include "ui/history/ColorFileDialogs.h"
#include "widgets/UiText.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>

namespace {

// Runs `steps` on the next modal dialog once it shows. Cancels a dialog still open two seconds later,
// and gives up after five seconds without one, so a dialog that never accepts fails the test quickly.
void driveNextDialog(const std::function<void(QDialog*)>& steps)
{
    // On the heap because both outlive this call: it returns before the dialog opens. The callback
    // frees them on its last run.
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    // `steps` is copied into the callback, but the callers' lambdas capture by reference, so their
    // variables must live until the dialog call returns.
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog && clock->elapsed() < 5000)
            return;
        // Stopped before the steps run, because simulated input processes events: another timeout
        // would then use the deleted clock.
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!dialog)
            return;
        // Set before the steps, which may already end the dialog. As the dialog is the context
        // object, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(2000, dialog, &QDialog::reject);
        steps(dialog);
    });
    // Polls every 20 ms. Callers start this before they open the dialog, since that call blocks
    // until the dialog ends.
    timer->start(20);
}

// Return confirms the text: in lookInEdit it goes to the folder, in fileNameEdit it accepts the
// dialog.
void typeInto(QDialog* dialog, const char* field, const QString& text)
{
    auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(field));
    QVERIFY(edit);
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Made by the bytes of its name, not by a decoding of them.
void createFile(const std::string& path)
{
    std::ofstream(path) << "255\r\n";
}

QStringList listed(QDialog* dialog)
{
    QStringList texts;
    const auto* list = dialog->findChild<QListWidget*>(QStringLiteral("listView"));
    // Without a list the result is empty, so the caller's comparison fails rather than crashes.
    for (int row = 0; list && row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

} // namespace

class ColorFileDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedNameComesBackAsTyped_data();
    void typedNameComesBackAsTyped();
    void namesThatAreNoUtf8AreListedAndChosenByTheirBytes();
    void theNextDialogOpensWhereTheLastOneWas();
};

void ColorFileDialogsTest::typedNameComesBackAsTyped_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("typed");
    QTest::newRow("save, plain name") << true << QStringLiteral("plain.zvc");
    QTest::newRow("save, a double quote") << true << QStringLiteral("my\"quote.zvc");
    // Two quoted names stay one file name, quotes and space included; they are not split into a
    // list.
    QTest::newRow("save, names in quotes") << true << QStringLiteral("\"a.zvc\" \"b.zvc\"");
    QTest::newRow("open, a double quote") << false << QStringLiteral("a\"b.zvc");
    // The test creates no file for any row, so the open dialog has to accept a name that doesn't
    // exist yet.
    QTest::newRow("open, a missing file") << false << QStringLiteral("missing.zvc");
}

void ColorFileDialogsTest::typedNameComesBackAsTyped()
{
    QFETCH(bool, save);
    QFETCH(QString, typed);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    QtColorFileDialogs dialogs;
    driveNextDialog([&](QDialog* dialog) {
        // The folder comes first, because the name typed next is resolved against it.
        typeInto(dialog, "lookInEdit", folder.path());
        typeInto(dialog, "fileNameEdit", typed);
    });
    const QString answer = save ? dialogs.saveFileName(nullptr) : dialogs.openFileName(nullptr);
    QCOMPARE(answer, folder.filePath(typed));
}

void ColorFileDialogsTest::namesThatAreNoUtf8AreListedAndChosenByTheirBytes()
{
    QTemporaryDir temporary;
    const std::string folder = QFile::encodeName(temporary.path()).toStdString();
    // The byte E9 starts a three-byte sequence in UTF-8, but a full stop follows, so this name
    // can't be decoded.
    createFile(folder + "/caf\xE9.zvc");
    createFile(folder + "/plain.zvc");
    createFile(folder + "/notes.txt");
    QVERIFY(QDir(temporary.path()).mkdir(QStringLiteral("sub")));

    QtColorFileDialogs dialogs;
    QStringList shown;
    driveNextDialog([&](QDialog* dialog) {
        typeInto(dialog, "lookInEdit", temporary.path());
        shown = listed(dialog);
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("listView"));
        // Three entries of four: the folder sub and the two .zvc files, while notes.txt is
        // filtered out. Item 1 is the undecodable name.
        QVERIFY(list && list->count() == 3);
        const QRect row = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
    });
    const QString answer = dialogs.openFileName(nullptr);
    QCOMPARE(
        shown, (QStringList { QStringLiteral("sub/"), QStringLiteral("caf\uFFFD.zvc"), QStringLiteral("plain.zvc") }));
    // The list shows U+FFFD in place of the bad byte, yet the answer must still lead back to the
    // byte E9, or the chosen file could not be opened.
    QCOMPARE(UiText::toFileName(answer), folder + "/caf\xE9.zvc");
}

void ColorFileDialogsTest::theNextDialogOpensWhereTheLastOneWas()
{
    QTemporaryDir folder;
    QtColorFileDialogs dialogs;
    driveNextDialog([&](QDialog* dialog) {
        typeInto(dialog, "lookInEdit", folder.path());
        // Cancelled after changing the folder: the place is remembered although no file was
        // chosen.
        dialog->reject();
    });
    QCOMPARE(dialogs.saveFileName(nullptr), QString());
    // No folder is typed this time. The answer lies in the first dialog's folder only if the open
    // dialog starts where the save dialog was left.
    driveNextDialog([&](QDialog* dialog) { typeInto(dialog, "fileNameEdit", QStringLiteral("next.zvc")); });
    QCOMPARE(dialogs.openFileName(nullptr), folder.filePath(QStringLiteral("next.zvc")));
}

QTEST_MAIN(ColorFileDialogsTest)
#include "tst_colorfiledialogs.moc"
