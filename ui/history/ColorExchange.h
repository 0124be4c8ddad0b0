#pragma once

#include "core/color/ExColor.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace Platform {
class Clipboard;
}
class CapturedList;
class QAction;
class QLineEdit;
class QListView;
class QMenu;
class QPoint;
class QWidget;

// The palette file names that "导出" and "导入" ask for. The program uses the Qt dialogs; tests give answers.
class PaletteFileDialogs {
public:
    virtual ~PaletteFileDialogs() = default;
    // A full path ending in .gpl, .ase, .css or .json (the chosen type's extension is added to a name
    // typed without one); empty when cancelled.
    virtual QString exportFileName(QWidget* parent) = 0;
    virtual QString importFileName(QWidget* parent) = 0;
};

// The captured colours going out to other programs: "复制为" on the value box and on every row of the
// list (every notation of the engine and the user's templates from the settings file), and 文件 → 导出 /
// 导入 of palette files. Errors are shown in the standard error box.
class ColorExchange : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QListView* ListBox;
        QLineEdit* edt_rgb;
        QMenu* fileMenu; // gains 导出 and 导入 before `beforeItem`
        QAction* beforeItem;
    };
    // The settings file that holds the templates, asked at each use.
    using SettingsFileName = std::function<std::string()>;

    // Everything given outlives the exchange.
    ColorExchange(CapturedList& list, const Controls& controls, Platform::Clipboard& clipboard,
        SettingsFileName settingsFileName, QWidget* window);
    ~ColorExchange() override;

    void setPaletteDialogs(std::unique_ptr<PaletteFileDialogs> dialogs);

    // The "复制为" menu for a colour: one item per notation, then one per template; its items copy.
    QMenu* copyAsMenu(ExColor::TColor color, QWidget* parent);

    QAction* Mexport = nullptr; // "导出..."
    QAction* Mimport = nullptr; // "导入..."

public Q_SLOTS:
    void MexportClick();
    void MimportClick();

private:
    void showListMenu(const QPoint& position);
    void showValueMenu(const QPoint& position);
    void copyTemplate(const QString& name, const std::string& text, ExColor::TColor color);

    CapturedList& m_list;
    Controls m_controls;
    Platform::Clipboard& m_clipboard;
    SettingsFileName m_settingsFileName;
    QWidget* m_window;
    std::unique_ptr<PaletteFileDialogs> m_dialogs;
};
