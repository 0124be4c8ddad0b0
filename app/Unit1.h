#pragma once

#include "app/PlatformServices.h"
#include "core/capture/ShortCut.h"
#include "core/program/MainFormRules.h"
#include "ui/online/NoticeLoader.h"
#include "ui/state/PickerState.h"
#include "widgets/FramelessFrame.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CapturedColorModel;
class ColorFileDialogs;
class LiveLabel;
class MainMenu;
class MSNVersion;
class NoticeErrorBox;
class PanelStatusBar;
class PictureBox;
class SamplingScheduler;
class SwatchDrag;
class ShapeBox;
class TFormColor;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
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

    // Replaces the file dialogs and message boxes of "打开" and "另存为" (tests answer them).
    void setFileDialogs(std::unique_ptr<ColorFileDialogs> dialogs);
    // The maker's host that the notice, the product page and the links use: the build's setting unless
    // changed (tests point it at a server of their own).
    void setMakerHost(const std::string& host) { m_makerHost = host; }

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
    void MSethotkeyClick();
    void MontopClick();
    void N7Click();
    void Button2Click();
    void ListBoxDblClick();
    void MclearClick();
    void combox_rgbChange();
    void SB_RChange();
    void Button1Click();
    void img1MouseDown(int swatch, Qt::MouseButton Button);
    void img1MouseMove(int swatch);
    void img1MouseUp(int swatch, Qt::MouseButton Button);
    void N3Click();
    void MopenClick();
    void MsaveClick();
    void Button3Click();
    void N14Click();
    void NoticeDownloadComplete(const NoticeLoader::Result& result);
    void MSNVersionClick();
    void N11Click();
    void N12Click();
    void N13Click();
    void StatusBarClick(int x);

private:
    void bindControls();
    void dressControls();
    void setUpCapture();
    void connectHandlers();
    void connectStateViews();
    void showCaptureMethod(CaptureMethod method);
    void layOutClient(QSize visible);
    void InitMainForm();
    void WMHotkey(std::uint32_t id);
    void UnregisterCaptureHotkey();
    // The menu captions that show the hotkey text: MSethotkey, and Minfo unless the drag method is chosen.
    void ShowHotkeySettingsCaption(const QString& text);
    void UpdateCaptureHint(const QString& text);
    void InsertCapturedColor(const QString& text, int red, int green, int blue);
    void WriteColorFile(const QString& fileName);
    void ReadColorFile(const QString& fileName);
    // The three sliders, red, green, blue in that order: each one that moves runs SB_RChange.
    void setSliders(ExColor::TColor color);
    // Writes a colour in the notation the selector shows now; the empty text while it shows none.
    Chromapick::ColorFormatter notationFormatter() const;
    // The area read, or nullopt when the pointer could not be read.
    std::optional<QRect> SampleAtCursor(int n);
    void DrawMagnifier(const QImage& square, int radius);
    void paintSwatch(int n, QRgb color);
    void applyStaysOnTop(bool onTop);
    void connectOnlineHandlers();
    void openAddress(const std::string& address);

    PlatformServices m_services;
    PickerState::SwatchControls m_swatches {}; // img1..img9, viewed by m_state
    PickerState m_state;
    FramelessFrame* m_frame;
    SamplingScheduler* m_sampling = nullptr;
    MainMenu* m_menu = nullptr;
    CapturedColorModel* m_capturedColors = nullptr; // ListBox's rows, a view onto m_state's list
    SwatchDrag* m_swatchDrag = nullptr;
    std::unique_ptr<ColorFileDialogs> m_fileDialogs;
    bool m_dragCursorShown = false;
    QImage m_magnifiedSquare; // the square the magnifier shows now
    bool m_setUp = false;
    bool m_closeHandled = false;
    QPoint m_storedPosition; // Left and Top as the settings file holds them
    std::string m_makerHost;
    NoticeLoader* m_noticeLoader = nullptr;
    std::vector<std::string> m_noticeLines; // the lines of the last notice page loaded, shown in memads
    NoticeErrorBox* m_noticeErrorBox = nullptr;
    std::unique_ptr<MSNVersion> m_versionPopup; // MSNVersion, the new-version popup

    TFormColor* FormColor = nullptr; // the standard palette window, created on first use

    QWidget* m_client = nullptr; // the designed client area, 433 wide, inside the frame's client view
    QMenuBar* bsSkinMainMenuBar1 = nullptr; // shows the main menu
    PictureBox* Image1 = nullptr;
    ShapeBox* Shape1 = nullptr;
    PictureBox* img_zoom = nullptr;
    LiveLabel* lab_xy = nullptr;
    LiveLabel* lab_rgb = nullptr;
    QListView* ListBox = nullptr;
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
