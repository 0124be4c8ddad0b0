#include "platform/LibraryProbeLoader.h"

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

ProbeLoader::Result LibraryProbeLoader::probe()
{
    // Only a regular file (or a link to one) is loaded: reading a FIFO or a device in its place would
    // block the start for ever.
    const QString path = libraryPath();
    if (!QFileInfo(path).isFile())
        return Result::LibraryMissing;
    // An absolute file name makes QLibrary try that very file first and dlopen() skip the search path.
    QLibrary library(path);
    if (!library.load())
        return Result::LibraryMissing;
    const auto computerIsOnline = reinterpret_cast<ComputerIsOnlineFunction>(library.resolve(LINKPROBE_EXPORT_NAME));
    if (computerIsOnline == nullptr) {
        library.unload();
        return Result::ExportMissing;
    }
    const unsigned char answer = computerIsOnline();
    library.unload();
    return answer != 0 ? Result::Online : Result::Offline;
}

} // namespace Platform
