#pragma once

#include "platform/ProbeLoader.h"

#include <QString>

namespace Platform {

// Binds libLinkprobe.so by its absolute path in one directory, never through the library search path, so a
// library planted elsewhere on the search path is never run.
class LibraryProbeLoader : public ProbeLoader {
public:
    // `directory` empty: the program's own directory (QCoreApplication::applicationDirPath()).
    explicit LibraryProbeLoader(QString directory = QString());

    Result probe() override;

    // The file that probe() loads.
    QString libraryPath() const;

private:
    QString m_directory;
};

} // namespace Platform
