#pragma once

#include <QImage>
#include <QString>

class QWidget;

/// Renders `widget` at pixel ratio 1 over the dark window colours and saves it as
/// `<build>/screens/<name>.png`; returns the image.
QImage saveScreen(QWidget& widget, const QString& name);
