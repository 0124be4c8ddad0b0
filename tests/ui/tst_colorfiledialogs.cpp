// The real file dialogs of "打开" and "另存为", driven as a user types into them.
#include "ui/history/ColorFileDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Waits for the modal file dialog, shows `folder` in it, types `name` and presses Enter. Cancels after
// five seconds, so a dialog that never accepts ends the test instead of hanging it.
void typeIntoNextDialog(const QString& folder, const QString& name)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog && clock->elapsed() < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!dialog)
            return;
        dialog->setDirectory(folder);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            dialog->reject();
            return;
        }
        edit->clear();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        // Still open (the dialog refused or asked something): give up.
        QTimer::singleShot(2000, dialog, &QDialog::reject);
    });
    timer->start(20);
}

} // namespace

class ColorFileDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typedNameComesBackAsTyped_data();
    void typedNameComesBackAsTyped();
};

void ColorFileDialogsTest::typedNameComesBackAsTyped_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("save, plain name") << true << QString() << QStringLiteral("plain.zvc")
                                      << QStringLiteral("plain.zvc");
    QTest::newRow("save, a double quote")
        << true << QString() << QStringLiteral("my\"quote.zvc") << QStringLiteral("my\"quote.zvc");
    QTest::newRow("save, names in quotes")
        << true << QString() << QStringLiteral("\"a.zvc\" \"b.zvc\"") << QStringLiteral("\"a.zvc\" \"b.zvc\"");
    QTest::newRow("open, an existing name with a quote")
        << false << QStringLiteral("a\"b.zvc") << QStringLiteral("a\"b.zvc") << QStringLiteral("a\"b.zvc");
}

void ColorFileDialogsTest::typedNameComesBackAsTyped()
{
    QFETCH(bool, save);
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (!existing.isEmpty()) {
        QFile file(folder.filePath(existing));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("255\r\n");
    }

    QtColorFileDialogs dialogs;
    typeIntoNextDialog(folder.path(), typed);
    const QString answer = save ? dialogs.saveFileName(nullptr) : dialogs.openFileName(nullptr);
    QCOMPARE(answer, folder.filePath(chosen));
}

QTEST_MAIN(ColorFileDialogsTest)
#include "tst_colorfiledialogs.moc"
