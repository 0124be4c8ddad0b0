/*
 * Paints a window's title bar and turns mouse input on it into window moves or signals. The
 * constructor builds the label and buttons and follows the window's title. Clicks are only passed
 * on as signals, so whoever connects to them does the rolling up, minimising or closing. A left
 * press first offers the drag to the window system, and the bar moves the window itself only when
 * that is declined.
 */
#include "widgets/CaptionBar.h"

#include "widgets/Fonts.h"
#include "widgets/Pictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

CaptionBar::CaptionBar(QWidget* parent, Buttons buttons)
    : QWidget(parent)
    , m_title(new QLabel(this))
{
    setObjectName(QStringLiteral("captionBar"));
    setFixedHeight(BarHeight);
    m_title->setObjectName(QStringLiteral("captionTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(12);
    titleFont.setBold(true);
    // A Chinese title comes from the Song faces, the bitmap one only where it is drawn at its own size.
    Fonts::setSongTiFallback(*m_title, titleFont);
    // Presses on the title pass through to the bar, so it can be dragged there too.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 3, 0);
    layout->setSpacing(1);
    layout->addWidget(m_title, 1);
    if (buttons == Buttons::RollUpMinimizeClose) {
        m_rollUpButton = addButton("rollUpButton", QStringLiteral("卷起"));
        m_minimizeButton = addButton("minimizeButton", QStringLiteral("最小化"));
        // Sets the first icon, so it must follow the creation of m_rollUpButton; before that it
        // would return without effect.
        setRolledUp(false);
        m_minimizeButton->setIcon(Pictures::captionGlyph(Pictures::CaptionGlyph::Minimize));
        layout->addWidget(m_rollUpButton);
        layout->addWidget(m_minimizeButton);
        connect(m_rollUpButton, &QToolButton::clicked, this, &CaptionBar::rollUpClicked);
        connect(m_minimizeButton, &QToolButton::clicked, this, &CaptionBar::minimizeClicked);
    }
    m_closeButton = addButton("closeButton", QStringLiteral("关闭"));
    m_closeButton->setIcon(Pictures::captionGlyph(Pictures::CaptionGlyph::Close));
    layout->addWidget(m_closeButton);
    connect(m_closeButton, &QToolButton::clicked, this, &CaptionBar::closeClicked);
    // window() is looked up once, here: the parent must already belong to its final top-level
    // window, or later title changes are missed.
    connect(window(), &QWidget::windowTitleChanged, this, &CaptionBar::showTitle);
    showTitle(window()->windowTitle());
}

void CaptionBar::setRolledUp(bool rolledUp)
{
    if (m_rollUpButton == nullptr)
        return;
    // The icon shows what the next click does, not the present state.
    m_rollUpButton->setIcon(
        Pictures::captionGlyph(rolledUp ? Pictures::CaptionGlyph::RollDown : Pictures::CaptionGlyph::RollUp));
}

QToolButton* CaptionBar::addButton(const char* name, const QString& toolTip)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(toolTip);
    button->setAutoRaise(true);
    // A click on the caption leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(19, 19);
    button->setIconSize(QSize(12, 12));
    return button;
}

void CaptionBar::showTitle(const QString& title)
{
    m_title->setText(title);
}

void CaptionBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Without a window manager there is nobody to move the window, so follow the pointer here.
    QWindow* handle = window()->windowHandle();
    // Once the system takes the move, m_movingByHand stays false and mouseMoveEvent leaves the
    // window alone.
    if (handle && handle->startSystemMove())
        return;
    m_movingByHand = true;
    // With the pointer at (500, 310) and the window at (400, 300) the offset is (100, 10); a
    // pointer at (520, 330) then puts the window at (420, 320).
    m_grabOffset = event->globalPosition().toPoint() - window()->pos();
}

void CaptionBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_movingByHand)
        window()->move(event->globalPosition().toPoint() - m_grabOffset);
}

void CaptionBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a drag does not end it.
    if (event->button() == Qt::LeftButton)
        m_movingByHand = false;
}

void CaptionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(214, 226, 242));
    gradient.setColorAt(1, QColor(168, 190, 222));
    painter.fillRect(rect(), gradient);
}
