/*
 * Checks that the application object can load Qt's Simplified Chinese texts under a non-Chinese
 * locale. main() sets the locale and creates the application, and the test then installs the
 * translations and reads the buttons of two dialogs.
 */
#include "widgets/ChromapickApplication.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Qt's own texts in the program's dialogs follow the Chinese interface, whatever the locale says.
class TranslationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void standardButtonsAreChinese();
};

void TranslationsTest::standardButtonsAreChinese()
{
    // The cast gives null if the running application is of another class.
    auto* application = qobject_cast<ChromapickApplication*>(QCoreApplication::instance());
    QVERIFY(application);
    // Installed before the dialogs are built, because their buttons take their texts on creation.
    QVERIFY2(application->installChineseTranslations(), "Qt's Simplified Chinese translations are not installed");

    QMessageBox question(
        QMessageBox::Warning, QStringLiteral("另存为"), QStringLiteral("a"), QMessageBox::Yes | QMessageBox::No);
    // contains() allows for a mnemonic such as (&Y) after the word.
    QVERIFY(question.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")));
    QVERIFY(question.button(QMessageBox::No)->text().contains(QStringLiteral("否")));

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QVERIFY(buttons.button(QDialogButtonBox::Cancel)->text().contains(QStringLiteral("取消")));
    QVERIFY(buttons.button(QDialogButtonBox::Ok)->text().contains(QStringLiteral("确定")));
}

int main(int argc, char** argv)
{
    // The locale of a machine with no Chinese at all.
    qputenv("LANG", "C");
    // LC_ALL overrides the other locale variables. Both are set before the application exists, as
    // Qt reads the locale from them.
    qputenv("LC_ALL", "C");
    ChromapickApplication application(argc, argv);
    TranslationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
