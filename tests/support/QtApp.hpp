#pragma once

#include <QImage>
#include <QString>
#include <vector>

#include "support/ScreenCheck.hpp"

class QWidget;

/// Renders `widget` at pixel ratio 1 over the dark window colours, saves it as
/// `<build>/screens/<name>.png` (in a folder named after the screen layout file, where the
/// test runs on one: `screens/two-screens/<name>.png`) and holds it to the screen check
/// (ScreenCheck.hpp): every fault it finds fails the test. `marks` name what the screen shows on purpose.
/// Returns the image.
QImage saveScreen(QWidget& widget, const QString& name, const ScreenMarks& marks = {});

/// Saves a picture of the whole desktop where saveScreen saves its own, at half size where it
/// is wide: every screen in its place, named with its size, and `windows` drawn where they
/// stand, their frames outlined. It shows where windows go among several screens; the windows
/// themselves are held to the screen check through saveScreen.
QImage saveDesktop(const QString& name, const std::vector<QWidget*>& windows);
