// Compiled with the core's include paths only; it must fail, proving the core cannot reach Qt.
#include <QString>

QString probe()
{
    return QString();
}
