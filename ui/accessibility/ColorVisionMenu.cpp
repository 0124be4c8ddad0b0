/*
 * Builds one checkable menu item per kind of vision and turns a click into a visionChanged signal.
 * The action group keeps a single item checked, while m_vision remembers the kind last announced.
 */
#include "ui/accessibility/ColorVisionMenu.h"

#include "widgets/UiText.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

ColorVisionMenu::ColorVisionMenu(QMenu* menu, QObject* parent)
    : QObject(parent)
{
    auto* group = new QActionGroup(menu);
    for (const VisionSimulation::VisionInfo& info : VisionSimulation::VisionKinds) {
        QAction* item = menu->addAction(UiText::fromUtf8(info.menuText));
        item->setObjectName(QStringLiteral("Mvision_") + UiText::fromUtf8(info.cliName));
        item->setCheckable(true);
        item->setChecked(info.kind == m_vision);
        group->addAction(item);
        const VisionSimulation::VisionKind kind = info.kind;
        connect(item, &QAction::triggered, this, [this, kind] {
            // Clicking the item already checked triggers it again; listeners hear only of real
            // changes.
            if (kind == m_vision)
                return;
            m_vision = kind;
            Q_EMIT visionChanged(kind);
        });
    }
}
