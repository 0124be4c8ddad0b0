/*
 * Gives a UI test surroundings of its own and builds the window from the fixture's fakes. The
 * constructor redirects the configuration folder and installs the recording message boxes before a
 * window is made; the destructor takes both back.
 */
#include "UiTestSupport.h"

#include <QFile>
#include <QMetaObject>

UiTestFixture::UiTestFixture()
    : m_oldConfigHome(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configDir.path()));
    // Takes the fake's single onShown hook: a test that sets its own stops errorBoxes from
    // filling.
    messageBoxes.onShown = [this](const MessageBoxes::Message& box) {
        if (box.icon == MessageBoxes::Icon::Critical)
            errorBoxes.append(box.text);
    };
    MessageBoxes::install(&messageBoxes);
}

UiTestFixture::~UiTestFixture()
{
    MessageBoxes::install(nullptr);
    qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
}

QString UiTestFixture::settingsPath() const
{
    return m_configDir.path() + QStringLiteral("/Chromapick.ini");
}

void UiTestFixture::writeSettings(const QStringList& lines) const
{
    QFile file(settingsPath());
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the settings file");
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

QString UiTestFixture::readSettings() const
{
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

std::unique_ptr<TFormGetcolor> UiTestFixture::createForm()
{
    return std::make_unique<TFormGetcolor>(PlatformServices {
        sampler, probeLoader, hotkey, shell, clipboard, painter, clock, placement, pickSession, notices });
}

std::unique_ptr<NoticeSource> LinkedNoticeSources::create(Platform::Clock& clock)
{
    ++creations;
    if (missing)
        return nullptr;
    auto made = std::make_unique<NoticeLoader>(clock);
    loader = made.get();
    QObject::connect(made.get(), &NoticeLoader::loadFinished, [this] { ++finishedLoads; });
    // With loader A made before B, the end of A must leave `loader` at B, hence the comparison.
    // These connections have no context object, so this source must outlive its loaders.
    QObject::connect(made.get(), &QObject::destroyed, [this, made = made.get()] {
        if (loader == made)
            loader = nullptr;
    });
    return made;
}

QString LinkedNoticeSources::failureText() const
{
    return missing ? QStringLiteral("/nowhere/libchromapick-online.so: no such file") : QString();
}

void invokeSlot(QObject* object, const char* slot)
{
    // Direct, so the slot has finished when the caller checks its effects.
    if (!QMetaObject::invokeMethod(object, slot, Qt::DirectConnection))
        qFatal("no slot %s", slot);
}
