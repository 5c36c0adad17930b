#pragma once

#include <QImage>
#include <QString>

#include "support/ScreenCheck.hpp"

class QWidget;

/// Renders `widget` at pixel ratio 1 over the dark window colours, saves it as
/// `<build>/screens/<name>.png` and holds it to the screen check (ScreenCheck.hpp): every
/// fault it finds fails the test. `marks` name what the screen shows on purpose.
/// Returns the image.
QImage saveScreen(QWidget& widget, const QString& name, const ScreenMarks& marks = {});
