// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures the program ships as PNG, read as PNG. A picture read by its name alone has every
// image plugin loaded and asked whether it can read the file before the built-in PNG reader
// gets it: several libraries opened for nothing, at start or at the first paint.
#pragma once

#include <QImage>
#include <QString>

namespace rb482 {

// The PNG picture at `path` (a file or a resource); null when it is missing or not a PNG.
QImage ReadPng(const QString& path);

// Puts the group box frame picture of the flat widget style into the pixmap cache under the
// key the style's own read looks for, so that the style finds it there and no image plugin is
// loaded. Harmless when the style reads it under another key: it then reads it as before.
void PreloadFlatStylePictures();

}  // namespace rb482
