#pragma once

#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QString>
#include <QTranslator>

// The application object. Every exception that leaves an event handler ends up here and is shown in
// the standard error box; the program then goes on with the next event.
class ChromapickApplication : public QApplication {
    Q_OBJECT

public:
    ChromapickApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The interface is Chinese whatever the locale: Qt's own texts (file dialogs, standard buttons) in
    // Simplified Chinese too. False when Qt's translations are not installed; the texts stay English then.
    bool installChineseTranslations();

    // The error text with a full stop added, unless it already ends with one.
    static QString errorBoxText(const QString& errorText);
    // The standard error box: caption "Chromapick", error icon, one OK button.
    static MessageBoxes::Message errorBox(const QString& errorText);
    // Shows the standard error box and waits for its OK.
    static void showErrorBox(const QString& errorText);

private:
    QTranslator m_qtTranslator;
};
