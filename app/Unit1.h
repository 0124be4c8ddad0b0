#pragma once

#include "app/FramelessFrame.h"
#include "app/MainFormRules.h"
#include "app/PickerState.h"
#include "app/PlatformServices.h"
#include "capture/ShortCut.h"

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class LiveLabel;
class MainMenu;
class PanelStatusBar;
class PictureBox;
class SamplingScheduler;
class ShapeBox;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;

// The main window: live sampler with magnifier, swatches, captured colour list, notation selector,
// mixer and status bar, in a frame of our own. Creating it runs the whole set-up. Its controls come from
// MainFormLayout, its menu from MainMenu, its ticks from a SamplingScheduler; it owns the PickerState.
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
    void TimeadsTimer();
    void MzoomClick(QAction* Sender);
    void MhotkeyClick(QAction* Sender);
    void MontopClick();
    void N7Click();
    void Button2Click();

private:
    void bindControls();
    void dressControls();
    void connectHandlers();
    void layOutClient(QSize visible);
    void InitMainForm();
    void UpdateCaptureHint(const QString& text);
    void RegisterCaptureHotkey(ShortCut::TShortCut shortCut);
    void UnregisterCaptureHotkey();
    // The area read, or nullopt when the pointer could not be read.
    std::optional<QRect> SampleAtCursor(int n);
    void DrawMagnifier(const QImage& square, int radius);
    void paintSwatch(int n, QRgb color);
    void applyStaysOnTop(bool onTop);

    PlatformServices m_services;
    PickerState::SwatchControls m_swatches {}; // img1..img9, viewed by m_state
    PickerState m_state;
    FramelessFrame* m_frame;
    SamplingScheduler* m_sampling = nullptr;
    MainMenu* m_menu = nullptr;
    QString m_hotkeyText;
    std::uint32_t m_hotkeyIdsIssued = 0;
    QImage m_magnifiedSquare; // the square the magnifier shows now
    bool m_setUp = false;
    bool m_closeHandled = false;

    QWidget* m_client = nullptr; // the designed client area, 433 wide, inside the frame's client view
    QMenuBar* bsSkinMainMenuBar1 = nullptr; // shows the main menu
    PictureBox* Image1 = nullptr;
    ShapeBox* Shape1 = nullptr;
    PictureBox* img_zoom = nullptr;
    LiveLabel* lab_xy = nullptr;
    LiveLabel* lab_rgb = nullptr;
    QListWidget* ListBox = nullptr;
    QComboBox* combox_rgb = nullptr;
    QLineEdit* edt_rgb = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QFrame* bevel = nullptr;
    ShapeBox* Shape = nullptr;
    QLabel* lab_r = nullptr;
    QLabel* lab_g = nullptr;
    QLabel* lab_b = nullptr;
    QScrollBar* SB_R = nullptr;
    QScrollBar* SB_G = nullptr;
    QScrollBar* SB_B = nullptr;
    PanelStatusBar* StatusBar = nullptr;
    QPlainTextEdit* memads = nullptr;
    QFrame* Panelads = nullptr;
    QWidget* webads = nullptr;
    QTimer* Timeads = nullptr;
};

// The main window, set when the program creates it.
extern TFormGetcolor* FormGetcolor;
