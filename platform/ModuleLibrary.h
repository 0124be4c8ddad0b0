#pragma once

#include <QLibrary>
#include <QString>

namespace Platform {

// A module of the program: a shared library in the program's own folder, loaded by its absolute path (never
// through the library search path) when it is first needed, and kept loaded until the program ends, so that
// the objects it makes may live as long as the program.
class ModuleLibrary {
public:
    // `fileName` in `directory`; `directory` empty: the program's own (QCoreApplication::applicationDirPath()).
    explicit ModuleLibrary(QString fileName, QString directory = QString());

    // The address of the function `symbol`, the library loaded first; nullptr when the file is missing, is
    // not a regular file, cannot be loaded or lacks the symbol, and then failureText() says which.
    QFunctionPointer resolve(const char* symbol);

    QString path() const;
    // One line naming the file and why it could not be used; empty after a resolve() that succeeded.
    QString failureText() const { return m_failureText; }

private:
    QFunctionPointer fail(const QString& why);

    QString m_fileName;
    QString m_directory;
    QLibrary m_library;
    QString m_failureText;
};

// The system loader's own words in QLibrary's message about `path` (which wraps them in words in the interface's
// language); the whole message when they cannot be found in it.
QString loaderReason(const QString& path, const QString& errorString);

} // namespace Platform
