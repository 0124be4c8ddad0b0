#include "platform/LibraryProbeLoader.h"

#include "platform/ModuleLibrary.h"
#include "probe/Linkprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <utility>

namespace Platform {

LibraryProbeLoader::LibraryProbeLoader(QString directory)
    : m_directory(std::move(directory))
{
}

QString LibraryProbeLoader::libraryPath() const
{
    const QString directory = m_directory.isEmpty() ? QCoreApplication::applicationDirPath() : m_directory;
    return QDir(directory).absoluteFilePath(QStringLiteral(LINKPROBE_FILE_NAME));
}

ProbeLoader::Result LibraryProbeLoader::fail(Result result, const QString& why)
{
    m_failureText = libraryPath() + QStringLiteral(": ") + why;
    return result;
}

ProbeLoader::Result LibraryProbeLoader::probe()
{
    m_failureText.clear();
    // Only a regular file (or a link to one) is loaded: reading a FIFO or a device in its place would
    // block the start for ever.
    const QString path = libraryPath();
    const QFileInfo file(path);
    if (!file.exists())
        return fail(Result::LibraryMissing,
            file.isSymLink() ? QStringLiteral("a link to a missing file") : QStringLiteral("no such file"));
    if (!file.isFile())
        return fail(Result::LibraryMissing, QStringLiteral("not a regular file"));
    // An absolute file name makes QLibrary try that very file first and dlopen() skip the search path.
    QLibrary library(path);
    if (!library.load())
        return fail(
            Result::LibraryMissing, QStringLiteral("cannot be loaded: ") + loaderReason(path, library.errorString()));
    const auto computerIsOnline = reinterpret_cast<ComputerIsOnlineFunction>(library.resolve(LINKPROBE_EXPORT_NAME));
    if (computerIsOnline == nullptr) {
        library.unload();
        return fail(Result::ExportMissing, QStringLiteral("no function " LINKPROBE_EXPORT_NAME));
    }
    const unsigned char answer = computerIsOnline();
    library.unload();
    return answer != 0 ? Result::Online : Result::Offline;
}

} // namespace Platform
