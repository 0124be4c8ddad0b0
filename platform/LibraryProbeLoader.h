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
    // After a probe() that answered LibraryMissing or ExportMissing: one line naming the file and why it
    // could not be used; empty after any other answer.
    QString failureText() const { return m_failureText; }

private:
    Result fail(Result result, const QString& why);

    QString m_directory;
    QString m_failureText;
};

} // namespace Platform
