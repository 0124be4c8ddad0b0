#pragma once

#include "capture/ShortCut.h"

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QWidget>

class CaptionBar;
class PanelStatusBar;
class PictureBox;
class ShapeBox;
class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace Platform {
class ProbeLoader;
class ScreenSampler;
} // namespace Platform

// The main window: live sampler with magnifier, swatches, captured colour list, notation selector,
// mixer and status bar, under a caption bar of our own. Creating it runs the whole set-up.
class TFormGetcolor : public QWidget {
    Q_OBJECT

public:
    // Outer sizes: collapsed and expanded height, width after set-up.
    static constexpr int CollapsedHeight = 246;
    static constexpr int ExpandedHeight = 339;
    static constexpr int SetUpWidth = 386;
    // The designed client area; the frame (caption bar and borders) adds FrameHeight to its height.
    static constexpr int ClientWidth = 433;
    static constexpr int ClientHeight = 310;
    static constexpr int BorderWidth = 2;
    static constexpr int FrameHeight = 29;

    // The services are used for the window's whole life.
    TFormGetcolor(Platform::ScreenSampler& sampler, Platform::ProbeLoader& probeLoader, QWidget* parent = nullptr);
    ~TFormGetcolor() override;

    // Makes the next tick of the live sampler read the screen even when the sampler saw no change:
    // for every change of what a tick draws (swatch number, notation, zoom, capture method, a clear).
    void markSampleDue();

    // "Chromapick.ini" in the user's configuration folder.
    static QString settingsFileName();
    // The version of this build, "1.4.6.133".
    static QString GetFileVersionText();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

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
    void rollUpWindow();

private:
    void createControls();
    void createMenu();
    void connectHandlers();
    void InitMainForm();
    void UpdateCaptureHint(const QString& text);
    // Placeholders for now: they do nothing until the X11 hotkey layer grabs and releases the
    // combination for them.
    void RegisterCaptureHotkey(ShortCut::TShortCut shortCut);
    void UnregisterCaptureHotkey();
    void SampleAtCursor(int n);
    void DrawMagnifier(const QImage& square);
    void paintSwatch(int n, QRgb color);
    void setOuterHeight(int height);
    void setOuterSize(int width, int height);
    void layOutFrame();
    void applyStaysOnTop(bool onTop);

    Platform::ScreenSampler& m_sampler;
    Platform::ProbeLoader& m_probeLoader;
    QString m_hotkeyText;
    bool m_sampleDue = false;
    QRect m_sampledArea; // the screen area read by the last sample
    QImage m_magnifiedSquare; // the square the magnifier shows now

    // While nothing changes, the 1 ms ticks stop after IdleTicksBeforeRest idle ticks; the sampler's
    // change events (or the slow m_restingPoll for what only a pointer query finds) start them again.
    static constexpr int IdleTicksBeforeRest = 50;
    static constexpr int RestingPollMilliseconds = 50;
    void restWhenIdle();
    void resumeSampling();
    void restingPollTimer();
    QTimer* m_restingPoll = nullptr;
    bool m_samplingEnabled = false; // TimeGetcolor was enabled at set-up
    bool m_canRest = false; // the sampler reports its changes
    int m_idleTicks = 0;
    int m_heightBeforeRollUp = 0; // 0 while not rolled up
    bool m_closeHandled = false;

    CaptionBar* m_captionBar = nullptr;
    QWidget* m_clientView = nullptr; // the visible part of the client area
    QWidget* m_client = nullptr; // the designed client area, 433 wide

    QMenuBar* bsSkinMainMenuBar1 = nullptr; // shows the main menu
    QMenu* N5 = nullptr; // "文件"
    QAction* Mopen = nullptr;
    QAction* Msave = nullptr;
    QAction* Mclear = nullptr;
    QAction* N4 = nullptr; // separator
    QAction* N7 = nullptr; // "关闭 ": closes the program
    QMenu* N1 = nullptr; // "设置"
    QMenu* N2 = nullptr; // "放大": the magnifier submenu
    QActionGroup* zoomGroup = nullptr;
    QAction* Mzoom = nullptr;
    QAction* M9 = nullptr;
    QAction* Mnot = nullptr;
    QAction* Montop = nullptr;
    QAction* MSethotkey = nullptr;
    QMenu* N6 = nullptr; // "取色方式": the capture method submenu
    QActionGroup* methodGroup = nullptr;
    QAction* Mhotkey = nullptr;
    QAction* MDrag = nullptr;
    QAction* N3 = nullptr; // "调色盘取随机色": random swatch colours
    QAction* N14 = nullptr; // "查看标准色盘": the standard palettes
    QMenu* N9 = nullptr; // "帮助"
    QAction* N11 = nullptr; // "帮助": help text
    QAction* N8 = nullptr; // separator
    QAction* N13 = nullptr; // "意见或建议": feedback mail
    QAction* N12 = nullptr; // "访问官方网站": the maker's web site
    QAction* Minfo = nullptr; // the capture hint shown in the menu bar

    PictureBox* Image1 = nullptr;
    PictureBox* img1 = nullptr;
    PictureBox* img2 = nullptr;
    PictureBox* img3 = nullptr;
    PictureBox* img4 = nullptr;
    PictureBox* img5 = nullptr;
    PictureBox* img6 = nullptr;
    PictureBox* img7 = nullptr;
    PictureBox* img8 = nullptr;
    PictureBox* img9 = nullptr;
    ShapeBox* Shape1 = nullptr;
    PictureBox* img_zoom = nullptr;
    QLabel* lab_xy = nullptr;
    QLabel* lab_rgb = nullptr;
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

    QTimer* TimeGetcolor = nullptr;
    QTimer* Timeads = nullptr;
};

// The main window, set when the program creates it.
extern TFormGetcolor* FormGetcolor;
