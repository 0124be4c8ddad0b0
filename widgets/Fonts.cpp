/*
 * Builds the widgets' fonts as ordered lists of families and keeps a widget's Song list right for
 * the screen it is on. Both setters go through one helper, which sets the font and then gives the
 * widget a fresh keeper, a child object that filters the widget's events. On a show or screen
 * change the keeper works the list out again from the widget's current pixel size and device pixel
 * ratio.
 */
#include "widgets/Fonts.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace Fonts {

namespace {

// xfonts-wqy ships the bitmap Song face in these heights only; any other height would be a scaled bitmap.
constexpr int BitmapSongSmallest = 12;
constexpr int BitmapSongLargest = 16;

// Chooses the faces of its widget's Song font again when the widget is shown or its window changes screen.
class SongTiKeeper : public QObject {
public:
    SongTiKeeper(QWidget& widget, QStringList leading)
        : QObject(&widget)
        , m_widget(widget)
        , m_leading(std::move(leading))
    {
        // Without Q_OBJECT the class has no meta-object of its own, so findChild needs this name
        // to tell a keeper from other children.
        setObjectName(QStringLiteral("songTiKeeper"));
        widget.installEventFilter(this);
    }

    void choose()
    {
        const QStringList families
            = m_leading + songTiFamilies(m_widget.font().pixelSize(), m_widget.devicePixelRatio());
        // An unchanged list stops here, sparing the widget a needless font change.
        if (m_widget.font().families() == families)
            return;
        // Starting from the current font keeps its size, weight and underline; only the families
        // change.
        QFont font = m_widget.font();
        font.setFamilies(families);
        m_widget.setFont(font);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show)
            choose();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_widget;
    QStringList m_leading; // faces before the Song ones
};

void keepSongTi(QWidget& widget, const QFont& font, const QStringList& leading)
{
    widget.setFont(font);
    auto* keeper = widget.findChild<SongTiKeeper*>(QStringLiteral("songTiKeeper"), Qt::FindDirectChildrenOnly);
    // The old keeper holds the former leading faces and would go on setting them. Deleting null,
    // on the first call, does nothing.
    delete keeper;
    (new SongTiKeeper(widget, leading))->choose();
}

} // namespace

QStringList songTiFamilies(int pixelSize, qreal devicePixelRatio)
{
    QStringList families { QString::fromLatin1(ScalableSongFamily), QStringLiteral("AR PL SungtiL GB") };
    // At ratio 1, 12 pixels gives three faces; 17 pixels, or 12 at ratio 1.25, gives only the two
    // scalable ones.
    if (devicePixelRatio == 1.0 && pixelSize >= BitmapSongSmallest && pixelSize <= BitmapSongLargest)
        families.prepend(QString::fromLatin1(BitmapSongFamily));
    return families;
}

QFont songTi(int pixelSize, qreal devicePixelRatio)
{
    QFont font;
    font.setFamilies(songTiFamilies(pixelSize, devicePixelRatio));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    return font;
}

void setSongTi(QWidget& widget, const QFont& font)
{
    keepSongTi(widget, font, {});
}

void setSongTiFallback(QWidget& widget, const QFont& font)
{
    keepSongTi(widget, font, font.families().isEmpty() ? QStringList { font.family() } : font.families());
}

QFont sansSerif(int pixelSize)
{
    QFont font;
    font.setFamilies({ QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans") });
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace Fonts
