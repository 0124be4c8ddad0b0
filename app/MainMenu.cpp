/*
 * Builds the main window's menus from a constant table. The constructor walks the rows once, in
 * order, turns each into a QMenu, a command or a separator, and appends it to the menu that the
 * row names, or to the bar when it names none. A hash from name to QMenu, alive only during that
 * walk, resolves the parent names, so a menu's row has to stand before the rows of its items.
 * Pointers to members in the rows say which field of MainMenu receives each result. No signal is
 * connected here.
 */
#include "app/MainMenu.h"

#include "widgets/Pictures.h"
#include "widgets/UiText.h"

#include <QActionGroup>
#include <QHash>
#include <QMenu>
#include <QMenuBar>

namespace {

enum class Kind {
    Menu, // a menu of the bar, or a submenu
    Item, // a command
    Separator,
};

// One line of the table. `group` is read for an Item only. `menu` must be set in a Menu row,
// because the constructor stores through it without a null check, while `action` may be null in
// any row.
struct Row {
    Kind kind;
    const char* name; // the objectName
    const char* caption; // UTF-8
    const char* parent; // the menu that holds it; nullptr for the menu bar
    int icon; // index into the menu icons; -1 for none
    QActionGroup* MainMenu::*group; // the radio group that the item belongs to; nullptr for none
    int tag; // the item's Tag; 0 for none
    bool checkable;
    bool checked; // at start
    QAction* MainMenu::*action; // where the item is kept
    QMenu* MainMenu::*menu; // where the menu is kept
};

using M = MainMenu;
// Short names for the table, since the scoped enum would otherwise need Kind:: in every row.
constexpr Kind Menu = Kind::Menu;
constexpr Kind Item = Kind::Item;
constexpr Kind Separator = Kind::Separator;

// In the order shown: each row joins the end of its parent.
const Row Table[] = {
    { Menu, "N5", "文件", nullptr, -1, nullptr, 0, false, false, nullptr, &M::N5 },
    { Item, "Mopen", "打开", "N5", 3, nullptr, 0, false, false, &M::Mopen, nullptr },
    { Item, "Msave", "另存为", "N5", 2, nullptr, 0, false, false, &M::Msave, nullptr },
    { Item, "Mclear", "全部清除", "N5", 1, nullptr, 0, false, false, &M::Mclear, nullptr },
    { Separator, "N4", "", "N5", -1, nullptr, 0, false, false, &M::N4, nullptr },
    { Item, "N7", "关闭 ", "N5", -1, nullptr, 0, false, false, &M::N7, nullptr },
    { Menu, "N1", "设置", nullptr, -1, nullptr, 0, false, false, nullptr, &M::N1 },
    { Menu, "N2", "放大", "N1", 0, nullptr, 0, false, false, nullptr, &M::N2 },
    { Item, "Mzoom", "3倍", "N2", -1, &M::zoomGroup, 1, true, true, &M::Mzoom, nullptr },
    { Item, "M9", "9倍", "N2", -1, &M::zoomGroup, 2, true, false, &M::M9, nullptr },
    { Item, "Mnot", "禁止", "N2", -1, &M::zoomGroup, 3, true, false, &M::Mnot, nullptr },
    { Item, "Montop", "总在最前", "N1", -1, nullptr, 0, true, true, &M::Montop, nullptr },
    { Item, "MSethotkey", "热键设置(Alt+C)", "N1", -1, nullptr, 0, false, false, &M::MSethotkey, nullptr },
    { Menu, "N6", "取色方式", "N1", -1, nullptr, 0, false, false, nullptr, &M::N6 },
    { Item, "Mhotkey", "热键取色", "N6", -1, &M::methodGroup, 0, true, true, &M::Mhotkey, nullptr },
    { Item, "MDrag", "调色盘拖动取色", "N6", -1, &M::methodGroup, 0, true, false, &M::MDrag, nullptr },
    { Item, "N3", "调色盘取随机色", "N1", -1, nullptr, 0, false, false, &M::N3, nullptr },
    { Item, "N14", "查看标准色盘", "N1", -1, nullptr, 0, false, false, &M::N14, nullptr },
    { Menu, "Mvision", "色觉模拟", "N1", -1, nullptr, 0, false, false, nullptr, &M::Mvision },
    // The side of the square whose mean a sample takes; the Tag is the side.
    { Menu, "MAverage", "取样范围", "N1", -1, nullptr, 0, false, false, nullptr, &M::MAverage },
    { Item, "MAverage1", "1×1 像素", "MAverage", -1, &M::averageGroup, 1, true, true, nullptr, nullptr },
    { Item, "MAverage3", "3×3 平均", "MAverage", -1, &M::averageGroup, 3, true, false, nullptr, nullptr },
    { Item, "MAverage5", "5×5 平均", "MAverage", -1, &M::averageGroup, 5, true, false, nullptr, nullptr },
    { Item, "MAverage7", "7×7 平均", "MAverage", -1, &M::averageGroup, 7, true, false, nullptr, nullptr },
    { Item, "MAverage9", "9×9 平均", "MAverage", -1, &M::averageGroup, 9, true, false, nullptr, nullptr },
    { Item, "MAverage15", "15×15 平均", "MAverage", -1, &M::averageGroup, 15, true, false, nullptr, nullptr },
    { Item, "MAverage31", "31×31 平均", "MAverage", -1, &M::averageGroup, 31, true, false, nullptr, nullptr },
    { Item, "MPickMode", "精确取色", "N1", -1, nullptr, 0, false, false, &M::MPickMode, nullptr },
    { Item, "MPickModeHotkey", "精确取色热键(无)", "N1", -1, nullptr, 0, false, false, &M::MPickModeHotkey, nullptr },
    { Menu, "N9", "帮助", nullptr, -1, nullptr, 0, false, false, nullptr, &M::N9 },
    { Item, "N11", "帮助", "N9", 4, nullptr, 0, false, false, &M::N11, nullptr },
    { Separator, "N8", "", "N9", -1, nullptr, 0, false, false, &M::N8, nullptr },
    { Item, "N13", "意见或建议", "N9", -1, nullptr, 0, false, false, &M::N13, nullptr },
    { Item, "N12", "访问官方网站", "N9", 5, nullptr, 0, false, false, &M::N12, nullptr },
    // A text in the bar that does nothing when clicked.
    { Item, "Minfo", "取色提示", nullptr, -1, nullptr, 0, false, false, &M::Minfo, nullptr },
};

} // namespace

MainMenu::MainMenu(QWidget* window, QMenuBar* bar)
    : QObject(window)
{
    setObjectName(QStringLiteral("MainMenu1"));
    zoomGroup = new QActionGroup(window);
    // A level of the wheel between the items checks none of them.
    zoomGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The groups must exist before the loop, which reads them through row.group. These two keep
    // the default policy, where one item always stays checked once one has been.
    averageGroup = new QActionGroup(window);
    methodGroup = new QActionGroup(window);
    QHash<QString, QMenu*> menus;
    for (const Row& row : Table) {
        const QString name = QString::fromLatin1(row.name);
        const QString caption = UiText::fromUtf8(row.caption);
        QMenu* parent = row.parent ? menus.value(QString::fromLatin1(row.parent)) : nullptr;
        // Fails when a row names a parent that no earlier Menu row has created. With asserts off,
        // such a row would land in the menu bar.
        Q_ASSERT(!row.parent || parent);
        QAction* action = nullptr;
        switch (row.kind) {
        case Kind::Menu: {
            auto* menu = new QMenu(caption, parent ? static_cast<QWidget*>(parent) : window);
            menu->setObjectName(name);
            menus.insert(name, menu);
            this->*row.menu = menu;
            // From here on a menu is handled through its action, like the other kinds. The menu
            // and its action get the same objectName, so a search by name must also give the type,
            // QMenu or QAction.
            action = menu->menuAction();
            break;
        }
        case Kind::Item:
            // The owner is the radio group if there is one, else the menu, else the window. The
            // groups and the menus hang below the window themselves, so a recursive findChild from
            // the window reaches the item in each case. Minfo, with neither group nor parent, is
            // the window's direct child.
            action = new QAction(caption,
                row.group    ? static_cast<QObject*>(this->*row.group)
                    : parent ? static_cast<QObject*>(parent)
                             : window);
            if (row.group)
                (this->*row.group)->addAction(action);
            break;
        case Kind::Separator:
            action = new QAction(parent);
            action->setSeparator(true);
            break;
        }
        action->setObjectName(name);
        // Index 0 is a real icon (N2 has it), so the test is for -1 and not for zero.
        if (row.icon >= 0)
            action->setIcon(Pictures::menuIcon(row.icon));
        // A tag of 0 leaves the data unset. Mhotkey and MDrag are such items and have to be told
        // apart by pointer or name.
        if (row.tag != 0)
            action->setData(row.tag);
        action->setCheckable(row.checkable);
        action->setChecked(row.checked);
        // The items of MAverage have no field of their own; they are reached through averageGroup
        // and their data, for example 15 for the 15×15 item.
        if (row.action)
            this->*row.action = action;
        if (parent)
            parent->addAction(action);
        else
            bar->addAction(action);
    }
}
