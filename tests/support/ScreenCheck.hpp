#pragma once
// The screen check: what every saved screen is held to. It reads the widget tree and the
// picture it rendered, and finds
//  - a text that does not fit: its widget needs more height at its width than it has, or
//    some of its letters fall outside the widget or one of its visible ancestors;
//  - a shown window lower than its texts need at its width, so they are cut at its edge;
//  - a text that is laid out but not drawn: the picture shows nothing where its letters go;
//  - a text whose colour, over what is painted behind it, has a contrast ratio under 4.5:1
//    (3:1 for large text: 24 px, or bold from 18.66 px), measured as the web's
//    accessibility rules do;
//  - texts of one widget in one font that stand side by side, their lines overlapping, but
//    not on one baseline (a row that sits off its line); texts in a column of their font (an
//    axis, a paragraph) keep their own lines;
//  - a switch whose knob is drawn on the side opposite to its state;
//  - a scrolling page that scrolls on past its last content.
// The texts are those the widgets really draw: the tree is painted once more onto a device
// that records every run of text with its font, pen, opacity, place and clip.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <string>
#include <vector>

class GlowSwitch;
class QWidget;

/// What a screen shows on purpose that the check would otherwise take for a fault. Each
/// mark has to be needed: a mark that matches nothing fails the screen too.
struct ScreenMarks {
  /// Texts drawn with low contrast because the design asks for it (a disabled control, a
  /// placeholder, a text caught in the middle of its fade). A text matches when it is the
  /// mark or a line of it.
  QStringList lowContrast{};
  /// Texts caught in the middle of a movement that carries them out of their frame.
  QStringList cutWhileMoving{};
  /// Switches that cannot be flipped and are drawn faded on purpose, by accessible name: their
  /// knob is judged by its side, not by its whiteness. A marked switch has to be disabled.
  QStringList disabledSwitches{};
};

namespace ScreenCheck {

/// One run of text as drawn, placed in the root's coordinates.
struct DrawnText {
  QString text;
  QFont font;
  /// The pen's colour; its alpha includes the painter's opacity and that of faded ancestors.
  QColor ink;
  /// The run's baseline origin in the painter's coordinates, and from there to the root's.
  QPointF origin;
  QTransform toRoot;
  /// The run's advance by its ascent and descent, in the root's coordinates.
  QRectF box;
  /// The baseline's height in the root's coordinates.
  double baseline = 0;
  /// What the screen shows of the widget (its clip), and the room the text has: the widget
  /// within its ancestors up to the root or the page a scroll area moves.
  QRegion shown;
  QRegion room;
  const QWidget* widget = nullptr;
};

/// `root` and its descendants that are switches (GlowSwitch has no meta-object of its own, so
/// they are found among the buttons by their type).
std::vector<const GlowSwitch*> switches(QWidget& root);

/// Every run of text `root` draws, icons left out.
std::vector<DrawnText> texts(QWidget& root);

/// The contrast ratio of two opaque colours (1 to 21).
double contrast(const QColor& a, const QColor& b);

/// What is wrong with `grab`, the picture of `root` rendered at the origin; empty when the
/// screen passes.
std::vector<std::string> problems(QWidget& root, const QImage& grab, const ScreenMarks& marks = {});

}  // namespace ScreenCheck
