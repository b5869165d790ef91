#pragma once
#include <QByteArray>
#include <QImage>

// Decodes a JPEG held in memory with libjpeg. A damaged or unsupported picture (corrupt
// data, a truncated file, a colour space other than grey or colour) gives a null image.
QImage decodeJpeg(const QByteArray& data);
