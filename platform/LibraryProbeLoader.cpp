#include "platform/LibraryProbeLoader.h"

#include "probe/Linkprobe.h"

#include <QCoreApplication>
#include <QDir>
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
    // An absolute file name makes QLibrary try that very file first and dlopen() skip the search path.
    QLibrary library(libraryPath());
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
