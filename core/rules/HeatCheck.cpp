/*
 * Decides when a hot machine deserves a look and picks one cause for the heat. The watch step
 * tracks how long the heat has lasted and says when to look; the report then weighs several
 * process reads, optionally with GPU shares, and the notify check decides whether its cause may be
 * told again. The caller must carry the same Watch through these calls, as it holds the start of
 * the heat, the last look and the causes already told. Energy is grouped by service, application
 * or owner before a cause is chosen.
 */
#include "rules/HeatCheck.hpp"

#include <algorithm>
#include <unordered_map>

#include "model/AppInfo.hpp"
#include "texts/MeaningEnergy.hpp"

namespace HeatCheck {

namespace {

constexpr std::string_view kOwnBundleId = AppInfo::bundleId;

// std::visit needs an overload for each cause, so one added without a name here does not compile.
// repeatKey starts its keys with these names and tests for "manySmall", so a renamed cause counts
// as not yet told.
struct KindName {
  std::string operator()(const Cause::GraphicsRestarting&) const { return "graphicsRestarting"; }
  std::string operator()(const Cause::BusyTab&) const { return "busyTab"; }
  std::string operator()(const Cause::App&) const { return "app"; }
  std::string operator()(const Cause::Graphics&) const { return "graphics"; }
  std::string operator()(const Cause::ManySmall&) const { return "manySmall"; }
  std::string operator()(const Cause::WebPages&) const { return "webPages"; }
  std::string operator()(const Cause::ICloudSync&) const { return "iCloudSync"; }
  std::string operator()(const Cause::Spotlight&) const { return "spotlight"; }
  std::string operator()(const Cause::Photos&) const { return "photos"; }
  std::string operator()(const Cause::WarmFromCharging&) const { return "warmFromCharging"; }
  std::string operator()(const Cause::NothingStandsOut&) const { return "nothingStandsOut"; }
};

/// A text equal for equal causes and different for different causes or payloads.
std::string repeatKey(const Cause& cause) {
  std::string key = cause.kind();
  // The app names are left out, so a changed mix of small apps does not count as a new cause.
  if (key == "manySmall") return key;
  auto add = [&](const std::string& part) {
    key += '\x1f';
    key += part;
  };
  auto addOptional = [&](const std::optional<std::string>& part) {
    // Different marks for present and absent keep a missing identifier apart from an empty one.
    key += part ? "\x1e" : "\x1d";
    if (part) key += *part;
  };
  if (auto c = cause.as<Cause::GraphicsRestarting>()) {
    add(c->app);
    addOptional(c->bundleId);
  } else if (auto c = cause.as<Cause::BusyTab>()) {
    add(c->app);
  } else if (auto c = cause.as<Cause::App>()) {
    add(c->name);
    addOptional(c->bundleId);
  } else if (auto c = cause.as<Cause::Graphics>()) {
    add(c->app);
    addOptional(c->bundleId);
  }
  return key;
}

}  // namespace

std::string Cause::kind() const { return std::visit(KindName{}, value); }

// A busyTab cause carries an app too, but gives no name here.
std::optional<std::string> Report::appName() const {
  if (auto c = cause.as<Cause::GraphicsRestarting>()) return c->app;
  if (auto c = cause.as<Cause::App>()) return c->name;
  if (auto c = cause.as<Cause::Graphics>()) return c->app;
  return std::nullopt;
}

const std::set<std::string>& iCloudProcesses() {
  static const std::set<std::string> names{"fileproviderd", "bird", "cloudd", "FileProvider", "iCloudDrive"};
  return names;
}

const std::set<std::string>& spotlightProcesses() {
  static const std::set<std::string> names{"mds", "mds_stores", "mdworker", "mdworker_shared", "corespotlightd", "mdsync"};
  return names;
}

const std::set<std::string>& photosProcesses() {
  static const std::set<std::string> names{"photoanalysisd", "mediaanalysisd", "photolibraryd"};
  return names;
}

// report() accepts the macOS service names only together with this path, so a user's own program
// called "bird" is not taken for iCloud.
bool isMacSystemProgram(const ProcessEnergy& process) { return process.path.starts_with("/System/"); }

const std::map<std::string, std::string>& linuxServicePrograms() {
  // Built once, on first use. The values are the same group keys that report() gives the macOS
  // services, so both kinds of system lead to the same causes.
  static const std::map<std::string, std::string> services = [] {
    std::map<std::string, std::string> m;
    const auto add = [&m](const std::string& key, std::initializer_list<const char*> programs) {
      for (const char* program : programs) m.emplace(program, key);
    };
    add("icloud", {"nextcloud", "owncloud", "onedrive", "megasync", "insync", "maestral"});
    add("spotlight", {"tracker-miner-fs", "tracker-miner-fs-3", "tracker-extract", "tracker-extract-3",
                      "localsearch-3", "localsearch-extractor-3", "baloo_file", "baloo_file_extractor"});
    add("photos", {"shotwell", "digikam", "gnome-photos"});
    add("webkit", {"WebKitWebProcess"});
    return m;
  }();
  return services;
}

// A program under /usr/local/ fails this test, so a "shotwell" there is grouped like any other
// program and not as the photos service.
bool isInstalledProgram(const ProcessEnergy& process) {
  return (process.path.starts_with("/usr/") && !process.path.starts_with("/usr/local/")) ||
         process.path.starts_with("/opt/");
}

const std::set<std::string>& chromeStyle() {
  static const std::set<std::string> ids{"com.google.Chrome",  "com.google.Chrome.beta",     "com.brave.Browser",
                                         "com.microsoft.edgemac", "com.vivaldi.Vivaldi", "company.thebrowser.Browser",
                                         "com.operasoftware.Opera"};
  return ids;
}

bool isHot(const BatterySnapshot& snapshot) {
  // Either sign is enough: a raised thermal level counts even when the load is unknown.
  if (snapshot.thermal != ThermalLevel::nominal) return true;
  return snapshot.systemLoadMilliW && *snapshot.systemLoadMilliW / 1000.0 >= hotWatts;
}

std::pair<Watch, bool> step(Watch watch, const BatterySnapshot& snapshot, Date now) {
  // One cool reading resets both times, so the next heat must again last the full hotFor. The
  // causes already told stay in notified.
  if (!isHot(snapshot)) {
    watch.hotSince.reset();
    watch.lastLook.reset();
    return {std::move(watch), false};
  }
  const Date start = watch.hotSince.value_or(now);
  watch.hotSince = start;
  if (now - start < hotFor) return {std::move(watch), false};
  if (watch.lastLook && now - *watch.lastLook < lookEvery) return {std::move(watch), false};
  // Set only when a look is granted, so calls refused in between do not push the next look back.
  watch.lastLook = now;
  return {std::move(watch), true};
}

bool notify(Watch& watch, const Report& report) {
  if (report.cause.is<Cause::NothingStandsOut>()) return false;
  const std::string key = repeatKey(report.cause);
  if (auto last = watch.notified.find(key); last != watch.notified.end() && report.at - last->second < notifyEvery)
    return false;
  // A refused repeat leaves the old time in place, so a cause that keeps coming back is told again
  // once notifyEvery has passed since it was last told.
  watch.notified[key] = report.at;
  return true;
}

std::optional<GPU> gpu(const std::map<std::int32_t, std::uint64_t>& first,
                       const std::map<std::int32_t, std::uint64_t>& last, const std::vector<double>& busy) {
  std::map<std::int32_t, double> growth;
  double sum = 0;
  for (const auto& [pid, counter] : last) {
    auto before = first.find(pid);
    // A pid missing from the first read counts from zero. The minimum turns a counter that went
    // down into no growth: 500 followed by 200 gives 0 where the unsigned difference would wrap.
    const std::uint64_t base = before == first.end() ? 0 : std::min(before->second, counter);
    const double g = static_cast<double>(counter - base);
    growth[pid] = g;
    sum += g;
  }
  // The shares divide by sum and the mean by the number of busy readings, so neither may be zero.
  if (growth.empty() || !(sum > 0) || busy.empty()) return std::nullopt;
  GPU out;
  double total = 0;
  for (double b : busy) total += b;
  out.busy = total / static_cast<double>(busy.size());
  // Growths of 300 and 100 give shares of 0.75 and 0.25.
  for (const auto& [pid, g] : growth) out.share[pid] = g / sum;
  return out;
}

bool graphicsRestarted(const std::vector<std::vector<ProcessEnergy>>& reads, const std::string& bundleId) {
  std::set<std::int32_t> all, first;
  for (std::size_t i = 0; i < reads.size(); ++i)
    for (const auto& p : reads[i])
      if (p.bundleId && *p.bundleId == bundleId && p.process.find("GPU") != std::string::npos) {
        all.insert(p.pid);
        if (i == 0) first.insert(p.pid);
      }
  // With no helper in the first read, a later one is a first start and not a restart. Two pids are
  // needed: one from the first read and one that appeared after it.
  if (all.size() < 2 || first.empty()) return false;
  return std::any_of(all.begin(), all.end(), [&](std::int32_t pid) { return !first.contains(pid); });
}

std::optional<Report> report(const std::vector<std::vector<ProcessEnergy>>& reads, const std::vector<Date>& at,
                             const BatterySnapshot& snapshot, const std::optional<GPU>& gpu,
                             const std::optional<std::string>& front) {
  // Reads and times pair up by index, and the time between first and last must be positive because
  // the wattages are divided by it.
  if (reads.size() < 2 || reads.size() != at.size() || !(at.back() > at.front())) return std::nullopt;
  const double interval = at.back() - at.front();

  std::unordered_map<std::int32_t, std::uint64_t> baseline;
  for (const auto& p : reads.front()) baseline[p.pid] = p.energyNanojoules;
  // The latest record of every id, in the order first met.
  std::vector<std::int32_t> order;
  // Later reads replace the pointer, so a process that ended midway still counts up to its last
  // record. The pointers lead into reads, which stays unchanged here.
  std::unordered_map<std::int32_t, const ProcessEnergy*> latest;
  for (const auto& snapshotRead : reads)
    for (const auto& p : snapshotRead) {
      auto [slot, isNew] = latest.try_emplace(p.pid, &p);
      if (isNew) order.push_back(p.pid);
      else slot->second = &p;
    }

  std::vector<std::string> keys;  // in creation order
  std::unordered_map<std::string, G> groups;
  for (std::int32_t pid : order) {
    const ProcessEnergy& p = *latest.at(pid);
    if (p.bundleId && *p.bundleId == kOwnBundleId) continue;
    const std::uint64_t e = p.energyNanojoules;
    auto base = baseline.find(p.pid);
    // A process that started after the first read counts from zero, so short-lived work is
    // included; EnergyRanking::all() skips such processes instead.
    const std::uint64_t b = base == baseline.end() ? 0 : std::min(base->second, e);
    const double delta = static_cast<double>(e - b);

    // Services are matched before the bundleId is used, so an installed "nextcloud" joins the
    // "icloud" group even when an application owns it.
    std::string key, name;
    const bool macService = isMacSystemProgram(p);
    const auto linuxService = isInstalledProgram(p) ? linuxServicePrograms().find(p.process)
                                                    : linuxServicePrograms().end();
    if (macService && iCloudProcesses().contains(p.process)) {
      key = "icloud";
      name = "iCloud Drive";
    } else if (macService && spotlightProcesses().contains(p.process)) {
      key = "spotlight";
      name = "Spotlight";
    } else if (macService && photosProcesses().contains(p.process)) {
      key = "photos";
      name = "Photos";
    } else if (macService && p.process.starts_with("com.apple.WebKit.WebContent")) {
      key = "webkit";
      name = "Safari";
    } else if (linuxService != linuxServicePrograms().end()) {
      key = linuxService->second;
      // A service's group on Linux goes by the application that owns it, else by its program.
      name = p.bundleId ? p.name : p.process;
    } else if (p.bundleId) {
      key = *p.bundleId;
      name = p.name;
    } else if (!p.name.empty() && p.name != Meaning::Energy::system()) {
      // A program of the user's that no application owns (a build or a script started in a
      // terminal, as most work on Linux is) groups under its owner's name, as in the energy
      // list; the system's own processes stay out.
      key = "process:" + p.name;
      name = p.name;
    } else {
      continue;
    }
    auto [slot, isNew] = groups.try_emplace(key);
    G& g = slot->second;
    // The first process met gives the group its name and identifier; later ones only add their
    // figures.
    if (isNew) {
      keys.push_back(key);
      g.name = name;
      // A service key such as "photos" is not the process's own identifier, so a service group
      // does not count as an app and the graphics search below passes over it.
      g.isApp = p.bundleId && key == *p.bundleId;
      if (g.isApp) g.bundleId = p.bundleId;
    }
    g.nj += delta;
    // Helper and renderer energy is already part of nj; these sums are kept to be compared with
    // half of it.
    if (p.process.find("GPU") != std::string::npos) g.helperGPU += delta;
    if (p.process.find("Renderer") != std::string::npos) g.renderer += delta;
    if (gpu)
      if (auto s = gpu->share.find(p.pid); s != gpu->share.end()) g.share += s->second;
  }

  std::optional<double> loadW;
  if (snapshot.systemLoadMilliW) loadW = *snapshot.systemLoadMilliW / 1000.0;

  // The steps below rely on this descending order. Being stable, the sort leaves groups of equal
  // energy in the order first met.
  std::stable_sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
    return groups.at(a).nj > groups.at(b).nj;
  });
  // An energy of 45,000,000,000 nJ over 15 s is 3 W.
  auto wattsOf = [&](const G& g) { return g.nj / 1'000'000'000.0 / interval; };
  Report r;
  r.totalWatts = loadW;
  r.at = at.back();
  if (gpu) r.gpuBusy = gpu->busy;
  // Filled before a cause is chosen, so each return below carries the top list.
  for (std::size_t i = 0; i < keys.size() && i < 5; ++i) {
    const G& g = groups.at(keys[i]);
    r.top.push_back(Group{g.name, wattsOf(g), g.share});
  }
  auto frontIs = [&](const std::optional<std::string>& bundleId) { return bundleId && front && *bundleId == *front; };

  // The lead group, when it draws enough to be named.
  if (!keys.empty()) {
    const std::string& key = keys.front();
    const G& lead = groups.at(key);
    const double leadW = wattsOf(lead);
    // Testing the lead alone is enough: with the keys sorted, no other group can reach causeWatts
    // when the first does not.
    if (leadW >= causeWatts) {
      r.watts = leadW;
      if (key == "icloud") r.cause = Cause::iCloudSync();
      else if (key == "spotlight") r.cause = Cause::spotlight();
      else if (key == "photos") r.cause = Cause::photos();
      else if (key == "webkit") r.cause = Cause::webPages();
      else {
        const bool restarted = graphicsRestarted(reads, key);
        // A replaced helper alone is not enough. The graphics side must also matter, by half of
        // the group's energy or by graphicsShare of the GPU; otherwise an app busy with ordinary
        // work would be reported as restarting its graphics.
        if (restarted && (lead.helperGPU >= 0.5 * lead.nj || lead.share >= graphicsShare)) {
          r.cause = Cause::graphicsRestarting(lead.name, lead.bundleId);
          r.inFront = frontIs(lead.bundleId);
        } else if (chromeStyle().contains(key) && lead.renderer >= 0.5 * lead.nj) {
          // Half or more of the energy in Renderer processes points to a page and not to the
          // browser as a whole. inFront is not set on this path.
          r.cause = Cause::busyTab(lead.name);
        } else {
          r.cause = Cause::app(lead.name, lead.bundleId);
          r.inFront = frontIs(lead.bundleId);
        }
      }
      return r;
    }
  }

  // Graphics: the application with the largest GPU share while the GPU is busy.
  if (gpu && gpu->busy >= graphicsBusy) {
    const std::string* best = nullptr;
    for (const auto& key : keys) {
      const G& g = groups.at(key);
      // The test is strict, so on equal GPU shares the group with more processor energy stays the
      // best.
      if (g.isApp && (!best || g.share > groups.at(*best).share)) best = &key;
    }
    // A busy GPU without one clear user falls through to the sum of all groups below.
    if (best && groups.at(*best).share >= graphicsShare) {
      const G& b = groups.at(*best);
      r.cause = graphicsRestarted(reads, *best) ? Cause::graphicsRestarting(b.name, b.bundleId)
                                                : Cause::graphics(b.name, b.bundleId);
      r.watts = wattsOf(b);
      r.inFront = frontIs(b.bundleId);
      return r;
    }
  }

  // Many small.
  double total = 0;
  // Each group is below causeWatts by now, so a high total has to come from several of them
  // together.
  for (const auto& key : keys) total += wattsOf(groups.at(key));
  if (total >= manySmallWatts) {
    std::vector<std::string> names;
    // The keys are still in descending order, so these are the three largest.
    for (std::size_t i = 0; i < keys.size() && i < 3; ++i) names.push_back(groups.at(keys[i]).name);
    r.cause = Cause::manySmall(std::move(names));
    r.watts = total;
    return r;
  }

  // Charging is blamed only while the load is unknown or below hotWatts; a load at or above that
  // has another source, even if no group explains it.
  r.cause = snapshot.pluggedIn && snapshot.charging && (!loadW || *loadW < hotWatts) ? Cause::warmFromCharging()
                                                                                      : Cause::nothingStandsOut();
  r.watts = 0;
  return r;
}

// from_json reads the same three keys, so a renamed one must change in both.
void to_json(Json& j, const Group& v) {
  j = Json{{"name", v.name}, {"watts", v.watts}, {"graphicsShare", v.graphicsShare}};
}

void from_json(const Json& j, Group& v) {
  jsonc::object(j);
  v.name = jsonc::get<std::string>(j, "name");
  v.watts = jsonc::get<double>(j, "watts");
  v.graphicsShare = jsonc::get<double>(j, "graphicsShare");
}

}  // namespace HeatCheck
