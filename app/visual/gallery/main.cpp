// ZerithGallery: renders the visual kit to PNG files — every token, every symbol with its
// name, each state of the card, buttons, switch, glyph, bolt and backdrop, and the first
// frame of each ambient movie — so the kit can be looked at without running the app.
//   ZerithGallery [folder]      (default: screens/gallery in the build folder, beside app/)
// It writes nothing outside the build folder and the folder it is given: GStreamer, which plays
// the movies, keeps its plugin registry in cache/ of the build folder (unless GST_REGISTRY_1_0
// or GST_REGISTRY names one), not in the home folder's cache.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "model/ChargePhase.hpp"
#include "visual/Accent.hpp"
#include "visual/Animations.hpp"
#include "visual/Fonts.hpp"
#include "visual/Palette.hpp"
#include "visual/Symbols.hpp"
#include "visual/views/AmbientPlayer.hpp"
#include "visual/views/AmbientVideo.hpp"
#include "visual/views/Backdrop.hpp"
#include "visual/views/BatteryGlyph.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/GlassCard.hpp"
#include "visual/views/GlowSwitch.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/PillButton.hpp"
#include "visual/views/PulsingBolt.hpp"
#include "visual/views/QtColour.hpp"

namespace {

// Set once in `main` before the first page is drawn. `save` joins it to the file name and does not
// create the folder itself.
QString gFolder;
// Every animation is shown settled: the gallery's clock stands still far from its start.
double gNow = 1000;
// The returned clock reads `gNow` at each call, so a widget made earlier sees later changes to it.
// The pages below rely on this to move a widget past its animation after setting its state.
AnimationClock fixedClock() {
  return [] { return gNow; };
}

// Makes an image filled with the window gradient, the ground on which the pages and widget sheets
// are drawn. A pixel ratio of 1 keeps one point equal to one image pixel.
QImage canvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(1);
  QPainter p(&image);
  QLinearGradient g(0, 0, 0, height);
  g.setColorAt(0, qtColour(Palette::windowTop));
  g.setColorAt(1, qtColour(Palette::windowBottom));
  p.fillRect(image.rect(), g);
  return image;
}

// Written paths go to standard output and failures to standard error, so the output can serve as a
// list of the files made.
bool save(const QImage& image, const QString& name) {
  const QString path = gFolder + "/" + name + ".png";
  if (!image.save(path)) {
    std::fprintf(stderr, "Could not write %s\n", path.toLocal8Bit().constData());
    return false;
  }
  std::printf("%s\n", path.toLocal8Bit().constData());
  return true;
}

// Renders a widget over the gallery's own gradient. The size must be settled first, because the
// canvas takes its dimensions from the widget.
bool saveWidget(QWidget& widget, const QString& name) {
  widget.adjustSize();
  widget.show();
  QImage image = canvas(widget.width(), widget.height());
  // With `DrawChildren` alone, the widget's own window background is left out and the canvas shows
  // through behind its children.
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  widget.hide();
  return save(image, name);
}

// `at` is the left end of the baseline, not the top left corner of the text.
void text(QPainter& p, const QPointF& at, const QString& s, const FontToken& token, const Colour& colour) {
  p.setFont(BundledFonts::font(token));
  p.setPen(qtColour(colour));
  p.drawText(at, s);
}

// The length is passed explicitly because a string view need not end in a null character.
QString name(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Draws the accents, palette and fonts at fixed coordinates on one sheet. Adding a token can
// therefore require a larger canvas or a shift of the sections beneath it.
bool tokens() {
  QImage image = canvas(900, 760);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  text(p, {24, 36}, "Accents", Fonts::headline, Palette::text);
  const std::pair<const char*, const Accent*> accents[] = {
      {"charging", &Accent::charging}, {"holding", &Accent::holding}, {"warning", &Accent::warning},
      {"low", &Accent::low},           {"battery", &Accent::battery}, {"calibrating", &Accent::calibrating},
      {"alert", &Accent::alert}};
  double x = 24;
  // Each swatch is 104 wide at steps of 120, so the seventh starts at 744 and ends at 848, within
  // the canvas of 900.
  for (const auto& [n, a] : accents) {
    QLinearGradient g(0, 52, 0, 112);
    g.setColorAt(0, qtColour(a->top));
    g.setColorAt(1, qtColour(a->bottom));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(x, 52, 104, 60), 12, 12);
    p.fillPath(shape, g);
    text(p, {x, 132}, n, Fonts::caption, Palette::textSecondary);
    x += 120;
  }
  text(p, {24, 176}, "Palette", Fonts::headline, Palette::text);
  const std::pair<const char*, Colour> colours[] = {
      {"text", Palette::text},           {"textSecondary", Palette::textSecondary}, {"textTertiary", Palette::textTertiary},
      {"onAccent", Palette::onAccent},   {"cardFill", Palette::cardFill},           {"cardEdge", Palette::cardEdge},
      {"fieldFill", Palette::fieldFill}, {"hairline", Palette::hairline},           {"backdropTop", Palette::backdropTop},
      {"backdropBottom", Palette::backdropBottom}, {"windowTop", Palette::windowTop}, {"windowBottom", Palette::windowBottom}};
  int i = 0;
  for (const auto& [n, c] : colours) {
    // Six swatches to a row: index 7 falls in column 1 of row 1, at x 164 and y 288.
    const double cx = 24 + (i % 6) * 140, cy = 192 + (i / 6) * 96;
    // Over a light and a dark half, so white and black tokens both show.
    p.fillRect(QRectF(cx, cy, 56, 56), QColor(235, 235, 240));
    p.fillRect(QRectF(cx + 56, cy, 56, 56), QColor(20, 18, 34));
    // The token is painted last and across both halves, so a translucent one blends with each
    // ground.
    p.fillRect(QRectF(cx, cy, 112, 56), qtColour(c));
    text(p, {cx, cy + 74}, n, Fonts::caption, Palette::textSecondary);
    ++i;
  }
  text(p, {24, 412}, "Fonts", Fonts::headline, Palette::text);
  double y = 432;
  for (const auto& f : Fonts::all) {
    p.setFont(BundledFonts::font(f.token));
    const double h = QFontMetricsF(p.font()).height();
    // `y` is the top of the line while the text is placed by its baseline, so 0.8 of the line
    // height is added as an approximation.
    text(p, {24, y + h * 0.8}, QString("%1 %2 · 80% · 4 h 30 min").arg(name(f.name)).arg(f.token.size), f.token,
         Palette::text);
    y += h + 2;
  }
  text(p, {24, y + 20},
       QString("Animations.spring: response %1 s, damping %2").arg(Animations::spring.response).arg(Animations::spring.dampingFraction),
       Fonts::caption, Palette::textSecondary);
  text(p, {24, y + 40}, QString("Animations.ease: %1 s in and out").arg(Animations::ease.duration), Fonts::caption,
       Palette::textSecondary);
  // Painting has to end before the image is saved, while the painter is still in scope.
  p.end();
  return save(image, "tokens");
}

bool icons() {
  const auto all = Symbols::all();
  const int columns = 6, cellW = 150, cellH = 84;
  // Rounds up and counts one extra cell for the placeholder: 12 entries would need (12 + 1 + 5) /
  // 6 = 3 rows.
  const int rows = int(all.size() + 1 + columns - 1) / columns;
  QImage image = canvas(columns * cellW + 24, rows * cellH + 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  int i = 0;
  // Draws one cell and advances `i`, so the order of the calls decides where each symbol lands.
  auto cell = [&](std::string_view n, const QString& label, const Colour& colour) {
    const double x = 12 + (i % columns) * cellW, y = 12 + (i / columns) * cellH;
    Icons::draw(p, n, QRectF(x, y + 4, cellW, 40), 32, qtColour(colour));
    p.setFont(BundledFonts::font(Fonts::caption));
    p.setPen(qtColour(Palette::textSecondary));
    p.drawText(QRectF(x + 2, y + 48, cellW - 4, 32), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, label);
    ++i;
  };
  // An asterisk marks entries whose glyph only stands in for the symbol.
  for (const auto& e : all) cell(e.name, name(e.name) + (e.standIn.empty() ? "" : " *"), Palette::text);
  // A name absent from the table, to show what is drawn for an unknown symbol.
  cell("unknown.symbol", "unknown name: placeholder", Accent::warning.top);
  p.end();
  return save(image, "icons");
}

// Renders one image per glyph state, chosen for the edges of the layout: above, at and below the
// limit, empty without a limit, and a charge over 100.
bool glyphs() {
  const struct {
    const char* name;
    BatteryGlyph::State state;
    bool reduceMotion;
  } cases[] = {
      {"glyph-charging-over-limit", {90, 80, Accent::charging, true, Accent::warning}, false},
      {"glyph-holding-at-limit", {80, 80, Accent::holding, false, std::nullopt}, false},
      {"glyph-low-below-limit", {8, 80, Accent::low, false, Accent::warning}, false},
      {"glyph-empty-no-limit", {0, std::nullopt, Accent::battery, false, Accent::warning}, false},
      {"glyph-over-full-reduce-motion", {120, std::nullopt, Accent::calibrating, true, std::nullopt}, true},
  };
  bool ok = true;
  for (const auto& c : cases) {
    QWidget frame;
    auto* layout = new QHBoxLayout(&frame);
    layout->setContentsMargins(24, 16, 24, 24);
    // The glyph belongs to `frame`, which lives on the stack, so both go at the end of each round.
    auto* glyph = new BatteryGlyph(&frame, fixedClock());
    glyph->setReduceMotion(c.reduceMotion);
    glyph->setState(c.state);
    // Moves the clock on after the state is set, so the rendering reads a time ten seconds later
    // and shows the level at rest.
    gNow += 10;
    layout->addWidget(glyph);
    // `saveWidget` stands to the left of `&&`, so it still runs after an earlier failure. The
    // other pages combine their results in the same order.
    ok = saveWidget(frame, c.name) && ok;
  }
  // The bolt at the two ends of its pulse.
  QWidget bolts;
  auto* row = new QHBoxLayout(&bolts);
  for (double phase : {0.0, 1.1}) {
    const double start = gNow;
    auto* bolt = new PulsingBolt(34, nullptr, [start, phase] { return start + phase; });
    bolt->setFixedSize(80, 60);
    bolt->setPulses(true);
    row->addWidget(bolt);
  }
  return saveWidget(bolts, "bolt-pulse-low-high") && ok;
}

// Builds a single card holding both button styles in three states and a switch in each position.
// The widgets are made without a parent and get one when their layout is attached to the sheet or
// card.
bool controls() {
  QWidget sheet;
  auto* column = new QVBoxLayout(&sheet);
  column->setContentsMargins(16, 16, 16, 16);
  auto* card = new GlassCard;
  auto* inside = new QVBoxLayout(card);
  inside->setContentsMargins(12, 12, 12, 12);
  for (bool prominent : {true, false}) {
    auto* row = new QHBoxLayout;
    for (int state = 0; state < 3; ++state) {
      auto* b = new PillButton(state == 0 ? "Enabled" : state == 1 ? "Pressed" : "Disabled", prominent);
      // Sets the pressed look directly, with no mouse event needed.
      if (state == 1) b->setDown(true);
      if (state == 2) b->setEnabled(false);
      row->addWidget(b);
    }
    // The stretch takes up the spare width, keeping the buttons together at the leading edge.
    row->addStretch();
    inside->addLayout(row);
  }
  auto* on = new GlowSwitch("Switch on", Accent::holding, nullptr, fixedClock());
  on->setChecked(true);
  // As with the glyphs, time moves on after the change so that the knob is drawn at its end
  // position.
  gNow += 10;
  inside->addWidget(on);
  inside->addWidget(new GlowSwitch("Switch off", Accent::holding, nullptr, fixedClock()));
  column->addWidget(card);
  return saveWidget(sheet, "card-buttons-switches");
}

bool backdrops() {
  bool ok = true;
  // One sheet for each transparency setting, so the same four accents can be compared between the
  // two files.
  for (bool opaque : {false, true}) {
    QWidget sheet;
    auto* row = new QHBoxLayout(&sheet);
    for (const Accent* a : {&Accent::charging, &Accent::holding, &Accent::warning, &Accent::low}) {
      auto* b = new Backdrop(*a, nullptr, fixedClock());
      b->setOpaque(opaque);
      // The fixed size gives each backdrop a known area in the row, whatever size it would ask for
      // itself.
      b->setFixedSize(200, 260);
      row->addWidget(b);
    }
    ok = saveWidget(sheet, opaque ? "backdrop-opaque" : "backdrop-translucent") && ok;
  }
  return ok;
}

// Plays each mood's movie just long enough to catch one frame. A movie that yields none is
// reported and counted as a failure, but the remaining ones are still tried.
bool movies() {
  bool ok = true;
  for (const auto mood : kAllAmbientMoods) {
    auto player = AmbientPlayer::media();
    QImage first;
    // Installed before the source is set and playback starts, so the first frame cannot arrive
    // unheard.
    player->onFrame = [&](const AmbientPlayer::Frame& frame) {
      // Frames after the first are ignored, as `first` is no longer null.
      if (first.isNull()) first = frame.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    player->setSource(AmbientVideo::moviePath(mood));
    player->play();
    // The program never enters Qt's main event loop, so the wait below processes events itself, in
    // slices of up to 50 ms, and gives up after ten seconds.
    QElapsedTimer waited;
    waited.start();
    while (first.isNull() && waited.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    player->pause();
    if (first.isNull()) {
      std::fprintf(stderr, "No frame from the %s movie\n", std::string(rawValue(mood)).c_str());
      ok = false;
      continue;
    }
    ok = save(first, "movie-" + name(rawValue(mood))) && ok;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Must run before GStreamer starts, since it reads these variables when it initialises. A value
  // already set under either name is left alone.
  if (!std::getenv("GST_REGISTRY_1_0") && !std::getenv("GST_REGISTRY")) {
    std::error_code error;
    // No `QApplication` exists yet to give the program's folder, so Linux's link to the running
    // executable is read instead. For /build/app/ZerithGallery, two steps up give /build, and the
    // registry goes to /build/cache. If the link cannot be read, the environment stays unchanged.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
      ::setenv("GST_REGISTRY_1_0", (self.parent_path().parent_path() / "cache/gstreamer-registry.bin").c_str(), 1);
  }
  // Has to exist before fonts are loaded, widgets are made or `applicationDirPath` is asked for.
  QApplication app(argc, argv);
  // Stops here because nearly all the sheets draw text in these fonts and would misrepresent the
  // kit without them.
  if (!BundledFonts::install()) {
    std::fprintf(stderr, "The bundled fonts did not load\n");
    return 1;
  }
  // By default into the build folder the program was built in, never the source tree.
  gFolder = argc > 1 ? QString::fromLocal8Bit(argv[1])
                     : QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../screens/gallery");
  // Creates missing parent folders too, and succeeds when the folder already exists.
  if (!QDir().mkpath(gFolder)) {
    std::fprintf(stderr, "Could not make %s\n", gFolder.toLocal8Bit().constData());
    return 1;
  }
  // Each page runs whatever happened to the ones before it, so one run reports every failure. The
  // exit code is 0 only when all of them succeeded.
  bool ok = tokens();
  ok = icons() && ok;
  ok = glyphs() && ok;
  ok = controls() && ok;
  ok = backdrops() && ok;
  ok = movies() && ok;
  return ok ? 0 : 1;
}
