#include "app/MainMenu.h"

#include "core/capture/ShortCut.h"
#include "widgets/Pictures.h"
#include "widgets/UiText.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace {

QAction* createAction(QObject* parent, const char* name, const QString& caption, int iconIndex = -1)
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(QString::fromLatin1(name));
    if (iconIndex >= 0)
        action->setIcon(Pictures::menuIcon(iconIndex));
    return action;
}

QMenu* createSubmenu(QWidget* parent, const char* name, const QString& caption, int iconIndex = -1)
{
    auto* menu = new QMenu(caption, parent);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    if (iconIndex >= 0)
        menu->setIcon(Pictures::menuIcon(iconIndex));
    return menu;
}

QAction* addSeparator(QMenu* menu, const char* name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

} // namespace

MainMenu::MainMenu(QWidget* window, QMenuBar* bar)
    : QObject(window)
{
    setObjectName(QStringLiteral("MainMenu1"));
    N5 = createSubmenu(window, "N5", QStringLiteral("文件"));
    Mopen = createAction(N5, "Mopen", QStringLiteral("打开"), 3);
    Msave = createAction(N5, "Msave", QStringLiteral("另存为"), 2);
    Mclear = createAction(N5, "Mclear", QStringLiteral("全部清除"), 1);
    N7 = createAction(N5, "N7", QStringLiteral("关闭 "));
    N5->addActions({ Mopen, Msave, Mclear });
    N4 = addSeparator(N5, "N4");
    N5->addAction(N7);

    N1 = createSubmenu(window, "N1", QStringLiteral("设置"));
    N2 = createSubmenu(N1, "N2", QStringLiteral("放大"), 0);
    zoomGroup = new QActionGroup(window);
    Mzoom = createAction(zoomGroup, "Mzoom", QStringLiteral("3倍"));
    M9 = createAction(zoomGroup, "M9", QStringLiteral("9倍"));
    Mnot = createAction(zoomGroup, "Mnot", QStringLiteral("禁止"));
    int tag = 1;
    for (QAction* zoom : { Mzoom, M9, Mnot }) {
        zoom->setCheckable(true);
        zoom->setData(tag++);
        N2->addAction(zoom);
    }
    Mzoom->setChecked(true);
    Montop = createAction(N1, "Montop", QStringLiteral("总在最前"));
    Montop->setCheckable(true);
    Montop->setChecked(true);
    MSethotkey = createAction(N1, "MSethotkey", UiText::fromUtf8(ShortCut::HotkeySettingsCaption("Alt+C")));
    N6 = createSubmenu(N1, "N6", QStringLiteral("取色方式"));
    methodGroup = new QActionGroup(window);
    Mhotkey = createAction(methodGroup, "Mhotkey", QStringLiteral("热键取色"));
    MDrag = createAction(methodGroup, "MDrag", QStringLiteral("调色盘拖动取色"));
    for (QAction* method : { Mhotkey, MDrag }) {
        method->setCheckable(true);
        N6->addAction(method);
    }
    Mhotkey->setChecked(true);
    N3 = createAction(N1, "N3", QStringLiteral("调色盘取随机色"));
    N14 = createAction(N1, "N14", QStringLiteral("查看标准色盘"));
    N1->addMenu(N2);
    N1->addAction(Montop);
    N1->addAction(MSethotkey);
    N1->addMenu(N6);
    N1->addActions({ N3, N14 });

    N9 = createSubmenu(window, "N9", QStringLiteral("帮助"));
    N11 = createAction(N9, "N11", QStringLiteral("帮助"), 4);
    N13 = createAction(N9, "N13", QStringLiteral("意见或建议"));
    N12 = createAction(N9, "N12", QStringLiteral("访问官方网站"), 5);
    N9->addAction(N11);
    N8 = addSeparator(N9, "N8");
    N9->addActions({ N13, N12 });

    Minfo = createAction(window, "Minfo", QStringLiteral("取色提示"));
    bar->addMenu(N5);
    bar->addMenu(N1);
    bar->addMenu(N9);
    bar->addAction(Minfo);
}

int MainMenu::tagOf(const QAction* item)
{
    return item->data().toInt();
}
