#pragma once

#include "FakeMessageBoxes.h"
#include "app/Unit1.h"
#include "platform/fakes/FakeCaptureCommands.h"
#include "platform/fakes/FakeClipboard.h"
#include "platform/fakes/FakeClock.h"
#include "platform/fakes/FakeGlobalHotkey.h"
#include "platform/fakes/FakePickSession.h"
#include "platform/fakes/FakeProbeLoader.h"
#include "platform/fakes/FakeScreenSampler.h"
#include "platform/fakes/FakeShellOpener.h"
#include "platform/fakes/FakeWindowPainter.h"
#include "platform/fakes/FakeWindowPlacement.h"
#include "ui/online/NoticeLoader.h"
#include "ui/online/NoticeSource.h"
#include "widgets/ChromapickApplication.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The notice loader linked into the test instead of the online module; or, with `missing`, nothing, as when the
// module cannot be loaded.
class LinkedNoticeSources : public NoticeSources {
public:
    std::unique_ptr<NoticeSource> create(Platform::Clock& clock) override;
    QString failureText() const override;

    bool missing = false;
    int creations = 0; // calls of create()
    NoticeLoader* loader = nullptr; // the last one made, while it lives
    int finishedLoads = 0; // reports of every loader made
};

// Each test gets its own configuration folder (XDG_CONFIG_HOME), fake platform services, a clock it turns
// and message boxes that are recorded instead of shown (the error boxes' texts also in errorBoxes).
class UiTestFixture {
public:
    UiTestFixture();
    ~UiTestFixture();

    QString configDir() const { return m_configDir.path(); }
    QString settingsPath() const;
    // Writes the settings file as the given lines.
    void writeSettings(const QStringList& lines) const;
    // The settings file's text, empty when there is none.
    QString readSettings() const;
    // Creates the main window, which runs the set-up.
    std::unique_ptr<TFormGetcolor> createForm();

    Platform::FakeScreenSampler sampler;
    Platform::FakeProbeLoader probeLoader { Platform::ProbeLoader::Result::Offline };
    Platform::FakeGlobalHotkey hotkey;
    Platform::FakeCaptureCommands captureRequests; // given to a window's hotkey by the tests that use it
    Platform::FakeShellOpener shell;
    Platform::FakeClipboard clipboard;
    Platform::FakeWindowPainter painter;
    Platform::FakeClock clock;
    FakeMessageBoxes messageBoxes;
    Platform::FakeWindowPlacement placement;
    Platform::FakePickSession pickSession;
    LinkedNoticeSources notices;
    QStringList errorBoxes;

private:
    QTemporaryDir m_configDir;
    QByteArray m_oldConfigHome;
};

// Runs a private slot of the window, as its signal would.
void invokeSlot(QObject* object, const char* slot);

template <typename T> T* control(QObject* form, const char* name)
{
    T* found = form->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// The test binaries need our application object so that its error handling is in place.
#define CHROMAPICK_UI_TEST_MAIN(TestClass)                                                                             \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        ChromapickApplication application(argc, argv);                                                                 \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
