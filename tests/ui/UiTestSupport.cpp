#include "UiTestSupport.h"

#include "app/PickerState.h"

#include <QFile>
#include <QMetaObject>

#include <utility>

TestScreenSampler::TestScreenSampler()
    : screen(640, 480, QImage::Format_RGB32)
{
    screen.fill(Qt::gray);
}

void TestScreenSampler::movePointer(QPoint position)
{
    pointer = position;
    changed = true;
}

void TestScreenSampler::resetCounters()
{
    pointerQueries = 0;
    grabs = 0;
    changeQueries = 0;
}

std::optional<QPoint> TestScreenSampler::pointerPosition()
{
    ++pointerQueries;
    return pointer;
}

QImage TestScreenSampler::grab(const QRect& area)
{
    ++grabs;
    lastGrabArea = area;
    if (!readable)
        return QImage();
    QImage block(area.size(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const QPoint source = area.topLeft() + QPoint(x, y);
            block.setPixel(x, y, screen.rect().contains(source) ? screen.pixel(source) : qRgb(0, 0, 0));
        }
    }
    return block;
}

bool TestScreenSampler::takeChanges(const QRect&)
{
    ++changeQueries;
    return std::exchange(changed, false);
}

QRect TestScreenSampler::screenGeometry()
{
    return screen.rect();
}

Platform::ProbeLoader::Result TestProbeLoader::probe()
{
    ++probes;
    return result;
}

UiTestFixture::UiTestFixture()
    : m_oldConfigHome(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configDir.path()));
    PickerState = PickerStateValues {};
    ChromapickApplication::setErrorReporter([this](const QString& text) { errorBoxes.append(text); });
}

UiTestFixture::~UiTestFixture()
{
    ChromapickApplication::setErrorReporter({});
    PickerState = PickerStateValues {};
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
    return std::make_unique<TFormGetcolor>(sampler, probeLoader);
}

void invokeSlot(QObject* object, const char* slot)
{
    if (!QMetaObject::invokeMethod(object, slot, Qt::DirectConnection))
        qFatal("no slot %s", slot);
}
