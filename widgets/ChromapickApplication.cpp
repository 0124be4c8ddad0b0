/*
 * Wraps event delivery so that an exception from a handler becomes a message box, and loads Qt's
 * Chinese texts. The static helpers build the box in steps, from text to message to display, so
 * other code can use it too.
 */
#include "widgets/ChromapickApplication.h"

#include <QLibraryInfo>
#include <QLocale>

#include <exception>

ChromapickApplication::ChromapickApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool ChromapickApplication::installChineseTranslations()
{
    if (!m_qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The application keeps only a pointer to the translator, hence a member and not a local.
    return installTranslator(&m_qtTranslator);
}

bool ChromapickApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showErrorBox(QString::fromUtf8(error.what()));
    } catch (...) {
        showErrorBox(QStringLiteral("Unknown error"));
    }
    // Reached only after an exception: the event is reported as not handled.
    return false;
}

QString ChromapickApplication::errorBoxText(const QString& errorText)
{
    if (errorText.endsWith(QLatin1Char('.')))
        return errorText;
    // An empty text becomes a lone full stop.
    return errorText + QLatin1Char('.');
}

MessageBoxes::Message ChromapickApplication::errorBox(const QString& errorText)
{
    return { MessageBoxes::Icon::Critical, QStringLiteral("Chromapick"), errorBoxText(errorText) };
}

void ChromapickApplication::showErrorBox(const QString& errorText)
{
    // Owned by the active window, so that it stays above a main window that stays on top.
    MessageBoxes::current().ask(activeWindow(), errorBox(errorText));
}
