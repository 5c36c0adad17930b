/*
 * Turns the report of a heat check into a title, advice, a power figure and the label of the
 * button that acts on it. `title` and `fix` each walk through the causes and end in a general
 * text, so a cause that neither knows still gets an answer. `share` works from the measured watts
 * instead, and `detail` puts the advice and the figure together. The texts are built afresh from
 * the report on each call.
 */
#include "texts/MeaningHeat.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include <unicode/listformatter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "model/Formatting.hpp"
#include "model/Numbers.hpp"
#include "texts/Catalog.hpp"
#include "texts/MeaningAlertSettings.hpp"

namespace {

MEANING_TEXT(kHot, "heat.hot", "Your Mac is working hard");
MEANING_TEXT(kQuit, "heat.quit", "Quit %@");
MEANING_TEXT(kRestart, "heat.restart", "Restart %@");
MEANING_TEXT(kLowPower, "heat.lowPower", "Turn on Low Power Mode");
MEANING_TEXT(kRestartNote, "heat.restart.note", "If your tabs don’t come back, press ⌘⇧T.");
MEANING_TEXT(kOpenEnergy, "heat.openEnergy", "See all apps");

MEANING_TEXT(kShare, "heat.share", "About %@ of the %@ your Mac is using.");
MEANING_TEXT(kTotal, "heat.total", "Your Mac is using %@.");
MEANING_TEXT(kUsed, "heat.used", "About %@.");
MEANING_TEXT(kGraphicsShare, "heat.graphics.share", "The graphics chip is busy %@ of the time.");

MEANING_TEXT(kGpuTitle, "heat.gpu.title", "%@ keeps restarting its graphics");
MEANING_TEXT(kTabTitle, "heat.tab.title", "A tab in %@ is working hard");
MEANING_TEXT(kAppTitle, "heat.app.title", "%@ is working hard");
MEANING_TEXT(kGraphicsTitle, "heat.graphics.title", "%@ is keeping the graphics chip busy");
MEANING_TEXT(kManyTitle, "heat.many.title", "A lot of apps are each doing a little");
MEANING_TEXT(kWebTitle, "heat.web.title", "A web page is working hard");
MEANING_TEXT(kICloudTitle, "heat.icloud.title", "iCloud Drive is syncing a lot of files");
MEANING_TEXT(kSpotlightTitle, "heat.spotlight.title", "Spotlight is indexing your files");
MEANING_TEXT(kPhotosTitle, "heat.photos.title", "Photos is scanning your library");
MEANING_TEXT(kChargingTitle, "heat.charging.title", "Your Mac is warm from charging");

// Names the app twice, so the caller has to pass it twice.
MEANING_TEXT(kGpuFix, "heat.gpu.fix",
             "Quit %@ and open it again. If the heat comes back, turn off “Use graphics acceleration when available” "
             "in %@’s settings.");
MEANING_TEXT(kTabFix, "heat.tab.fix", "Open %@’s Task Manager to see which tab or extension it is, and end it there.");
MEANING_TEXT(kAppFront, "heat.app.front",
             "It’s the app you’re using, so this may be work you asked for, like an export or a build. It calms down "
             "when that’s done.");
MEANING_TEXT(kAppFix, "heat.app.fix", "If you aren’t using it right now, quit it.");
MEANING_TEXT(kGraphicsFront, "heat.graphics.front",
             "It’s the app you’re using. Video, games and 3D are heavy on graphics, and it calms down when you stop.");
MEANING_TEXT(kGraphicsFix, "heat.graphics.fix",
             "Video, games and busy web pages do this. If you don’t need what it’s showing, close that window or quit "
             "it.");
MEANING_TEXT(kManyFix, "heat.many.fix", "The biggest are %@. Quitting the ones you aren’t using adds up.");
MEANING_TEXT(kWebFix, "heat.web.fix", "Close the tabs you aren’t using, starting with ones that play video or move.");
MEANING_TEXT(kICloudFix, "heat.icloud.fix",
             "It settles once your files are up to date. A folder that changes all the time, like a downloads or "
             "build folder in Documents or Desktop, keeps it busy.");
MEANING_TEXT(kSpotlightFix, "heat.spotlight.fix",
             "This happens after a macOS update or a big copy, and it settles on its own.");
MEANING_TEXT(kPhotosFix, "heat.photos.fix", "It works hardest on the charger and settles on its own.");
MEANING_TEXT(kChargingFix, "heat.charging.fix",
             "The battery takes in power faster when it’s low, and that makes heat. It cools once it’s fuller.");
MEANING_TEXT(kNoneFix, "heat.none.fix",
             "No single app stands out. Lots of apps sharing the work, a soft surface under the Mac or a warm room "
             "can do it.");

using Cause = HeatCheck::Cause;

/// The names as a conjunction list of standard width in the formatting locale.
std::string listOf(const std::vector<std::string>& names) {
  // ICU calls do nothing when handed a status that already failed, so it must start out as
  // U_ZERO_ERROR. The same variable then carries through both calls below.
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale(Formatting::locale().identifier.c_str());
  // The caller owns what createInstance returns, and the unique_ptr frees it on each way out.
  std::unique_ptr<icu::ListFormatter> formatter(
      icu::ListFormatter::createInstance(locale, ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
  // U_SUCCESS also accepts warnings, such as a locale that fell back to a more general one, so
  // only real errors lead to the plain list below.
  if (U_SUCCESS(status) && formatter) {
    std::vector<icu::UnicodeString> items;
    // ICU strings are UTF-16, so the names are converted on the way in and the finished list on
    // the way out.
    for (const auto& n : names) items.push_back(icu::UnicodeString::fromUTF8(n));
    icu::UnicodeString out;
    formatter->format(items.data(), static_cast<int32_t>(items.size()), out, status);
    if (U_SUCCESS(status)) {
      std::string text;
      out.toUTF8String(text);
      return text;
    }
  }
  // Without a formatter the names are joined by commas with no "and": three names give "A, B, C".
  // No names give an empty text.
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
  return text;
}

}  // namespace

namespace Meaning::Heat {

std::string hot() { return localized(kHot); }
std::string restartNote() { return localized(kRestartNote); }
std::string openEnergy() { return localized(kOpenEnergy); }
// The running-hot alert's switch in the settings, as the alert settings name it.
std::string alertSetting() { return Meaning::alertSetting(BatteryAlert::Kind::runningHot).title; }
// The namespace must be spelled out: the function of the same name in Heat hides the outer one,
// and it takes no argument.
std::string alertSettingDetail() { return Meaning::alertSetting(BatteryAlert::Kind::runningHot).detail; }

// A fix that is neither a quit nor a browser restart gets the Low Power Mode label, so a new kind
// of fix needs a line of its own above the last return.
std::string button(const HeatFix& fix) {
  if (auto f = fix.as<HeatFix::Quit>()) return localized(kQuit, {f->name});
  if (auto f = fix.as<HeatFix::RestartBrowser>()) return localized(kRestart, {f->name});
  return localized(kLowPower);
}

// Causes tied to an app carry its name into the title; the others have a fixed one. When nothing
// stands out, the title is the same as `hot`.
std::string title(const HeatCheck::Report& report) {
  const Cause& c = report.cause;
  if (auto x = c.as<Cause::GraphicsRestarting>()) return localized(kGpuTitle, {x->app});
  if (auto x = c.as<Cause::BusyTab>()) return localized(kTabTitle, {x->app});
  if (auto x = c.as<Cause::App>()) return localized(kAppTitle, {x->name});
  if (auto x = c.as<Cause::Graphics>()) return localized(kGraphicsTitle, {x->app});
  if (c.is<Cause::ManySmall>()) return localized(kManyTitle);
  if (c.is<Cause::WebPages>()) return localized(kWebTitle);
  if (c.is<Cause::ICloudSync>()) return localized(kICloudTitle);
  if (c.is<Cause::Spotlight>()) return localized(kSpotlightTitle);
  if (c.is<Cause::Photos>()) return localized(kPhotosTitle);
  if (c.is<Cause::WarmFromCharging>()) return localized(kChargingTitle);
  return localized(kHot);
}

// Should cover the same causes as `title`, or a specific title would stand above the general
// advice.
std::string fix(const HeatCheck::Report& report) {
  const Cause& c = report.cause;
  if (auto x = c.as<Cause::GraphicsRestarting>()) return localized(kGpuFix, {x->app, x->app});
  if (auto x = c.as<Cause::BusyTab>()) return localized(kTabFix, {x->app});
  // Only the app and graphics causes look at whether the app is in front: the one in use is
  // explained as likely wanted work, and one in the background is suggested for quitting or
  // closing.
  if (c.is<Cause::App>()) return localized(report.inFront ? kAppFront : kAppFix);
  if (c.is<Cause::Graphics>()) return localized(report.inFront ? kGraphicsFront : kGraphicsFix);
  if (auto x = c.as<Cause::ManySmall>()) return localized(kManyFix, {listOf(x->names)});
  if (c.is<Cause::WebPages>()) return localized(kWebFix);
  if (c.is<Cause::ICloudSync>()) return localized(kICloudFix);
  if (c.is<Cause::Spotlight>()) return localized(kSpotlightFix);
  if (c.is<Cause::Photos>()) return localized(kPhotosFix);
  if (c.is<Cause::WarmFromCharging>()) return localized(kChargingFix);
  return localized(kNoneFix);
}

// The figure that goes with the cause. Watts of the culprit are set against the Mac's total where
// both are known and make sense together; otherwise one of them stands alone, or nothing does.
std::string share(const HeatCheck::Report& report) {
  const Cause& c = report.cause;
  const std::string w = Formatting::watts(report.watts);
  const std::optional<std::string> t =
      report.totalWatts ? std::optional<std::string>(Formatting::watts(*report.totalWatts)) : std::nullopt;
  // Graphics load is told as time, not watts. Without a reading this cause goes on to the watt
  // sentences below like an app would.
  if (c.is<Cause::Graphics>() && report.gpuBusy) {
    // A share of the time, read back from a file too: bounded to 0–100 %, not a number as 0.
    const double busy = std::clamp(*report.gpuBusy, 0.0, 1.0);
    // 0.456 becomes 45.6, rounds to 46 and reads "46%". std::clamp lets a NaN through, so it is
    // left to clampedInt to make it 0.
    return localized(kGraphicsShare, {Formatting::percent(Numbers::clampedInt(std::round(busy * 100)))});
  }
  // No single app is to blame here, so its watts aren't quoted; without a total the result is
  // empty.
  if (c.is<Cause::WarmFromCharging>() || c.is<Cause::NothingStandsOut>()) return t ? localized(kTotal, {*t}) : "";
  // With many small apps the total is preferred, and their own watts stand in when it is unknown.
  if (c.is<Cause::ManySmall>()) return t ? localized(kTotal, {*t}) : localized(kUsed, {w});
  // A total below the part can't be right as a whole, and would read like "12 W of the 9 W"; the
  // part is then quoted alone. This test also ensures that `t` is set for the two lines below.
  if (!report.totalWatts || *report.totalWatts < report.watts) return localized(kUsed, {w});
  // The share is worth naming from 40% of the total: 9 W of 20 W is quoted as a share, while for 5
  // W of 20 W only the total is given.
  if (report.watts >= 0.4 * *report.totalWatts) return localized(kShare, {w, *t});
  return localized(kTotal, {*t});
}

// The advice comes first, and the figure after it may be empty.
std::string detail(const HeatCheck::Report& report) { return joinSentences({fix(report), share(report)}); }

}  // namespace Meaning::Heat
