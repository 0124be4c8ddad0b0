#pragma once

#include "app/ChromapickApplication.h"
#include "app/Unit1.h"
#include "platform/ProbeLoader.h"
#include "platform/ScreenSampler.h"

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

// A screen that a test paints: the pointer where the test puts it, grabs copied from `screen` (black
// outside it), and counters that show whether a tick went to the "server" at all.
class TestScreenSampler : public Platform::ScreenSampler {
public:
    QImage screen;
    std::optional<QPoint> pointer = QPoint(0, 0);
    bool readable = true;
    bool changed = false;
    int pointerQueries = 0;
    int grabs = 0;
    int changeQueries = 0;
    QRect lastGrabArea;

    TestScreenSampler();
    // Moves the pointer and reports a change at the next takeChanges.
    void movePointer(QPoint position);
    void resetCounters();

    std::optional<QPoint> pointerPosition() override;
    QImage grab(const QRect& area) override;
    bool takeChanges(const QRect& watched) override;
    QRect screenGeometry() override;
};

class TestProbeLoader : public Platform::ProbeLoader {
public:
    Result result = Result::Offline;
    int probes = 0;

    Result probe() override;
};

// Each test gets its own configuration folder (XDG_CONFIG_HOME), a fresh PickerState and a recorder
// in place of the error box.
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

    TestScreenSampler sampler;
    TestProbeLoader probeLoader;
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
