/*
 * Polls the maker's notice page on a timer and spreads what it says over the window: the notice
 * text box, the new-version popup, the status bar and the error box. Each tick of m_timeads starts
 * a load, and its result comes back to NoticeDownloadComplete(), which lets NoticePage judge the
 * stored lines and applies the outcome. Clicks on the popup, the menu items and the status bar
 * mostly end in openAddress(). Nothing is loaded until start() has been called.
 */
#include "ui/online/OnlineNotice.h"

#include "core/online/NoticePage.h"
#include "core/online/WebLinks.h"
#include "core/program/Version.h"
#include "platform/Clock.h"
#include "platform/ShellOpener.h"
#include "ui/online/MSNVersion.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PanelStatusBar.h"
#include "widgets/UiText.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

int buildNumber()
{
    return Version::GetBuildNumber(Version::BuildVersionText());
}

} // namespace

OnlineNotice::OnlineNotice(Platform::Clock& clock, Platform::ShellOpener& shell, NoticeSources& sources,
    const Controls& controls, PickerValues& values, std::string makerHost, QWidget* window)
    : QObject(window)
    , m_clock(clock)
    , m_shell(shell)
    , m_sources(sources)
    , m_controls(controls)
    , m_state(values)
    , m_window(window)
    , m_makerHost(std::move(makerHost))
    , m_timeads(clock.createTimer(QStringLiteral("Timeads")))
    , m_errorBox(window)
    , m_versionPopup(std::make_unique<MSNVersion>(clock))
{
    // A popup still up must not keep the program running once the main window has closed.
    m_versionPopup->setAttribute(Qt::WA_QuitOnClose, false);
    // NoticeDownloadComplete() writes its status text to panel 2, so adding or reordering panels
    // here moves where that text lands.
    PanelStatusBar* bar = m_controls.StatusBar;
    bar->addPanel(WebLinks::ProductPanelWidth, UiText::fromUtf8(WebLinks::ProductPanelText()));
    bar->addPanel(WebLinks::MailPanelWidth, UiText::fromUtf8(WebLinks::MailPanelText(CHROMAPICK_SUPPORT_ADDRESS)));
    bar->addPanel(50, QString());

    m_timeads->setHandler([this] { TimeadsTimer(); });
    connect(m_versionPopup.get(), &MSNVersion::clicked, this, &OnlineNotice::MSNVersionClick);
    connect(bar, &PanelStatusBar::clicked, this, &OnlineNotice::StatusBarClick);
}

OnlineNotice::~OnlineNotice() = default;

void OnlineNotice::start()
{
    m_timeads->start(NoticePeriod);
}

QString OnlineNotice::noticePageAddress() const
{
    return UiText::fromUtf8(NoticePage::NoticePageAddress(m_makerHost, buildNumber()));
}

void OnlineNotice::TimeadsTimer()
{
    // The source is made on the first tick and then kept for all later loads.
    if (!m_source) {
        m_source = m_sources.create(m_clock);
        if (!m_source) {
            // Without a source each tick would fail the same way, so the timer stops and the
            // message is printed once.
            m_timeads->stop();
            std::fprintf(stderr, "chromapick: the online notice is off, its module cannot be used: %s\n",
                qUtf8Printable(m_sources.failureText()));
            return;
        }
        m_source->setFinishedHandler([this](const NoticeSource::Result& result) { NoticeDownloadComplete(result); });
    }
    // A new load replaces the one still under way, whose end is then never reported.
    m_source->load(QUrl(noticePageAddress()));
}

void OnlineNotice::NoticeDownloadComplete(const NoticeSource::Result& result)
{
    // A failed load, or one that ended elsewhere, leaves the lines of the last good one in the store.
    if (result.failure == NoticeSource::Failure::None
        && result.finalAddress == QUrl(noticePageAddress()).toString(QUrl::FullyEncoded)) {
        m_noticeLines = result.lines;
        QStringList shown;
        for (const std::string& line : m_noticeLines)
            shown << UiText::fromUtf8(line);
        m_controls.memads->setPlainText(shown.join(QLatin1Char('\n')));
    }
    // Runs after failed loads too, judging the lines kept from the last good one; before any good
    // load that list is empty.
    const NoticePage::NoticeOutcome outcome
        = NoticePage::NoticeDownloadComplete(m_noticeLines, m_state.UpdateCheckArmed, buildNumber());
    if (outcome.clearUpdateCheckArmed)
        m_state.UpdateCheckArmed = false;
    // An outcome field that is not set leaves its part of the window or state as it was.
    if (outcome.popupText) {
        m_versionPopup->setText(UiText::fromUtf8(*outcome.popupText));
        // In the corner of the monitor the main window is on.
        m_versionPopup->showPopup(m_window ? m_window->screen() : nullptr);
    }
    if (outcome.statusText)
        m_controls.StatusBar->setPanelText(2, UiText::fromUtf8(*outcome.statusText));
    if (outcome.noticeLink)
        m_state.NoticeLink = *outcome.noticeLink;
    if (outcome.error)
        m_errorBox.report(UiText::fromUtf8(*outcome.error));
}

void OnlineNotice::MSNVersionClick()
{
    openAddress(NoticePage::ProductPageAddress(m_makerHost));
}

void OnlineNotice::N11Click()
{
    QString text = UiText::fromUtf8(WebLinks::HelpText());
    // The message box gets bare line feeds in place of CRLF pairs.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    MessageBoxes::current().ask(m_window,
        { MessageBoxes::Icon::Information, QStringLiteral("帮助"), text, MessageBoxes::Buttons::Ok,
            QStringLiteral("helpBox") });
}

void OnlineNotice::N12Click()
{
    openAddress(NoticePage::ProductPageAddress(m_makerHost));
}

void OnlineNotice::N13Click()
{
    openAddress(WebLinks::FeedbackMailAddress(CHROMAPICK_SUPPORT_ADDRESS));
}

void OnlineNotice::StatusBarClick(int x)
{
    // The link passed in is the one stored by the latest notice that carried one, so a click
    // follows the current notice. A spot without an address does nothing.
    const std::optional<std::string> address
        = WebLinks::StatusBarClickAddress(WebLinks::StatusBarHitTest(x, m_controls.StatusBar->width()), m_makerHost,
            CHROMAPICK_SUPPORT_ADDRESS, m_state.NoticeLink);
    if (address)
        openAddress(*address);
}

void OnlineNotice::openAddress(const std::string& address)
{
    // A failed open stays silent.
    m_shell.open(QUrl(UiText::fromUtf8(address), QUrl::TolerantMode));
}
