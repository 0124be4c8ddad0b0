#include "platform/ModuleLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace Platform {

QString loaderReason(const QString& path, const QString& errorString)
{
    // QLibrary's message ends with "(PATH: REASON)", the loader's words beginning with the file name.
    const QString loaderStart = QStringLiteral("(") + path + QStringLiteral(": ");
    const qsizetype start = errorString.indexOf(loaderStart);
    if (start < 0 || !errorString.endsWith(QLatin1Char(')')))
        return errorString;
    const qsizetype from = start + loaderStart.size();
    return errorString.mid(from, errorString.size() - 1 - from);
}

ModuleLibrary::ModuleLibrary(QString fileName, QString directory)
    : m_fileName(std::move(fileName))
    , m_directory(std::move(directory))
{
}

QString ModuleLibrary::path() const
{
    const QString directory = m_directory.isEmpty() ? QCoreApplication::applicationDirPath() : m_directory;
    return QDir(directory).absoluteFilePath(m_fileName);
}

QFunctionPointer ModuleLibrary::fail(const QString& why)
{
    m_failureText = path() + QStringLiteral(": ") + why;
    return nullptr;
}

QFunctionPointer ModuleLibrary::resolve(const char* symbol)
{
    m_failureText.clear();
    if (!m_library.isLoaded()) {
        // Only a regular file (or a link to one) is loaded: reading a FIFO or a device in its place would
        // block for ever.
        const QString file = path();
        const QFileInfo info(file);
        if (!info.exists())
            return fail(info.isSymLink() ? QStringLiteral("a link to a missing file") : QStringLiteral("no such file"));
        if (!info.isFile())
            return fail(QStringLiteral("not a regular file"));
        // An absolute file name makes QLibrary try that very file first and dlopen() skip the search path.
        m_library.setFileName(file);
        if (!m_library.load())
            return fail(QStringLiteral("cannot be loaded: ") + loaderReason(file, m_library.errorString()));
    }
    const QFunctionPointer function = m_library.resolve(symbol);
    if (function == nullptr)
        return fail(QStringLiteral("no function ") + QString::fromLatin1(symbol));
    return function;
}

} // namespace Platform
