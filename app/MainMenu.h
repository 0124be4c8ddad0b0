#pragma once

#include <QObject>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

// The main window's menu MainMenu1, built from a table, with its items under their design names; the window
// connects them.
// Items are children of the window, so that they are found by name from it.
class MainMenu : public QObject {
    Q_OBJECT

public:
    // Creates the items and shows the menu in `bar`.
    MainMenu(QWidget* window, QMenuBar* bar);

    QMenu* N5 = nullptr; // "文件"
    QAction* Mopen = nullptr;
    QAction* Msave = nullptr;
    QAction* Mclear = nullptr;
    QAction* N4 = nullptr; // separator
    QAction* N7 = nullptr; // "关闭 ": closes the program
    QMenu* N1 = nullptr; // "设置"
    QMenu* N2 = nullptr; // "放大": the magnifier submenu
    QActionGroup* zoomGroup = nullptr;
    QAction* Mzoom = nullptr; // Tag 1
    QAction* M9 = nullptr; // Tag 2
    QAction* Mnot = nullptr; // Tag 3
    QMenu* MAverage = nullptr; // "取样范围": the side of the averaged square
    QActionGroup* averageGroup = nullptr; // its items, each with the side as its Tag
    QAction* Montop = nullptr;
    QAction* MSethotkey = nullptr;
    QMenu* N6 = nullptr; // "取色方式": the capture method submenu
    QActionGroup* methodGroup = nullptr;
    QAction* Mhotkey = nullptr;
    QAction* MDrag = nullptr;
    QAction* MPickMode = nullptr; // "精确取色": the pick mode
    QAction* MPickModeHotkey = nullptr; // "精确取色热键(...)": the pick mode's hotkey dialog
    QAction* N3 = nullptr; // "调色盘取随机色": random swatch colours
    QAction* N14 = nullptr; // "查看标准色盘": the standard palettes
    QMenu* Mvision = nullptr; // "色觉模拟": how the magnifier and swatches show colours
    QMenu* N9 = nullptr; // "帮助"
    QAction* N11 = nullptr; // "帮助": help text
    QAction* N8 = nullptr; // separator
    QAction* N13 = nullptr; // "意见或建议": feedback mail
    QAction* N12 = nullptr; // "访问官方网站": the maker's web site
    QAction* Minfo = nullptr; // the capture hint shown in the menu bar
};
