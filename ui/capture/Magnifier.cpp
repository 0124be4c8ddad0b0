/*
 * Enlarges a square of screen pixels into a view and marks its middle with a crosshair. Draw first
 * maps the view's columns and rows to block coordinates, then fills the view row by row from those
 * tables and puts the crosshair on top. Picture runs Draw on a fresh image, while OutlineArea
 * paints a frame over a view already drawn with the same radius.
 */
#include "ui/capture/Magnifier.h"

#include "core/capture/PrecisionRules.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace Magnifier {

namespace {

constexpr QRgb Outside = 0xFF000000;

// The block column (or row) that each view column (or row) shows; -1 outside the block.
QVarLengthArray<int, 128> sourceIndices(int viewLength, int first, int side, int blockLength)
{
    QVarLengthArray<int, 128> indices(viewLength);
    for (int i = 0; i < viewLength; ++i) {
        // Multiplying before dividing keeps the steps even. With viewLength 90, side 10 and first
        // -2, i = 0 gives -2 and is stored as -1, i = 18 gives 0, and i = 45 gives 3, the centre
        // pixel.
        const int source = first + i * side / viewLength;
        indices[i] = source >= 0 && source < blockLength ? source : -1;
    }
    return indices;
}

} // namespace

void Draw(QImage& view, const QImage& block, QPoint centre, int radius)
{
    Q_ASSERT(radius > 0);
    Q_ASSERT(view.format() == QImage::Format_RGB32);
    const int width = view.width();
    const int height = view.height();
    if (width == 0 || height == 0)
        return;
    uchar* const viewBits = view.bits();
    const qsizetype viewStride = view.bytesPerLine();
    const auto viewRow = [&](int row) { return reinterpret_cast<QRgb*>(viewBits + row * viewStride); };

    if (block.isNull()) {
        view.fill(UnreadableColor);
    } else {
        // The rows are read as QRgb below, so other formats are converted; an RGB32 block is
        // shared without copying its pixels.
        const QImage source
            = block.format() == QImage::Format_RGB32 ? block : block.convertToFormat(QImage::Format_RGB32);
        const int side = 2 * radius;
        const QVarLengthArray<int, 128> columns = sourceIndices(width, centre.x() - radius, side, source.width());
        const QVarLengthArray<int, 128> rows = sourceIndices(height, centre.y() - radius, side, source.height());
        const auto rowBytes = static_cast<std::size_t>(width) * sizeof(QRgb);
        for (int row = 0; row < height; ++row) {
            QRgb* target = viewRow(row);
            // Rows that show the same screen row are copies of the one above.
            if (row > 0 && rows[row] == rows[row - 1]) {
                std::memcpy(target, viewRow(row - 1), rowBytes);
                continue;
            }
            if (rows[row] < 0) {
                std::fill(target, target + width, Outside);
                continue;
            }
            const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(rows[row]));
            for (int column = 0; column < width; ++column)
                target[column] = columns[column] >= 0 ? line[columns[column]] : Outside;
        }
    }
    // The crosshair comes last: drawn earlier, its horizontal line would be duplicated by the row
    // copying above.
    std::fill(viewRow(height / 2), viewRow(height / 2) + width, CrosshairColor);
    for (int row = 0; row < height; ++row)
        viewRow(row)[width / 2] = CrosshairColor;
}

void OutlineArea(QImage& view, int radius, int side)
{
    Q_ASSERT(view.format() == QImage::Format_RGB32);
    // right() and bottom() are exclusive ends. Nothing is clipped here, so the runs must already
    // lie within the width and height passed in.
    for (const PrecisionRules::OutlineRun& run :
        PrecisionRules::AverageOutlineRuns(radius, side, view.width(), view.height())) {
        for (int y = run.area.top; y < run.area.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(view.scanLine(y));
            std::fill(line + run.area.left, line + run.area.right(), run.light ? OutlineLight : OutlineDark);
        }
    }
}

QImage Picture(const QImage& block, QPoint centre, int radius, QSize size)
{
    // The new image starts uninitialised; Draw overwrites every pixel of it.
    QImage view(size, QImage::Format_RGB32);
    Draw(view, block, centre, radius);
    return view;
}

} // namespace Magnifier
