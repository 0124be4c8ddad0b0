#pragma once

#include "core/program/PickerValues.h"
#include "ui/online/NoticeErrorBox.h"
#include "ui/online/NoticeSource.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace Platform {
class Clock;
class ShellOpener;
class Timer;
} // namespace Platform
class MSNVersion;
class PanelStatusBar;
class QPlainTextEdit;
class QWidget;

// The online notice and the maker's links: the ten-second timer Timeads that loads the notice page, its
// lines in the store memads, the status-bar panels with their links, the new-version popup once per run, the
// help box and the Help menu's links.
class OnlineNotice : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds NoticePeriod { 10000 };

    struct Controls {
        PanelStatusBar* StatusBar; // gets its three panels here
        QPlainTextEdit* memads;
    };
    // The services, the controls, `values` (UpdateCheckArmed and NoticeLink are the notice's) and `window`
    // (over which the boxes stand) outlive the notice. `makerHost` is the host of the notice page, the product
    // page and the links. The page's source comes from `sources` on the first load; when none can be made the
    // notice stops, as when the computer is offline, and says why on the standard error.
    OnlineNotice(Platform::Clock& clock, Platform::ShellOpener& shell, NoticeSources& sources, const Controls& controls,
        PickerValues& values, std::string makerHost, QWidget* window);
    ~OnlineNotice() override;

    // Starts Timeads: the first load comes one period from now.
    void start();
    // Another maker's host (tests point it at a server of theirs).
    void setMakerHost(const std::string& host) { m_makerHost = host; }

public Q_SLOTS:
    void TimeadsTimer();
    void MSNVersionClick();
    void N11Click();
    void N12Click();
    void N13Click();
    void StatusBarClick(int x);

private Q_SLOTS:
    void NoticeDownloadComplete(const NoticeSource::Result& result);

private:
    QString noticePageAddress() const;
    void openAddress(const std::string& address);

    Platform::Clock& m_clock;
    Platform::ShellOpener& m_shell;
    NoticeSources& m_sources;
    Controls m_controls;
    PickerValues& m_state;
    QWidget* m_window;
    std::string m_makerHost;
    std::unique_ptr<Platform::Timer> m_timeads;
    std::unique_ptr<NoticeSource> m_source; // made on the first load
    NoticeErrorBox m_errorBox;
    std::unique_ptr<MSNVersion> m_versionPopup;
    std::vector<std::string> m_noticeLines; // the lines of the last notice page loaded, shown in memads
};
