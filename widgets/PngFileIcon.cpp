/*
 * Supplies a QIcon whose pixmaps are decoded from disk at each request. fromFiles() hands the list
 * to an Engine, which sorts it by size; pixmap() picks a file through bestFile(), decodes it,
 * shrinks it if need be and lets the style alter it for modes other than normal. paint() goes
 * through pixmap() in device pixels, while actualSize() and availableSizes() answer from the
 * listed sizes without opening a file.
 */
#include "widgets/PngFileIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <utility>

namespace PngFileIcon {

namespace {

class Engine : public QIconEngine {
public:
    explicit Engine(QList<File> files)
        : m_files(std::move(files))
    {
        // bestFile() takes the first file that is large enough and falls back on the last, which
        // works only in ascending order.
        std::sort(m_files.begin(), m_files.end(), [](const File& a, const File& b) { return a.size < b.size; });
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State /*state*/) override
    {
        const File* file = bestFile(size);
        if (file == nullptr || size.isEmpty())
            return {};
        QImageReader reader(file->path, "png");
        reader.setAutoDetectImageFormat(false);
        QPixmap picture = QPixmap::fromImage(reader.read());
        if (picture.isNull())
            return {};
        // Pictures are shrunk but not enlarged. With files of 16, 32 and 64, a request for 24 x 24
        // reads the 32 and scales it to 24 x 24; one for 100 x 100 reads the 64 and returns it at
        // 64 x 64.
        const QSize fitted = picture.size().scaled(size, Qt::KeepAspectRatio);
        if (fitted.width() < picture.width())
            picture = picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The look of another mode comes from the application's style, which needs a QApplication;
        // without one the plain picture serves for each mode.
        if (mode == QIcon::Normal || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            return picture;
        QStyleOption option;
        option.palette = QApplication::palette();
        const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        return generated.isNull() ? picture : generated;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // At ratio 2 a 16 x 16 rectangle asks for 32 x 32 pixels. If the largest file is 24, the
        // picture shows as 12 x 12 and is centred 2 in from each edge.
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        if (picture.isNull())
            return;
        picture.setDevicePixelRatio(ratio);
        const QSize shown = picture.deviceIndependentSize().toSize();
        const QPoint corner
            = rect.topLeft() + QPoint((rect.width() - shown.width()) / 2, (rect.height() - shown.height()) / 2);
        painter->drawPixmap(QRect(corner, shown), picture);
    }

    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override
    {
        const File* file = bestFile(size);
        if (file == nullptr)
            return {};
        const QSize own(file->size, file->size);
        return own.width() <= size.width() && own.height() <= size.height() ? own
                                                                            : own.scaled(size, Qt::KeepAspectRatio);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        if (mode != QIcon::Normal || state != QIcon::Off)
            return sizes;
        for (const File& file : m_files)
            sizes.append(QSize(file.size, file.size));
        return sizes;
    }

    QIconEngine* clone() const override { return new Engine(m_files); }
    QString key() const override { return QStringLiteral("PngFileIcon"); }
    bool isNull() override { return m_files.isEmpty(); }

private:
    const File* bestFile(const QSize& size) const
    {
        if (m_files.isEmpty())
            return nullptr;
        const int wanted = std::max(size.width(), size.height());
        const auto found
            = std::find_if(m_files.begin(), m_files.end(), [wanted](const File& file) { return file.size >= wanted; });
        // The pointer leads into m_files, so it holds only while the list is unchanged.
        return found != m_files.end() ? &*found : &m_files.back();
    }

    QList<File> m_files;
};

} // namespace

QIcon fromFiles(QList<File> files)
{
    return QIcon(new Engine(std::move(files)));
}

} // namespace PngFileIcon
