#pragma once

#include "core/color/ExColor.h"
#include "core/history/ColorHistory.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace Platform {
class Clipboard;
}
class CapturedColorModel;
class ColorFileDialogs;
class QLineEdit;
class QListView;
class QWidget;

// The captured colour list: the list control's rows, the value box, capture, recall, the notation change
// and the colour files. Errors of a file are shown in the standard error box.
class CapturedList : public QObject {
    Q_OBJECT

public:
    struct Controls {
        QListView* ListBox;
        QLineEdit* edt_rgb;
    };
    // The selector's notation index (-1: none).
    using NotationIndex = std::function<int()>;
    // Shows a captured or recalled colour's components (the mixer's sliders).
    using ShowComponents = std::function<void(ExColor::TColor)>;

    // `history`, the controls and `window` (over which the dialogs and boxes stand) outlive the list.
    CapturedList(Chromapick::ColorHistory& history, const Controls& controls, NotationIndex notation,
        ShowComponents showComponents, QWidget* window);
    ~CapturedList() override;

    // Replaces the file dialogs of "打开" and "另存为" (tests answer them).
    void setFileDialogs(std::unique_ptr<ColorFileDialogs> dialogs);

    // Puts a colour on top of the list, shows its text in the value box and its components.
    void InsertCapturedColor(const QString& text, int red, int green, int blue);
    // Empties the list and the value box.
    void clear();
    // Selects the value box's text and puts it on the clipboard; an empty box leaves the clipboard as it was.
    void copyValue(Platform::Clipboard& clipboard);

    // The rows as the list control shows them, for the parts that read or replace the whole list.
    CapturedColorModel& model() const { return *m_model; }
    // Writes a colour in the notation the selector shows now; the empty text while it shows none.
    Chromapick::ColorFormatter notationFormatter() const;

public Q_SLOTS:
    void MopenClick();
    void MsaveClick();
    void ListBoxDblClick();
    void combox_rgbChange();

private:
    void WriteColorFile(const QString& fileName);
    void ReadColorFile(const QString& fileName);
    Controls m_controls;
    NotationIndex m_notation;
    ShowComponents m_showComponents;
    QWidget* m_window;
    CapturedColorModel* m_model;
    std::unique_ptr<ColorFileDialogs> m_fileDialogs;
};
