#pragma once

#include "app/PlatformServices.h"
#include "core/capture/ShortCut.h"
#include "core/program/MainFormRules.h"
#include "ui/state/PickerState.h"
#include "widgets/FramelessFrame.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class CaptureMethodMenu;
class CapturedList;
class ColorCapture;
class ColorExchange;
class ColorFileDialogs;
class LiveLabel;
class LiveView;
class MainMenu;
class Mixer;
class OnlineNotice;
class PaletteOpener;
class PanelStatusBar;
class PickMode;
class PickModeMenu;
class SamplingPrecision;
class WindowPosition;
class QAction;
class QComboBox;
class QDialog;
class QFrame;

// The main window, in a frame of our own: it builds its controls from MainFormLayout and its menu from
// MainMenu, owns the PickerState and wires the parts that do the work: the live view, the captured list,
// the mixer and the online notice. Creating it runs the whole set-up.
class TFormGetcolor : public QWidget {
    Q_OBJECT

public:
    static constexpr int CollapsedHeight = MainFormRules::CollapsedHeight;
    static constexpr int ExpandedHeight = MainFormRules::ExpandedHeight;
    static constexpr int SetUpWidth = MainFormRules::SetUpWidth;
    static constexpr int FrameHeight = FramelessFrame::FrameHeight;

    // The services are used for the window's whole life.
    explicit TFormGetcolor(const PlatformServices& services, QWidget* parent = nullptr);
    ~TFormGetcolor() override;

    // The values shared with the captures, the dialogs and the notice.
    PickerState& pickerState() { return m_state; }
    // False when the set-up ended at the probe binding: the program is ending and the window must not show.
    bool isSetUp() const { return m_setUp; }

    // Makes the next tick of the live sampler read the screen even when the sampler saw no change:
    // for every change of what a tick draws (swatch number, notation, zoom, capture method, a clear).
    void markSampleDue();

    // The dialog of the pick mode's hotkey, which MPickModeHotkey opens; set by the program.
    void setPickModeHotkeyDialog(QDialog* dialog);

    // Replaces the file dialogs of "打开" and "另存为" (tests answer them).
    void setFileDialogs(std::unique_ptr<ColorFileDialogs> dialogs);
    // The maker's host that the notice, the product page and the links use: the build's setting unless
    // changed (tests point it at a server of their own).
    void setMakerHost(const std::string& host);

    // "Chromapick.ini" in the user's configuration folder.
    static QString settingsFileName();
    // The version of this build, "1.4.6.133".
    static QString GetFileVersionText();

protected:
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void FormCreate();
    void FormClose();
    void TimeGetcolorTimer();
    void MSethotkeyClick();
    void MontopClick();
    void N7Click();
    void Button2Click();
    void ListBoxDblClick();
    void MclearClick();
    void Button1Click();

private:
    void createParts();
    void connectHandlers();
    void connectStateViews();
    void layOutClient(QSize visible);
    void InitMainForm();
    void WMHotkey(std::uint32_t id);

    PlatformServices m_services;
    PickerState::SwatchControls m_swatches {}; // img1..img9, viewed by m_state
    PickerState m_state;
    FramelessFrame* m_frame;
    QWidget* m_client; // the designed client area, 433 wide, inside the frame's client view
    MainMenu* m_menu = nullptr;
    LiveView* m_liveView = nullptr;
    SamplingPrecision* m_precision = nullptr;
    PickMode* m_pickMode = nullptr;
    PickModeMenu* m_pickModeMenu = nullptr;
    Mixer* m_mixer = nullptr;
    CapturedList* m_capturedList = nullptr;
    ColorCapture* m_capture = nullptr; // what a capture puts into the list
    CaptureMethodMenu* m_methodMenu = nullptr;
    PaletteOpener* m_palettes = nullptr; // the standard palette window
    ColorExchange* m_colorExchange = nullptr; // 复制为, 导出 and 导入
    OnlineNotice* m_notice = nullptr;
    WindowPosition* m_position = nullptr; // Left and Top, in device pixels
    bool m_setUp = false;
    bool m_closeHandled = false;

    LiveLabel* lab_rgb = nullptr;
    QComboBox* combox_rgb = nullptr;
    QFrame* bevel = nullptr;
    PanelStatusBar* StatusBar = nullptr;
};
