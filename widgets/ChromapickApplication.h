#pragma once

#include <QApplication>
#include <QString>
#include <QTranslator>

#include <functional>

// The application object. Every exception that leaves an event handler ends up here and is shown in
// the standard error box; the program then goes on with the next event.
class ChromapickApplication : public QApplication {
    Q_OBJECT

public:
    // Receives the finished box text (the error text with its full stop).
    using ErrorReporter = std::function<void(const QString& boxText)>;

    ChromapickApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The interface is Chinese whatever the locale: Qt's own texts (file dialogs, standard buttons) in
    // Simplified Chinese too. False when Qt's translations are not installed; the texts stay English then.
    bool installChineseTranslations();

    // The error text with a full stop added, unless it already ends with one.
    static QString errorBoxText(const QString& errorText);
    // Shows the standard error box: caption "Chromapick", error icon, one OK button.
    static void showErrorBox(const QString& errorText);
    // Replaces the box by another reporter (tests record the text instead); an empty one restores the box.
    static void setErrorReporter(ErrorReporter reporter);

private:
    QTranslator m_qtTranslator;
};
