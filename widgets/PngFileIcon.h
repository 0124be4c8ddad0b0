#pragma once

#include <QIcon>
#include <QList>
#include <QString>

// An icon made of square PNG files, one a size, read when a pixmap is asked for instead of when the icon
// is made, and not kept: the window icon is turned into the window's property once a window is made, so
// holding every size (256 x 256 among them) in memory for the program's life buys nothing. The files are
// read as PNG, never guessed at through the image-format plugins.
namespace PngFileIcon {

struct File {
    int size; // width and height in pixels
    QString path;
};

// Sizes the icon offers are those of `files`; a pixmap of any other size comes from the smallest file at
// least that large (the largest when none is), scaled down smoothly.
QIcon fromFiles(QList<File> files);

} // namespace PngFileIcon
