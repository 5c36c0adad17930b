#include "support/ScreenCheck.hpp"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextItem>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "visual/views/BundledFonts.hpp"
#include "visual/views/GlowSwitch.hpp"

namespace ScreenCheck {
namespace {

/// A letter's pixel counts as ink from this coverage on (its faint rim does not).
constexpr int kSolidInk = 128;
/// Pages may end in this much blank below their layout's own bottom margin.
constexpr int kScrollSlack = 24;

/// Whether `w` is the viewport whose content a scroll area moves.
bool isScrolledViewport(const QWidget* w) {
  const auto* area = w->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
  return area && area->viewport() == w;
}

/// `w` and its ancestors up to `root`.
template <class Each>
void upTo(const QWidget* w, const QWidget* root, Each each) {
  for (const QWidget* a = w; a; a = a->parentWidget()) {
    each(a);
    if (a == root) break;
  }
}

QRect rectIn(const QWidget* w, const QWidget* root) { return {w->mapTo(root, QPoint(0, 0)), w->size()}; }

/// The room a widget's drawing has: its rectangle within each ancestor up to the root or up
/// to the page a scroll area moves (whose edges are no limit: the page scrolls).
QRegion roomOf(const QWidget* w, const QWidget* root) {
  QRect r = rectIn(w, root);
  for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
    if (isScrolledViewport(a)) break;
    r &= rectIn(a, root);
    if (a == root) break;
  }
  return r;
}

std::string quoted(const QString& text) {
  QString shown = text;
  shown.replace('\n', QStringLiteral("\\n"));
  if (shown.size() > 60) shown = shown.left(57) + QStringLiteral("…");
  return (QStringLiteral("\"") + shown + QStringLiteral("\"")).toStdString();
}

/// The parts written one after the other.
template <class... Parts>
std::string says(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

/// The class and object name of `w`, for a reader to find it.
std::string nameOf(const QWidget* w) {
  if (w->objectName().isEmpty()) return w->metaObject()->className();
  return says(w->metaObject()->className(), " ", quoted(w->objectName()));
}

/// A device that draws nothing and writes down every run of text painted onto it.
class Recorder final : public QPaintEngine {
 public:
  Recorder(const QWidget& root, const std::map<const QWidget*, double>& faded, std::vector<DrawnText>& out)
      : QPaintEngine(QPaintEngine::AllFeatures), root_(root), faded_(faded), out_(out) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawPath(const QPainterPath&) override {}
  Type type() const override { return QPaintEngine::User; }

  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    QPainter* painter = this->painter();
    const auto* widget = painter ? dynamic_cast<const QWidget*>(painter->device()) : nullptr;
    if (!widget || item.text().trimmed().isEmpty()) return;
    if (item.font().family() == QLatin1String(BundledFonts::kIcons)) return;
    DrawnText t;
    t.text = item.text();
    t.font = item.font();
    // Every property as the run had it: a painter would otherwise fill the unset ones (the
    // family of a label's own font, for one) from its device's default font.
    t.font.setResolveMask(QFont::AllPropertiesResolved);
    t.widget = widget;
    t.origin = p;
    const QPoint offset = widget->mapTo(&root_, QPoint(0, 0));
    t.toRoot = painter->combinedTransform() * QTransform::fromTranslate(offset.x(), offset.y());
    const QPen& pen = painter->pen();
    QColor ink = pen.color();
    if (const QGradient* g = pen.brush().gradient(); g && !g->stops().isEmpty()) ink = g->stops().front().second;
    double opacity = ink.alphaF() * painter->opacity();
    upTo(widget, &root_, [&](const QWidget* a) {
      if (auto found = faded_.find(a); found != faded_.end()) opacity *= found->second;
    });
    ink.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    t.ink = ink;
    t.box = t.toRoot.mapRect(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
    t.baseline = t.toRoot.map(p).y();
    QRegion clip = systemClip();
    if (clip.isEmpty()) clip = rectIn(widget, &root_);
    t.room = roomOf(widget, &root_);
    if (painter->hasClipping()) {
      const QRegion own = t.toRoot.map(painter->clipRegion());
      clip &= own;
      t.room &= own;
    }
    t.shown = clip;
    out_.push_back(std::move(t));
  }

 private:
  const QWidget& root_;
  const std::map<const QWidget*, double>& faded_;
  std::vector<DrawnText>& out_;
};

class RecordingDevice final : public QPaintDevice {
 public:
  RecordingDevice(QSize size, Recorder& engine) : size_(size), engine_(engine) {}
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmWidthMM: return size_.width() * 254 / 960;
      case PdmHeightMM: return size_.height() * 254 / 960;
      case PdmNumColors: return INT_MAX;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  QSize size_;
  Recorder& engine_;
};

/// The letters of `t` as coverage, in an image whose top left is `origin` in the root.
QImage inkOf(const DrawnText& t, const QRect& area) {
  QImage ink(area.size(), QImage::Format_Alpha8);
  ink.fill(0);
  QPainter p(&ink);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setTransform(t.toRoot * QTransform::fromTranslate(-area.x(), -area.y()));
  p.setFont(t.font);
  p.setPen(Qt::black);
  p.drawText(t.origin, t.text);
  return ink;
}

double channel(int value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

/// `ink` painted over the opaque `back`.
QColor over(const QColor& ink, const QColor& back) {
  const double a = ink.alphaF();
  auto mix = [a](int top, int bottom) { return static_cast<int>(std::lround(a * top + (1 - a) * bottom)); };
  return QColor(mix(ink.red(), back.red()), mix(ink.green(), back.green()), mix(ink.blue(), back.blue()));
}

double pixelSize(const QFont& f) { return f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0; }

/// Large text in the accessibility rules' sense: 18 pt, or 14 pt bold.
bool isLarge(const QFont& f) {
  const double px = pixelSize(f);
  return px >= 24 - 0.01 || (f.weight() >= QFont::Bold && px >= 18.66 - 0.01);
}

bool marked(const QStringList& marks, const QString& text, std::set<int>& used) {
  const QString t = text.trimmed();
  for (int i = 0; i < marks.size(); ++i) {
    if (marks[i] == text || (!t.isEmpty() && marks[i].contains(t))) {
      used.insert(i);
      return true;
    }
  }
  return false;
}

std::string ratioText(double r) {
  std::ostringstream s;
  s.precision(2);
  s << std::fixed << r << ":1";
  return s.str();
}

void checkTexts(QWidget& root, const QImage& grab, const ScreenMarks& marks, std::vector<std::string>& out) {
  const std::vector<DrawnText> drawn = texts(root);

  // Every letter on the screen, grown by a pixel: what is not near a letter is background.
  QImage letters(grab.size(), QImage::Format_Alpha8);
  letters.fill(0);
  {
    QPainter p(&letters);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const auto& t : drawn) {
      p.setTransform(t.toRoot);
      p.setFont(t.font);
      p.setPen(Qt::black);
      p.drawText(t.origin, t.text);
    }
  }
  const int w = grab.width();
  const int h = grab.height();
  std::vector<char> nearLetter(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    const uchar* line = letters.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      if (line[x] == 0) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < w && ny < h) nearLetter[static_cast<std::size_t>(ny) * w + nx] = 1;
        }
    }
  }

  std::set<int> usedLow, usedCut;
  std::set<std::string> reported;
  const auto report = [&](const std::string& problem) {
    if (reported.insert(problem).second) out.push_back(problem);
  };
  for (const auto& t : drawn) {
    if (t.ink.alphaF() < 0.02) continue;  // faded out: not on the screen
    const QRect area = t.box.toAlignedRect().adjusted(-3, -3, 3, 3);
    const QImage ink = inkOf(t, area);
    int inside = 0, outside = 0, shown = 0;
    for (int y = 0; y < ink.height(); ++y) {
      const uchar* line = ink.constScanLine(y);
      for (int x = 0; x < ink.width(); ++x) {
        if (line[x] < kSolidInk) continue;
        const QPoint at(area.x() + x, area.y() + y);
        (t.room.contains(at) ? inside : outside) += 1;
        if (t.shown.contains(at)) ++shown;
      }
    }
    if (outside > 0 && !marked(marks.cutWhileMoving, t.text, usedCut))
      report(says(quoted(t.text), " is cut off: ", outside, " of its ", inside + outside, " letter pixels fall outside ",
                  nameOf(t.widget), " or one of its ancestors"));
    if (shown == 0) continue;

    // The background: the pixels around the letters that are on the screen.
    std::vector<double> ratios;
    std::vector<std::pair<double, QColor>> backs;  // by luminance
    for (int grow : {2, 6}) {
      const QRect around = t.box.toAlignedRect().adjusted(-grow, -grow, grow, grow) & grab.rect();
      ratios.clear();
      backs.clear();
      for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x) {
          if (nearLetter[static_cast<std::size_t>(y) * w + x] || !t.shown.contains(QPoint(x, y))) continue;
          const QColor back = QColor::fromRgb(grab.pixel(x, y));
          ratios.push_back(contrast(over(t.ink, back), back));
          backs.emplace_back(luminance(back), back);
        }
      if (ratios.size() >= 4) break;
    }
    if (ratios.empty()) continue;
    std::sort(ratios.begin(), ratios.end());
    const double ratio = ratios[ratios.size() / 10];

    // A text laid out where the picture shows nothing of it: the place is kept, but whatever
    // paints it (an effect, a picture drawn elsewhere) left it empty. Its letters, expected
    // to stand out, do not differ from what lies around them.
    std::nth_element(backs.begin(), backs.begin() + backs.size() / 2, backs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const QColor around = backs[backs.size() / 2].second;
    if (contrast(over(t.ink, around), around) >= 2) {
      std::vector<double> letters;
      for (int y = 0; y < ink.height(); ++y) {
        const uchar* line = ink.constScanLine(y);
        for (int x = 0; x < ink.width(); ++x) {
          const QPoint at(area.x() + x, area.y() + y);
          if (line[x] >= kSolidInk && t.shown.contains(at) && grab.rect().contains(at))
            letters.push_back(contrast(QColor::fromRgb(grab.pixel(at)), around));
        }
      }
      std::sort(letters.begin(), letters.end());
      if (!letters.empty() && letters[letters.size() * 9 / 10] < 1.15 && !marked(marks.lowContrast, t.text, usedLow)) {
        report(says(quoted(t.text), " in ", nameOf(t.widget),
                    " is laid out but not drawn: the picture shows nothing where its letters go"));
        continue;
      }
    }
    const double needed = isLarge(t.font) ? 3.0 : 4.5;
    if (ratio + 1e-9 >= needed || marked(marks.lowContrast, t.text, usedLow)) continue;
    report(says(quoted(t.text), " in ", nameOf(t.widget), " has a contrast of ", ratioText(ratio),
                " against what is behind it; it needs ", ratioText(needed), " (ink ",
                t.ink.name(QColor::HexArgb).toStdString(), ")"));
  }
  // Texts of one widget in one font that stand side by side (their lines overlap) make a row:
  // they share a baseline. A row whose stacks are placed by their own heights (a title with
  // a figure under it beside one without) sits a few pixels off its line.
  const auto sameFont = [](const QFont& a, const QFont& b) {
    return a.family() == b.family() && std::abs(pixelSize(a) - pixelSize(b)) < 0.01 && a.weight() == b.weight() &&
           a.italic() == b.italic();
  };
  const auto upright = [](const DrawnText& t) { return t.toRoot.type() <= QTransform::TxScale; };
  // A text with another of its font above or below it stands in a column (a chart's axis, the
  // lines of a paragraph): it keeps its own line, and the row rule leaves it out.
  std::vector<char> inColumn(drawn.size(), 0);
  for (std::size_t i = 0; i < drawn.size(); ++i)
    for (std::size_t j = 0; j < drawn.size() && !inColumn[i]; ++j) {
      const DrawnText& a = drawn[i];
      const DrawnText& b = drawn[j];
      if (i == j || a.widget != b.widget || !sameFont(a.font, b.font)) continue;
      const bool across = std::min(a.box.right(), b.box.right()) - std::max(a.box.left(), b.box.left()) > 0;
      if (across && std::abs(a.baseline - b.baseline) > 1.5) inColumn[i] = 1;
    }
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const DrawnText& a = drawn[i];
    if (inColumn[i] || a.ink.alphaF() < 0.02 || !upright(a) || !a.shown.intersects(a.box.toAlignedRect())) continue;
    for (std::size_t j = i + 1; j < drawn.size(); ++j) {
      const DrawnText& b = drawn[j];
      if (inColumn[j] || b.widget != a.widget || b.ink.alphaF() < 0.02 || !upright(b) || !sameFont(a.font, b.font))
        continue;
      if (!b.shown.intersects(b.box.toAlignedRect())) continue;
      const bool apart = a.box.right() <= b.box.left() + 0.5 || b.box.right() <= a.box.left() + 0.5;
      const double overlap = std::min(a.box.bottom(), b.box.bottom()) - std::max(a.box.top(), b.box.top());
      const double off = std::abs(a.baseline - b.baseline);
      if (!apart || overlap <= 0 || off <= 1.5) continue;
      if (marked(marks.cutWhileMoving, a.text, usedCut) || marked(marks.cutWhileMoving, b.text, usedCut)) continue;
      const DrawnText& left = a.box.left() < b.box.left() ? a : b;
      const DrawnText& right = &left == &a ? b : a;
      report(says(quoted(left.text), " and ", quoted(right.text), " stand side by side in ", nameOf(a.widget),
                  " but ", quoted(right.text), " sits ", static_cast<int>(std::lround(off)), " px ",
                  right.baseline > left.baseline ? "below" : "above", " the other's line"));
    }
  }

  // Widgets that know the height their text needs at their width.
  std::set<const QWidget*> drawing;
  for (const auto& t : drawn)
    if (t.shown.intersects(t.box.toAlignedRect())) drawing.insert(t.widget);
  QList<QWidget*> all = root.findChildren<QWidget*>();
  all.prepend(&root);
  for (const QWidget* widget : all) {
    if (widget != &root && !widget->isVisibleTo(&root)) continue;
    // A label may be away on purpose: faded out under an opacity effect, or scrolled out of its
    // page's view. Anywhere else its place is kept on the screen and its text must be drawn there.
    bool fadedOut = false, scrolledAway = false;
    upTo(widget, &root, [&](const QWidget* a) {
      if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(a->graphicsEffect());
          fade && fade->isEnabled() && fade->opacity() < 0.02)
        fadedOut = true;
      if (isScrolledViewport(a) && !rectIn(widget, &root).intersects(rectIn(a, &root))) scrolledAway = true;
    });
    const auto* label = qobject_cast<const QLabel*>(widget);
    const bool labelText = label && !label->text().trimmed().isEmpty();
    if (labelText || (drawing.count(widget) && !widget->layout() && widget->hasHeightForWidth())) {
      const int needed = label ? (label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height())
                               : widget->heightForWidth(widget->width());
      if (needed > widget->height() + 1 && !(labelText && marked(marks.cutWhileMoving, label->text(), usedCut)))
        report(says(nameOf(widget), labelText ? says(" ", quoted(label->text())) : std::string(), " needs ", needed,
                    " px of height at its width of ", widget->width(), " px but has ", widget->height(), " px"));
    }
    if (labelText && !fadedOut && !scrolledAway && !drawing.count(widget) &&
        !marked(marks.cutWhileMoving, label->text(), usedCut))
      report(says(nameOf(widget), " ", quoted(label->text()),
                  " is not shown: it lies outside its visible ancestors, or its place is kept and nothing draws it"));
  }
  for (int i = 0; i < marks.lowContrast.size(); ++i)
    if (!usedLow.count(i))
      out.push_back(says("marked as low contrast on purpose, but no such text is drawn with low contrast: ",
                         quoted(marks.lowContrast[i])));
  for (int i = 0; i < marks.cutWhileMoving.size(); ++i)
    if (!usedCut.count(i))
      out.push_back(says("marked as cut while moving, but no such text is cut: ", quoted(marks.cutWhileMoving[i])));
}

/// A window lower than its texts need at its width: wrapped lines are squeezed or pushed past
/// its bottom edge, and the user sees them cut.
void checkWindow(QWidget& root, std::vector<std::string>& out) {
  QLayout* layout = root.layout();
  if (!root.isWindow() || !root.isVisible() || !layout || !layout->hasHeightForWidth()) return;
  const int needed = layout->minimumHeightForWidth(root.width());
  if (needed > root.height() + 1)
    out.push_back(says("window ", nameOf(&root), " needs ", needed, " px of height at its width of ", root.width(),
                       " px but has ", root.height(), " px: its texts are cut at its edge"));
}

void checkSwitches(QWidget& root, const QImage& grab, const ScreenMarks& marks, std::vector<std::string>& out) {
  std::set<int> usedDisabled;
  for (const GlowSwitch* s : ScreenCheck::switches(root)) {
    if (s != &root && !s->isVisibleTo(&root)) continue;
    const QRectF frame = s->switchFrame().translated(s->mapTo(&root, QPoint(0, 0)));
    // Only a switch the screen shows whole is judged (one a page has scrolled away is not).
    QRect shown = frame.toAlignedRect();
    upTo(s, &root, [&](const QWidget* a) { shown &= rectIn(a, &root); });
    if (shown != frame.toAlignedRect()) continue;
    const QRect box = frame.toAlignedRect() & grab.rect();
    if (box.isEmpty()) continue;
    // The knob is the whitest thing across the middle of the track.
    const int middle = static_cast<int>(std::floor(frame.center().y()));
    int brightest = 0;
    for (int y = middle - 2; y <= middle + 2; ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor c = QColor::fromRgb(grab.pixel(x, std::clamp(y, 0, grab.height() - 1)));
        brightest = std::max(brightest, std::min({c.red(), c.green(), c.blue()}));
      }
    const std::string name = says("GlowSwitch", s->objectName().isEmpty() ? std::string() : says(" ", quoted(s->objectName())),
                                  s->text().isEmpty() ? std::string() : says(" ", quoted(s->text())));
    // A disabled switch drawn faded on purpose: its knob is only the brightest thing in its track.
    const int faded = s->isEnabled() ? -1 : static_cast<int>(marks.disabledSwitches.indexOf(s->accessibleName()));
    if (faded >= 0) usedDisabled.insert(faded);
    if (brightest < (faded >= 0 ? 60 : 140)) {
      out.push_back(says(name, " shows no knob"));
      continue;
    }
    double sum = 0;
    int count = 0;
    for (int y = middle - 2; y <= middle + 2; ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor c = QColor::fromRgb(grab.pixel(x, std::clamp(y, 0, grab.height() - 1)));
        if (std::min({c.red(), c.green(), c.blue()}) >= brightest - 24) {
          sum += x + 0.5;
          ++count;
        }
      }
    const bool drawnOn = sum / count > frame.center().x();
    if (drawnOn != s->isChecked())
      out.push_back(says(name, " is ", s->isChecked() ? "on" : "off", " but its knob is drawn on the ",
                         drawnOn ? "on" : "off", " side"));
  }
  for (int i = 0; i < marks.disabledSwitches.size(); ++i)
    if (!usedDisabled.count(i))
      out.push_back(says("marked as a disabled switch, but no such switch is drawn disabled: ",
                         quoted(marks.disabledSwitches[i])));
}

void checkScrolling(QWidget& root, std::vector<std::string>& out) {
  QList<QScrollArea*> areas = root.findChildren<QScrollArea*>();
  if (auto* self = qobject_cast<QScrollArea*>(&root)) areas.prepend(self);
  for (QScrollArea* area : areas) {
    if (area != &root && !area->isVisibleTo(&root)) continue;
    QWidget* page = area->widget();
    const int range = area->verticalScrollBar()->maximum();
    if (!page || range <= 0) continue;
    // The page's own background is no content: only what is drawn on it counts.
    QImage picture(page->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const bool filled = page->autoFillBackground();
    page->setAutoFillBackground(false);
    page->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    page->setAutoFillBackground(filled);
    int last = -1;
    for (int y = picture.height() - 1; y >= 0 && last < 0; --y) {
      const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      for (int x = 0; x < picture.width(); ++x)
        if (qAlpha(line[x]) > 10) {
          last = y;
          break;
        }
    }
    const int margin = page->layout() ? page->layout()->contentsMargins().bottom() : 0;
    const int blank = page->height() - (last + 1) - margin;
    const int past = std::min(range, blank);
    if (past > kScrollSlack)
      out.push_back(says("scroll area ", nameOf(area), " scrolls ", past, " px past its last content (page ",
                         page->height(), " px high, content ends at ", last + 1, " px)"));
  }
}

}  // namespace

std::vector<const GlowSwitch*> switches(QWidget& root) {
  std::vector<const GlowSwitch*> found;
  if (auto* self = dynamic_cast<GlowSwitch*>(&root)) found.push_back(self);
  for (QAbstractButton* b : root.findChildren<QAbstractButton*>())
    if (auto* s = dynamic_cast<GlowSwitch*>(b)) found.push_back(s);
  return found;
}

std::vector<DrawnText> texts(QWidget& root) {
  // Faded ancestors are drawn through a picture; drawn directly here, their opacity goes into the ink.
  std::map<const QWidget*, double> faded;
  std::vector<QGraphicsOpacityEffect*> paused;
  QList<QWidget*> all = root.findChildren<QWidget*>();
  all.prepend(&root);
  for (QWidget* w : all) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    if (!effect || !effect->isEnabled()) continue;
    faded[w] = effect->opacity();
    effect->setEnabled(false);
    paused.push_back(effect);
  }
  std::vector<DrawnText> out;
  {
    Recorder engine(root, faded, out);
    RecordingDevice device(root.size(), engine);
    root.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
  }
  for (auto* effect : paused) effect->setEnabled(true);
  return out;
}

double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<std::string> problems(QWidget& root, const QImage& grab, const ScreenMarks& marks) {
  std::vector<std::string> out;
  checkTexts(root, grab, marks, out);
  checkWindow(root, out);
  checkSwitches(root, grab, marks, out);
  checkScrolling(root, out);
  return out;
}

}  // namespace ScreenCheck
