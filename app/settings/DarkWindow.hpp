#pragma once
// The application's dark window background, for windows whose light texts must not depend on
// the desktop's colours.
class QPainter;
class QRect;

void paintDarkWindow(QPainter& painter, const QRect& rect);
