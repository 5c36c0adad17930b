#include "calendar/CalendarStore.hpp"

#include <libecal/libecal.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace {

using namespace CalendarReading;

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using Ref = std::unique_ptr<T, Unref>;

struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

/// The store's registry of calendars, and the calendars connected to, kept for this program's
/// life: a later job of the same reader asks the same clients again (libecal keeps their
/// properties, the revision among them, up to date on a thread of its own).
Ref<ESourceRegistry> registry;
struct Connected {
  Ref<ECalClient> client;
  /// Its backend keeps a revision that says each change (the contacts' calendar keeps one that
  /// never moves: its content says what changed).
  bool revised = true;
};
std::map<std::string, Connected> clients;

std::string textOf(const GError* error) { return error && error->message ? error->message : "unknown error"; }

/// Whether `error` says that no one on the bus answers for the store: it is not installed here.
bool storeMissing(const GError* error) {
  return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_EXEC_FAILED) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND);
}

/// Whether `error` says that the store did not answer in time (the bus's time-out): the store is
/// stuck, rather than refusing.
bool timedOut(const GError* error) {
  return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT);
}

/// Lets what libecal queued on this thread's main context run: nothing waits here.
void runQueued() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

/// The registry, made on first use; nothing with the error when there is none.
ESourceRegistry* theRegistry(GError** error, bool* noBus = nullptr) {
  if (!registry) {
    // No session bus: no store, without asking anyone (a bus looked for elsewhere would be
    // started on the way).
    GError* busError = nullptr;
    Ref<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &busError));
    if (!bus) {
      if (noBus) *noBus = true;
      if (error) *error = busError;
      else g_clear_error(&busError);
      return nullptr;
    }
    registry.reset(e_source_registry_new_sync(nullptr, error));
  }
  return registry.get();
}

/// How far a time of the store's may lie from where the store places it: the store takes a
/// floating time, or one in a zone it does not know, as UTC, and the widest zone offsets are 14
/// hours ahead of it and 12 behind. The reading places each time and keeps the window's.
constexpr double kWidestOffset = 14 * 3600.0;

/// The store's query for the one-off events of [from, to) in UTC. A repeating event is never put
/// to the time range: the store would expand its rule itself, without bound (a rule repeating every
/// second for years holds its calendar factory for hours). The `and` stops at its first false term.
std::string oneOffsOf(Date from, Date to) {
  auto at = [](Date when) {
    const double seconds = std::clamp(when.secondsSince1970, 0.0, 253402300799.0);
    gchar* text = isodate_from_time_t(static_cast<time_t>(seconds));
    std::string result = text ? text : "19700101T000000Z";
    g_free(text);
    return result;
  };
  // The end is rounded up a second, so that a window ending within a second is still whole.
  return fmt::format(R"((and (not (has-recurrences?)) (occur-in-time-range? (make-time "{}") (make-time "{}"))))",
                     at(from - kWidestOffset), at(Date(to.secondsSince1970 + kWidestOffset + 1)));
}
/// The store's query for the repeating events, whatever their dates: their rules are left to the
/// reading, which bounds its own work.
constexpr const char* kRepeating = "(has-recurrences?)";

/// The calendar the store makes of its contacts' birthdays and anniversaries.
bool fromContacts(ESource* source) {
  auto* backend = static_cast<ESourceBackend*>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR));
  const gchar* name = backend ? e_source_backend_get_backend_name(backend) : nullptr;
  return name && std::string_view(name) == "contacts";
}

void collectZone(icalparameter* param, void* data) {
  if (const char* id = icalparameter_get_tzid(param)) static_cast<std::set<std::string>*>(data)->insert(id);
}

std::string icalText(icalcomponent* component) {
  char* text = icalcomponent_as_ical_string_r(component);
  std::string result = text ? text : "";
  free(text);
  return result;
}

}  // namespace

StoreListing CalendarStore::list() {
  runQueued();
  StoreListing listing;
  GError* raw = nullptr;
  bool noBus = false;
  ESourceRegistry* sources = theRegistry(&raw, &noBus);
  const Error error(raw);
  if (!sources) {
    // No bus, or no store on it: this session has none, which is no failure.
    listing.state = noBus || storeMissing(error.get()) ? StoreListing::State::absent
                    : timedOut(error.get())                 ? StoreListing::State::stuck
                                                            : StoreListing::State::failed;
    if (listing.state != StoreListing::State::absent) listing.failure = textOf(error.get());
    // A later job tries again: the store may start meanwhile.
    registry.reset();
    return listing;
  }
  GList* enabled = e_source_registry_list_enabled(sources, E_SOURCE_EXTENSION_CALENDAR);
  for (GList* at = enabled; at; at = at->next) {
    auto* source = E_SOURCE(at->data);
    StoreListing::Calendar calendar;
    calendar.uid = cut(e_source_get_uid(source) ? e_source_get_uid(source) : "", maxTitleBytes);
    gchar* title = e_source_dup_display_name(source);
    calendar.title = cut(title ? title : "", maxTitleBytes);
    g_free(title);
    // The account it belongs to, as the desktop's calendar apps group it.
    if (const gchar* parentUid = e_source_get_parent(source)) {
      Ref<ESource> parent(e_source_registry_ref_source(sources, parentUid));
      gchar* account = parent ? e_source_dup_display_name(parent.get()) : nullptr;
      calendar.account = cut(account ? account : "", maxTitleBytes);
      g_free(account);
    }
    calendar.isBirthday = fromContacts(source);
    if (!calendar.uid.empty()) listing.calendars.push_back(std::move(calendar));
  }
  g_list_free_full(enabled, g_object_unref);
  // A calendar no longer enabled (or removed) is let go: its client would hold its backend open in
  // the store for as long as this reader runs, though it is never asked again.
  std::erase_if(clients, [&](const auto& connected) {
    return std::none_of(listing.calendars.begin(), listing.calendars.end(),
                        [&](const auto& calendar) { return calendar.uid == connected.first; });
  });
  std::stable_sort(listing.calendars.begin(), listing.calendars.end(),
                   [](const auto& a, const auto& b) { return std::tie(a.title, a.uid) < std::tie(b.title, b.uid); });
  return listing;
}

namespace {

/// Reads one calendar through its client, connected on the way when it is not yet.
CalendarStore::Answer readOnce(const StoreRequest& request, const Calendar& user, const CalendarFileReader::Sink& sink) {
  CalendarStore::Answer answer;
  const std::string& uid = request.read.file;
  // A request the store did not answer in time says so by its error, whatever its words.
  auto failed = [&](int error, std::string what, const GError* cause = nullptr) {
    answer.failure = Failure{timedOut(cause) ? ETIMEDOUT : error, cut(what, maxWarningBytes)};
    clients.erase(uid);
    return answer;
  };
  auto unchanged = [&](std::string revision) {
    answer.unchanged = true;
    answer.revision = std::move(revision);
    return answer;
  };
  auto found = clients.find(uid);
  if (found == clients.end()) {
    GError* raw = nullptr;
    ESourceRegistry* sources = theRegistry(&raw);
    const Error error(raw);
    if (!sources) return failed(0, "calendar store not there: " + textOf(error.get()), error.get());
    Ref<ESource> source(e_source_registry_ref_source(sources, uid.c_str()));
    if (!source) return failed(ENOENT, {});
    GError* connectRaw = nullptr;
    // Not to wait for the backend to be online (where no network monitor runs, the whole time
    // would be waited on every connect): what the store holds now is read.
    EClient* client = e_cal_client_connect_sync(source.get(), E_CAL_CLIENT_SOURCE_TYPE_EVENTS,
                                                static_cast<guint32>(-1), nullptr, &connectRaw);
    const Error connectError(connectRaw);
    if (!client) return failed(0, "calendar not opened: " + textOf(connectError.get()), connectError.get());
    found = clients.emplace(uid, Connected{Ref<ECalClient>(E_CAL_CLIENT(client)), !fromContacts(source.get())}).first;
  }
  ECalClient* client = found->second.client.get();

  // The store's own revision, where its backend keeps one: unchanged, nothing is read.
  std::string revision;
  if (found->second.revised) {
    gchar* value = nullptr;
    if (e_client_get_backend_property_sync(E_CLIENT(client), CLIENT_BACKEND_PROPERTY_REVISION, &value, nullptr,
                                           nullptr) &&
        value && *value)
      revision = std::string("revision:") + value;
    g_free(value);
  }
  if (!revision.empty() && revision == request.revision) return unchanged(revision);

  // The events in a fixed order (the store's own may change between reads of the same content),
  // with the time zones they name, as the store holds them: each repeating event unexpanded with
  // its moved and cancelled occurrences wherever they now are, and the window's one-off events.
  std::vector<std::string> events;
  std::set<std::string> zoneIds;
  auto take = [&](icalcomponent* native) {
    if (!native || icalcomponent_isa(native) != ICAL_VEVENT_COMPONENT) return;
    icalcomponent_foreach_tzid(native, collectZone, &zoneIds);
    events.push_back(icalText(native));
  };
  auto listed = [&](const std::string& query, GSList** components) {
    GError* listRaw = nullptr;
    if (!e_cal_client_get_object_list_sync(client, query.c_str(), components, nullptr, &listRaw) && !listRaw)
      g_set_error_literal(&listRaw, G_IO_ERROR, G_IO_ERROR_FAILED, "unknown error");
    return Error(listRaw);
  };
  auto uidOf = [](gpointer component) {
    const char* uid = icalcomponent_get_uid(static_cast<icalcomponent*>(i_cal_object_get_native(I_CAL_OBJECT(component))));
    return std::string(uid ? uid : "");
  };
  GSList* repeating = nullptr;
  if (const auto why = listed(kRepeating, &repeating))
    return failed(0, "calendar's repeating events not listed: " + textOf(why.get()), why.get());
  // Each repeating event as listed, by its UID.
  std::map<std::string, std::vector<icalcomponent*>> repeatingByUid;
  // The contacts' calendar makes each birthday anew from its contact, with no occurrence of its
  // own: its repeating events are all there is, without asking for each again.
  const bool madeFromContacts = !found->second.revised;
  std::set<std::string> repeatingUids;
  for (GSList* at = repeating; at; at = at->next) {
    auto* native = static_cast<icalcomponent*>(i_cal_object_get_native(I_CAL_OBJECT(at->data)));
    repeatingUids.insert(uidOf(at->data));
    if (madeFromContacts) take(native);
    else repeatingByUid[uidOf(at->data)].push_back(native);
  }
  repeatingUids.erase(std::string());
  repeatingByUid.erase(std::string());
  bool notGivenBack = false;
  for (const auto& [id, asListed] : repeatingByUid) {
    GSList* instances = nullptr;
    GError* instancesRaw = nullptr;
    if (!e_cal_client_get_objects_for_uid_sync(client, id.c_str(), &instances, nullptr, &instancesRaw)) {
      const Error instancesError(instancesRaw);
      // Listed but not given back by its UID (removed meanwhile, or a UID the store cannot look up
      // again, as one holding a byte that is no UTF-8): read as listed, its moved and cancelled
      // occurrences unknown. Only an answer for its UID replaces it.
      if (g_error_matches(instancesError.get(), E_CAL_CLIENT_ERROR, E_CAL_CLIENT_ERROR_OBJECT_NOT_FOUND)) {
        for (auto* native : asListed) take(native);
        notGivenBack = true;
        continue;
      }
      g_slist_free_full(repeating, g_object_unref);
      return failed(0, "calendar's repeating event not read: " + textOf(instancesError.get()), instancesError.get());
    }
    for (GSList* at = instances; at; at = at->next)
      take(static_cast<icalcomponent*>(
          i_cal_object_get_native(I_CAL_OBJECT(e_cal_component_get_icalcomponent(E_CAL_COMPONENT(at->data))))));
    g_slist_free_full(instances, g_object_unref);
  }
  g_slist_free_full(repeating, g_object_unref);
  if (notGivenBack)
    sink.warning("a repeating event the store listed is not given back by its UID; it is read as listed, without its "
                 "moved or cancelled occurrences");
  GSList* components = nullptr;
  if (const auto why = listed(oneOffsOf(request.read.from, request.read.to), &components))
    return failed(0, "calendar's events not listed: " + textOf(why.get()), why.get());
  for (GSList* at = components; at; at = at->next)
    // A moved occurrence of a repeating event came with it.
    if (!repeatingUids.count(uidOf(at->data)))
      take(static_cast<icalcomponent*>(i_cal_object_get_native(I_CAL_OBJECT(at->data))));
  g_slist_free_full(components, g_object_unref);
  std::sort(events.begin(), events.end());
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zerith//calendar store//EN\r\n";
  for (const auto& id : zoneIds) {
    ICalTimezone* zone = nullptr;
    GError* zoneRaw = nullptr;
    // The store's zone (owned by the client); one it does not know is left to the reading, which
    // places its times as a zone of that name or on the user's clock.
    if (e_cal_client_get_timezone_sync(client, id.c_str(), &zone, nullptr, &zoneRaw) && zone) {
      auto* native = static_cast<icaltimezone*>(i_cal_object_get_native(I_CAL_OBJECT(zone)));
      if (icalcomponent* definition = native ? icaltimezone_get_component(native) : nullptr)
        text += icalText(definition);
    }
    g_clear_error(&zoneRaw);
  }
  for (const auto& event : events) text += event;
  text += "END:VCALENDAR\r\n";
  events.clear();
  events.shrink_to_fit();

  // Without a revision of the store's, the content names what was read.
  if (revision.empty()) revision = "content:" + Key::of(text).hex();
  if (revision == request.revision) return unchanged(revision);
  answer.revision = revision;
  answer.outcome = CalendarFileReader::readText(request.read, std::move(text), user, sink);
  return answer;
}

}  // namespace

CalendarStore::Answer CalendarStore::read(const StoreRequest& request, const Calendar& user,
                                          const CalendarFileReader::Sink& sink) {
  runQueued();
  const bool connected = clients.count(request.read.file) > 0;
  auto answer = readOnce(request, user, sink);
  // A client kept from an earlier job may speak to a calendar service that has ended since (it was
  // restarted, or updated): connected anew, the calendar is read within the same job. A store that
  // does not answer is not asked twice.
  if (connected && answer.failure && answer.failure->error != ETIMEDOUT) {
    runQueued();
    answer = readOnce(request, user, sink);
  }
  return answer;
}
