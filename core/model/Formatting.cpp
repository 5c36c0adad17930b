/*
 * Writes numbers, money, durations and dates as text under the shared locale that
 * Formatting::locale() returns. Sentences and unit words come from the Meaning texts, while ICU
 * formats numbers and dates, each under its own locale category. The public functions choose a
 * text or a date skeleton and hand the work to the helpers in the unnamed namespace, which cache
 * date patterns for all threads and date formatters per thread. That shared locale starts as
 * en_US; appLocale only computes one that fits the user and the available texts, and leaves
 * storing it to the caller.
 */
#include "model/Formatting.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/currunit.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/localematcher.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include "texts/Catalog.hpp"

namespace {

// In these texts %lld takes an integer and %@ a ready-made string, so the arguments at each call
// have to agree in type and order with the placeholders.
MEANING_TEXT(kUnitMin, "unit.min", "%lld min");
MEANING_TEXT(kUnitH, "unit.h", "%lld h");
MEANING_TEXT(kUnitHMin, "unit.hMin", "%lld h %lld min");
MEANING_TEXT(kSpanMonths, "span.months", "about %lld months");
// Takes a string because the number of years may have a decimal, as in 2.5, and is formatted
// beforehand.
MEANING_TEXT(kSpanYears, "span.years", "about %@ years");
MEANING_TEXT(kDateToday, "date.today", "today");
MEANING_TEXT(kDateYesterday, "date.yesterday", "yesterday");
MEANING_TEXT(kDateDaysAgo, "date.daysAgo", "%lld days ago");
MEANING_TEXT(kDateDayAndTime, "date.dayAndTime", "%@, %@");
MEANING_TEXT(kDateAtTime, "date.atTime", "at %@");
MEANING_TEXT(kDateTomorrowAt, "date.tomorrowAt", "tomorrow at %@");
MEANING_TEXT(kDateOnDayAt, "date.onDayAt", "on %@ at %@");
MEANING_TEXT(kWeekSpanSameMonth, "date.weekSpan.sameMonth", "%@ %lld to %lld");
MEANING_TEXT(kWeekSpan, "date.weekSpan", "%@ %lld to %@ %lld");
MEANING_TEXT(kSundays, "weekday.plural.sun", "Sundays");
MEANING_TEXT(kMondays, "weekday.plural.mon", "Mondays");
MEANING_TEXT(kTuesdays, "weekday.plural.tue", "Tuesdays");
MEANING_TEXT(kWednesdays, "weekday.plural.wed", "Wednesdays");
MEANING_TEXT(kThursdays, "weekday.plural.thu", "Thursdays");
MEANING_TEXT(kFridays, "weekday.plural.fri", "Fridays");
MEANING_TEXT(kSaturdays, "weekday.plural.sat", "Saturdays");

// 2001-01-01 00:00 UTC, the instant that minute-of-day clock times count from.
constexpr double kReferenceInstant = 978'307'200.0;

// Texts' rules (upper case) follow the language; numbers and dates their own categories.
icu::Locale formattingLocale() { return icu::Locale(Formatting::locale().identifier.c_str()); }
icu::Locale numberLocale() { return icu::Locale(Formatting::locale().numbers().c_str()); }
// Calendar is Gregorian: dates are written with the Gregorian calendar whatever calendar
// the locale names, so no era or other year turns up in them.
icu::Locale dateLocale() {
  icu::Locale locale(Formatting::locale().time().c_str());
  UErrorCode status = U_ZERO_ERROR;
  locale.setKeywordValue("calendar", "gregorian", status);
  return locale;
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// A rounded value as a 64-bit integer, or nothing when it does not fit (or is not a number).
std::optional<long long> rounded(double value) {
  // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
  const double r = std::round(value);
  // Written as a negation so that NaN, which fails both comparisons, is turned away too. The
  // bounds lie just inside the 64-bit range (about 9.22e18), because casting a double beyond it is
  // undefined.
  if (!(r >= -9.2e18 && r <= 9.2e18)) return std::nullopt;
  return static_cast<long long>(r);
}

// ---- Numbers ----

std::string formatNumber(const icu::number::LocalizedNumberFormatter& formatter, double value) {
  // ICU calls do nothing once the status holds a failure, so one check after both steps is enough.
  UErrorCode status = U_ZERO_ERROR;
  auto result = formatter.formatDouble(value, status);
  icu::UnicodeString text = result.toString(status);
  if (U_FAILURE(status)) return std::to_string(value);
  return utf8(text);
}

std::string formatCurrency(long long amount, const std::string& code) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::CurrencyUnit unit(icu::UnicodeString::fromUTF8(code).getTerminatedBuffer(), status);
  // A code ICU refuses is put before the plain number instead, as in "XY 1,200" in English.
  if (U_FAILURE(status)) return code + " " + Formatting::integer(amount);
  const auto formatter = icu::number::NumberFormatter::withLocale(numberLocale())
                             .unit(unit)
                             .precision(icu::number::Precision::integer())
                             .roundingMode(UNUM_ROUND_HALFUP);
  auto result = formatter.formatInt(amount, status);
  icu::UnicodeString text = result.toString(status);
  if (U_FAILURE(status)) return code + " " + Formatting::integer(amount);
  return utf8(text);
}

// ---- Dates ----

// Best patterns per locale and skeleton. Building a pattern generator is costly and
// its answer never changes for the same pair, so the answers are kept.
icu::UnicodeString bestPattern(const icu::Locale& locale, const char* skeleton) {
  static std::mutex mutex;
  static std::map<std::string, icu::UnicodeString> cache;
  const std::string key = std::string(locale.getName()) + '|' + skeleton;
  {
    // The lock covers only the lookup, so a slow build further down does not hold up other
    // threads. Two threads may then build the same pattern; emplace keeps the first, and both are
    // equal.
    std::lock_guard lock(mutex);
    if (auto found = cache.find(key); found != cache.end()) return found->second;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(locale, status));
  icu::UnicodeString pattern;
  if (U_SUCCESS(status)) pattern = generator->getBestPattern(icu::UnicodeString(skeleton, -1, US_INV), status);
  // The skeleton itself stands in when ICU has no answer, and is cached like any other pattern.
  if (U_FAILURE(status) || pattern.isEmpty()) pattern = icu::UnicodeString(skeleton, -1, US_INV);
  std::lock_guard lock(mutex);
  cache.emplace(key, pattern);
  // Returned by value, so callers hold nothing that points into the shared map.
  return pattern;
}

// Locale data may set the day period apart with a plain, a no-break or a narrow no-break space, so
// all three are recognised.
bool isPatternSpace(char16_t c) { return c == u' ' || c == u'\u00A0' || c == u'\u202F'; }

// The pattern with its day-period marker (and the spaces that set it apart) left out.
icu::UnicodeString withoutDayPeriod(const icu::UnicodeString& pattern) {
  // For "h:mm a" the copy reaches "h:mm ", then the marker is met, the space before it is cut from
  // the output, and "h:mm" remains.
  icu::UnicodeString out;
  bool quoted = false;
  for (int32_t i = 0; i < pattern.length(); ++i) {
    const char16_t c = pattern.charAt(i);
    // Letters inside quotes are literal text, not fields, and are copied as they are. A doubled
    // quote, which stands for an apostrophe, flips the flag twice and leaves it unchanged.
    if (c == u'\'') quoted = !quoted;
    if (quoted || (c != u'a' && c != u'b' && c != u'B')) {
      out.append(c);
      continue;
    }
    while (!out.isEmpty() && isPatternSpace(out.charAt(out.length() - 1))) out.truncate(out.length() - 1);
    while (i + 1 < pattern.length() && pattern.charAt(i + 1) == c) ++i;
    while (i + 1 < pattern.length() && isPatternSpace(pattern.charAt(i + 1))) ++i;
    // A quoted word that belongs to the marker ("a 'ga' h:mm") goes with it.
    if (i + 1 < pattern.length() && pattern.charAt(i + 1) == u'\'' &&
        !(i + 2 < pattern.length() && pattern.charAt(i + 2) == u'\'')) {
      // In "a 'ga' h:mm" the opening quote is at 2 and the closing one is found at 5; the scan
      // resumes at the h, leaving "h:mm". With no closing quote indexOf gives -1, and the text is
      // kept.
      const int32_t close = pattern.indexOf(u'\'', i + 2);
      if (close > i + 1) {
        i = close;
        while (i + 1 < pattern.length() && isPatternSpace(pattern.charAt(i + 1))) ++i;
      }
    }
  }
  return out;
}

enum class Period { shown, omitted };

// The date written with the fields of `skeleton` in Formatting's locale and the zone of `calendar`.
// Making a date formatter costs far more than formatting with one, and charts and lists
// format many dates at a time: each thread keeps its recent formatters, by locale, skeleton,
// period and zone (the zone compared by its rules, not by name alone).
struct CachedDateFormat {
  std::string key;
  // An own copy, since the zone passed in may not live as long as the cache.
  std::unique_ptr<icu::TimeZone> zone;
  std::unique_ptr<icu::SimpleDateFormat> format;
};

// The returned formatter belongs to this thread's cache and may be destroyed by a later call that
// evicts it, so use it at once and do not store it. Null means that ICU could not build one.
icu::SimpleDateFormat* dateFormat(const icu::TimeZone& zone, const char* skeleton, Period period) {
  constexpr std::size_t kKept = 16;
  // One cache per thread needs no lock, and a SimpleDateFormat must not be used by several threads
  // at the same time.
  thread_local std::vector<CachedDateFormat> cache;
  const icu::Locale locale = dateLocale();
  // The ending keeps formatters with and without the day period apart, since both start from the
  // same skeleton.
  std::string key = std::string(locale.getName()) + '|' + skeleton + (period == Period::omitted ? "|-" : "|+");
  for (auto& entry : cache)
    if (entry.key == key && *entry.zone == zone) return entry.format.get();
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString pattern = bestPattern(locale, skeleton);
  if (period == Period::omitted) pattern = withoutDayPeriod(pattern);
  auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
  if (U_FAILURE(status)) return nullptr;
  // The formatter takes ownership of the calendar, which also gives it the zone to write times in.
  format->adoptCalendar(new icu::GregorianCalendar(zone, locale, status));
  // Month names keep the form they have inside a sentence; when() capitalizes the start itself.
  format->setContext(UDISPCTX_CAPITALIZATION_NONE, status);
  if (U_FAILURE(status)) return nullptr;
  // Drops the entry added first, not the one unused for longest, which keeps the list at 16 or
  // fewer.
  if (cache.size() >= kKept) cache.erase(cache.begin());
  cache.push_back({std::move(key), std::unique_ptr<icu::TimeZone>(zone.clone()), std::move(format)});
  return cache.back().format.get();
}

std::string formatDate(Date date, const icu::TimeZone& zone, const char* skeleton, Period period = Period::shown) {
  icu::SimpleDateFormat* format = dateFormat(zone, skeleton, period);
  if (!format) return {};
  icu::UnicodeString text;
  // ICU counts dates in milliseconds since 1970, hence the factor.
  format->format(date.secondsSince1970 * 1000.0, text);
  return utf8(text);
}

// Every narrow no-break space (U+202F) becomes a plain space.
std::string withPlainSpaces(const std::string& text) {
  static const std::string_view narrowNoBreakSpace = "\u202F";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // The character takes three bytes in UTF-8, so the whole sequence is compared and skipped at
    // once. Near the end substr returns a shorter piece, which simply does not match.
    if (std::string_view(text).substr(i, narrowNoBreakSpace.size()) == narrowNoBreakSpace) {
      out += ' ';
      i += narrowNoBreakSpace.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The j in the skeleton lets the locale choose between a 12-hour and a 24-hour clock, such as
// "3:05 PM" or "15:05".
std::string clockTime(Date date, const icu::TimeZone& zone) { return withPlainSpaces(formatDate(date, zone, "jm")); }

std::optional<std::string> clockTimeWithoutPeriod(Date date, const icu::TimeZone& zone) {
  const std::string withPeriod = clockTime(date, zone);
  const std::string withoutPeriod = withPlainSpaces(formatDate(date, zone, "jm", Period::omitted));
  // Equal texts mean that the locale writes no day period here, so there is nothing to leave out.
  if (withPeriod == withoutPeriod) return std::nullopt;
  return withoutPeriod;
}

// Meant to be formatted in UTC, where no clock change can shift it: 90 gives half past one, and
// 1440 is midnight again.
Date minuteOfDayDate(int minuteOfDay) { return Date(kReferenceInstant + minuteOfDay * 60.0); }

const Calendar& utcCalendar() {
  static const Calendar utc = Calendar::gregorian("UTC");
  return utc;
}

std::optional<Date> utcDate(long long year, long long month, long long day) {
  // Keeps the casts to int below within range, whatever size of number a key holds.
  constexpr long long limit = 1'000'000;
  if (std::llabs(year) > limit || std::llabs(month) > limit || std::llabs(day) > limit) return std::nullopt;
  return utcCalendar().date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
}

}  // namespace

namespace Formatting {

// "2024-03-09" gives 2024, 3 and 9. A piece that is empty, not a number or too large is left out
// without an error, so callers check that exactly three numbers came back.
std::vector<long long> dayKeyNumbers(const std::string& key) {
  std::vector<long long> out;
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find('-', start);
    if (end == std::string::npos) end = key.size();
    const size_t length = end - start;
    // One leading plus sign is accepted, but a plus alone is not a number, since no digit is left
    // before `end`.
    size_t i = start < key.size() && key[start] == '+' ? start + 1 : start;
    bool ok = length > 0 && i < end;
    long long value = 0;
    for (; ok && i < end; ++i) {
      const char c = key[i];
      // Tests for overflow before it can happen: when value is at most (max - digit) / 10, then
      // value * 10 + digit still fits.
      if (c < '0' || c > '9' || value > (std::numeric_limits<long long>::max() - (c - '0')) / 10) ok = false;
      else value = value * 10 + (c - '0');
    }
    if (ok) out.push_back(value);
    // Steps past the dash; after the last piece this is size + 1, which ends the loop.
    start = end + 1;
  }
  return out;
}


// Returned by reference so that it can be replaced, and read anew by each formatting call. There
// is no lock, so it must not be changed while another thread formats.
Locale& locale() {
  static Locale current{"en_US"};
  return current;
}

Locale appLocale() {
  const Locale current = Locale::current();
  const icu::Locale user(current.identifier.c_str());

  // The user's preferred languages: LANGUAGE (a colon-separated list) first, then the locale.
  std::vector<icu::Locale> preferred;
  for (const std::string& id : Locale::preferredLanguages()) preferred.emplace_back(id.c_str());

  // Stays English if the matcher cannot be built or its answer has no language.
  std::string language = "en";
  UErrorCode status = U_ZERO_ERROR;
  icu::LocaleMatcher::Builder builder;
  for (const std::string& lang : Meaning::languages()) builder.addSupportedLocale(icu::Locale(lang.c_str()));
  const icu::Locale english("en");
  // The answer when none of the preferred languages comes close to a supported one.
  builder.setDefaultLocale(&english);
  icu::LocaleMatcher matcher = builder.build(status);
  if (U_SUCCESS(status)) {
    auto desired = icu::Locale::RangeIterator<std::vector<icu::Locale>::const_iterator>(preferred.cbegin(),
                                                                                       preferred.cend());
    const icu::Locale* best = matcher.getBestMatch(desired, status);
    // Only the language code is taken from the match; the region comes from the user's own locales
    // below.
    if (U_SUCCESS(status) && best && *best->getLanguage()) language = best->getLanguage();
  }

  // Replace only the language of each of the user's locales; script, region, variant and keywords stay.
  auto withLanguage = [&](const std::string& identifier) {
    const icu::Locale locale(identifier.c_str());
    const std::string name = locale.getName();
    // With "en" chosen, "de_DE" leaves the rest "_DE" and becomes "en_DE": English words with
    // German conventions.
    const std::string rest = name.substr(std::min(name.size(), std::string(locale.getLanguage()).size()));
    return std::string(icu::Locale((language + rest).c_str()).getName());
  };
  const std::string texts = withLanguage(current.identifier);
  const std::string numbers = withLanguage(current.numbers());
  const std::string time = withLanguage(current.time());
  return Locale(texts, numbers == texts ? std::string() : numbers, time == texts ? std::string() : time);
}

// ---- Numbers ----

std::string percent(double percent) {
  // Percentages come by the dozen (chart labels, lists): each thread keeps its formatter
  // while the numbers' locale stays the same.
  thread_local std::string cachedLocale;
  thread_local std::optional<icu::number::LocalizedNumberFormatter> cached;
  const std::string& locale = Formatting::locale().numbers();
  // The locale can change while the program runs, so each thread compares it before using its
  // formatter again.
  if (!cached || cachedLocale != locale) {
    cached = icu::number::NumberFormatter::withLocale(icu::Locale(locale.c_str()))
                 .unit(icu::MeasureUnit::getPercent())
                 .precision(icu::number::Precision::integer())
                 .roundingMode(UNUM_ROUND_HALFUP);
    cachedLocale = locale;
  }
  // The percent unit adds the sign without multiplying by 100, so 45 becomes "45%" in English.
  return formatNumber(*cached, std::round(percent));
}

// The cast selects the overload for double; without it this function would call itself.
std::string percent(int percent) { return Formatting::percent(static_cast<double>(percent)); }

// Always writes the full number of decimals and no thousands separators: 1234 with one digit gives
// "1234.0" in English. The digit count is held between 0 and 100.
std::string decimal(double value, int digits) {
  const auto formatter = icu::number::NumberFormatter::withLocale(numberLocale())
                             .precision(icu::number::Precision::fixedFraction(std::clamp(digits, 0, 100)))
                             .grouping(UNUM_GROUPING_OFF)
                             .roundingMode(UNUM_ROUND_HALFUP);
  return formatNumber(formatter, value);
}

// Groups digits as the locale does, such as 12,345 in English, and falls back to bare digits if
// ICU fails.
std::string integer(long long value) {
  const auto formatter = icu::number::NumberFormatter::withLocale(numberLocale())
                             .precision(icu::number::Precision::integer())
                             .grouping(UNUM_GROUPING_AUTO);
  UErrorCode status = U_ZERO_ERROR;
  auto result = formatter.formatInt(value, status);
  icu::UnicodeString text = result.toString(status);
  if (U_FAILURE(status)) return std::to_string(value);
  return utf8(text);
}

std::string watts(double watts) {
  // The sign is dropped, so power flowing either way reads the same.
  const double x = std::fabs(watts);
  // Below 10 one decimal is kept unless it is zero: 4.26 gives "4.3 W", while 4.04 rounds to 4.0
  // and falls through to "4 W". 9.97 becomes "10 W" and 12.6 "13 W". The negated test also lets
  // NaN in here.
  if (!(x >= 10)) {
    const double a = std::round(x * 10) / 10;
    if (a != std::floor(a)) return decimal(a, 1) + " W";
  }
  if (auto whole = rounded(x)) return std::to_string(*whole) + " W";
  return decimal(x, 0) + " W";  // infinite or beyond a 64-bit integer
}

std::string usd(long long dollars) { return formatCurrency(dollars, "USD"); }

std::string money(long long amount, const std::string& currency) { return formatCurrency(amount, currency); }

// ---- Durations ----

std::string clock(int minutes) {
  // Negative input counts as 0. Hours do not wrap at a day: 125 gives "2:05" and 1500 gives
  // "25:00".
  const int m = std::max(minutes, 0);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d:%02d", m / 60, m % 60);
  return buffer;
}

// Half an hour rounds up: 89 minutes give 1 and 90 give 2; negative input gives 0.
int hoursRounded(int minutes) {
  const int m = std::max(minutes, 0);
  return static_cast<int>(std::round(m / 60.0));
}

// 45 gives "45 min", 60 gives "1 h" and 135 gives "2 h 15 min"; anything below 1 reads as "0 min".
std::string duration(int minutes) {
  const long long m = minutes < 1 ? 0 : minutes;
  if (minutes > 59) {
    if (m % 60 != 0) return Meaning::localized(kUnitHMin, {m / 60, m % 60});
    return Meaning::localized(kUnitH, {m / 60});
  }
  return Meaning::localized(kUnitMin, {m});
}

std::string hours(double hours) {
  // The unit is chosen after rounding to minutes: 0.5 gives "30 min", but 0.995 rounds to 60
  // minutes and so reads "1 h". From there on only whole hours are shown, so 2.6 gives "3 h".
  const auto minutes = rounded(hours * 60);
  if (minutes && *minutes >= 1 && *minutes <= 59) return Meaning::localized(kUnitMin, {*minutes});
  // Beyond a 64-bit integer: the nearest end of its range; not a number: 0.
  const long long whole = rounded(hours).value_or(hours > 0   ? std::numeric_limits<long long>::max()
                                                  : hours < 0 ? std::numeric_limits<long long>::min()
                                                              : 0LL);
  return Meaning::localized(kUnitH, {whole});
}

std::string span(double months) {
  // Rounding comes before the choice of unit: 23.4 stays "about 23 months", while 23.5 rounds to
  // 24 and becomes "about 2 years".
  const auto e = rounded(months);
  const bool manyMonths = e ? *e > 23 : months > 23;  // infinite counts as many
  if (manyMonths) {
    // Years keep one decimal, dropped when it is zero: 30 months give 2.5.
    const double years = std::round(months / 12 * 10) / 10;
    std::string number;
    if (!std::isfinite(years)) number = decimal(years, 0);
    else if (years == std::floor(years)) number = rounded(years) ? integer(*rounded(years)) : decimal(years, 0);
    else number = decimal(years, 1);
    return Meaning::localized(kSpanYears, {number});
  }
  // At least one month is shown, for zero, negative and NaN input too.
  return Meaning::localized(kSpanMonths, {std::max(e.value_or(1), 1LL)});
}

// ---- Days and dates ----

std::string day(Date date, const Calendar& calendar) {
  const DateComponents c = calendar.components(date);
  char buffer[48];
  // Zero-padded and independent of the locale, so these keys sort by date as plain text for
  // four-digit years, and dayKeyNumbers can split them again.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", c.year, c.month, c.day);
  return buffer;
}

std::string relativeDate(Date date, Date now, const Calendar& calendar) {
  const int d = calendar.daysBetween(date, now);
  if (d == 0) return Meaning::localized(kDateToday);
  if (d == 1) return Meaning::localized(kDateYesterday);
  if (d >= 2 && d <= 6) return Meaning::localized(kDateDaysAgo, {static_cast<long long>(d)});
  // Covers both dates a week or more back and dates after today, for which d is negative; no year
  // is written.
  return monthDay(date, calendar);
}

std::string monthDay(Date date, const Calendar& calendar) {
  return formatDate(date, calendar.icuTimeZone(), "MMMd");
}

std::string monthShort(Date date, const Calendar& calendar) {
  return formatDate(date, calendar.icuTimeZone(), "MMM");
}

std::string monthName(Date date, bool withYear, const Calendar& calendar) {
  return formatDate(date, calendar.icuTimeZone(), withYear ? "MMMMy" : "MMMM");
}

std::string time(Date date, const Calendar& calendar) { return clockTime(date, calendar.icuTimeZone()); }

std::string when(Date date, Date now, const Calendar& calendar) {
  // The relative date opens the text and gets a capital: "Yesterday, 3:05 PM".
  return Meaning::localized(kDateDayAndTime,
                            {capitalizedFirst(relativeDate(date, now, calendar)), time(date, calendar)});
}

std::string at(Date date, Date now, const Calendar& calendar) {
  const std::string t = time(date, calendar);
  // Counts from now to the date, the reverse of relativeDate, because this text looks ahead. Any
  // day other than today or tomorrow, past ones included, is named by month and day.
  const int d = calendar.daysBetween(now, date);
  if (d == 1) return Meaning::localized(kDateTomorrowAt, {t});
  if (d != 0) return Meaning::localized(kDateOnDayAt, {monthDay(date, calendar), t});
  return Meaning::localized(kDateAtTime, {t});
}

std::string capitalizedFirst(const std::string& text) {
  if (text.empty()) return text;
  const icu::Locale locale = formattingLocale();
  const icu::UnicodeString whole = icu::UnicodeString::fromUTF8(text);
  // Fallback end of the first character: one whole code point, so a surrogate pair is not split.
  int32_t end = whole.moveIndex32(0, 1);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(icu::BreakIterator::createCharacterInstance(locale, status));
  if (U_SUCCESS(status)) {
    characters->setText(whole);
    // The end of the first character as a reader sees it, so a combining accent stays with its
    // letter.
    const int32_t next = characters->following(0);
    if (next != icu::BreakIterator::DONE) end = next;
  }
  icu::UnicodeString first(whole, 0, end);
  // The locale matters here: in Turkish, i becomes a dotted capital İ.
  first.toUpper(locale);
  // The parts are joined anew because upper case can be longer, as when ß becomes SS.
  return utf8(first) + utf8(icu::UnicodeString(whole, end));
}

std::string time(int minuteOfDay) { return clockTime(minuteOfDayDate(minuteOfDay), utcCalendar().icuTimeZone()); }

std::optional<std::string> timeWithoutPeriod(Date date, const Calendar& calendar) {
  return clockTimeWithoutPeriod(date, calendar.icuTimeZone());
}

std::optional<std::string> timeWithoutPeriod(int minuteOfDay) {
  return clockTimeWithoutPeriod(minuteOfDayDate(minuteOfDay), utcCalendar().icuTimeZone());
}

std::string weekdays(int weekday) {
  // Weekdays count from 1 for Sunday: 1 gives 0, and 7 gives 6, which is the default branch.
  switch ((weekday + 6) % 7) {
    case 0: return Meaning::localized(kSundays);
    case 1: return Meaning::localized(kMondays);
    case 2: return Meaning::localized(kTuesdays);
    case 3: return Meaning::localized(kWednesdays);
    case 4: return Meaning::localized(kThursdays);
    case 5: return Meaning::localized(kFridays);
    default: return Meaning::localized(kSaturdays);
  }
}

std::string weekdayShort(int weekday) {
  const int index = (weekday + 6) % 7;
  if (index < 0) return {};  // below -6: no such weekday
  UErrorCode status = U_ZERO_ERROR;
  const icu::DateFormatSymbols symbols(dateLocale(), status);
  if (U_FAILURE(status)) return {};
  int32_t count = 0;
  const icu::UnicodeString* names = symbols.getShortWeekdays(count);  // [0] empty, [1] Sunday … [7] Saturday
  // ICU's names start at position 1, hence the shift by one from the zero-based index.
  if (index + 1 >= count) return {};
  return utf8(names[index + 1]);
}

std::string monthYear(const std::string& dayKey) {
  const auto numbers = Formatting::dayKeyNumbers(dayKey);
  if (numbers.size() == 3 && numbers[1] >= 1 && numbers[1] <= 12) {
    // Any day of the month would do, since only month and year are written; the 15th exists in
    // each month. The key's own day is ignored, though it has to be there for the count of three.
    if (auto date = utcDate(numbers[0], numbers[1], 15)) return monthName(*date, true, utcCalendar());
  }
  // A key that cannot be read as a date is shown as it stands.
  return dayKey;
}

std::pair<std::string, int> monthAndDay(const std::string& dayKey) {
  const auto numbers = Formatting::dayKeyNumbers(dayKey);
  if (numbers.size() == 3) {
    if (auto date = utcDate(numbers[0], numbers[1], numbers[2]))
      return {formatDate(*date, utcCalendar().icuTimeZone(), "MMM"), static_cast<int>(numbers[2])};
  }
  return {"", 0};
}

std::string weekSpan(const std::string& from, const std::string& to) {
  const auto [m1, d1] = monthAndDay(from);
  const auto [m2, d2] = monthAndDay(to);
  // Comparing month names is enough for dates a week apart: March 4 and 10 give "Mar 4 to 10",
  // while April 29 and May 5 give "Apr 29 to May 5".
  if (m1 == m2) return Meaning::localized(kWeekSpanSameMonth, {m1, static_cast<long long>(d1), static_cast<long long>(d2)});
  return Meaning::localized(kWeekSpan, {m1, static_cast<long long>(d1), m2, static_cast<long long>(d2)});
}

}  // namespace Formatting
