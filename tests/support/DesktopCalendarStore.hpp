#pragma once
// A real evolution-data-server on a private session bus of its own, with its own home and XDG
// folders and GSettings in memory: the desktop's calendar store as GNOME Calendar and Evolution
// keep it. Its services start by the bus's activation from the system's service files. Calendars
// are made as the store's local backend keeps them (a source file and the calendar's .ics), a
// calendar that stalls as one whose file never answers (a FIFO without a writer: the backend's
// open waits on it for ever), and a contact through the address book's own D-Bus interface.
// While it lives, this process's DBUS_SESSION_BUS_ADDRESS names its bus.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gio/gio.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ProcStat.hpp"

class DesktopCalendarStore {
 public:
  /// The store's home: `home`/config, /data, /cache and /run are made there.
  explicit DesktopCalendarStore(std::filesystem::path home) : home_(std::move(home)) {
    for (const char* name : {"config/evolution/sources", "data/evolution/calendar", "cache", "run"})
      std::filesystem::create_directories(home_ / name);
    std::filesystem::permissions(home_ / "run", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
  }
  ~DesktopCalendarStore() {
    // What waits on a stalled calendar is let go, then the bus ends, and the store's services
    // with it.
    for (const auto& fifo : fifos_) {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    }
    if (pid_ > 0) {
      for (pid_t service : services()) ::kill(service, SIGCONT);  // one a test stopped ends too
      ::kill(pid_, SIGTERM);
    }
    if (!started_) return;
    if (savedAddress_) ::setenv("DBUS_SESSION_BUS_ADDRESS", savedAddress_->c_str(), 1);
    else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  DesktopCalendarStore(const DesktopCalendarStore&) = delete;
  DesktopCalendarStore& operator=(const DesktopCalendarStore&) = delete;

  /// A local calendar titled `title` holding `ics` (a whole VCALENDAR), in the account `parent`
  /// (the store's own "On This Computer", or one made with `account`).
  void calendar(const std::string& uid, const std::string& title, const std::string& ics,
                const std::string& parent = "local-stub") {
    source(uid, title, parent);
    std::filesystem::create_directories(home_ / "data/evolution/calendar" / uid);
    std::ofstream(home_ / "data/evolution/calendar" / uid / "calendar.ics", std::ios::binary) << ics;
  }
  /// An account that calendars may belong to, titled `title`.
  void account(const std::string& uid, const std::string& title) {
    std::ofstream(home_ / "config/evolution/sources" / (uid + ".source"))
        << "[Data Source]\nDisplayName=" << title << "\nEnabled=true\nParent=\n";
  }
  /// A calendar whose backend the store does not have: opening it fails with the store's words.
  void brokenCalendar(const std::string& uid, const std::string& title) { source(uid, title, "local-stub", "exch2"); }
  /// A local calendar whose file never answers.
  void stalledCalendar(const std::string& uid, const std::string& title) {
    source(uid, title);
    const auto folder = home_ / "data/evolution/calendar" / uid;
    std::filesystem::create_directories(folder);
    ::mkfifo((folder / "calendar.ics").c_str(), 0600);
    fifos_.push_back(folder / "calendar.ics");
  }

  /// Starts the bus; this process's session bus is then it (the address it had comes back with
  /// the object's end). False when it could not start.
  bool start() {
    if (const char* value = std::getenv("DBUS_SESSION_BUS_ADDRESS")) savedAddress_ = value;
    started_ = true;
    const std::string command = "env HOME=" + home_.string() + " XDG_CONFIG_HOME=" + (home_ / "config").string() +
                                " XDG_DATA_HOME=" + (home_ / "data").string() + " XDG_CACHE_HOME=" +
                                (home_ / "cache").string() + " XDG_RUNTIME_DIR=" + (home_ / "run").string() +
                                " GSETTINGS_BACKEND=memory dbus-daemon --session --fork --print-address=1 "
                                "--print-pid=1 2>/dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return false;
    char line[512];
    if (std::fgets(line, sizeof line, out)) address_ = line;
    if (std::fgets(line, sizeof line, out)) pid_ = static_cast<pid_t>(std::atol(line));
    ::pclose(out);
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) address_.pop_back();
    if (address_.empty() || pid_ <= 0) return false;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    return true;
  }
  const std::string& address() const { return address_; }

  /// Adds a contact (a vCard) to the store's own address book, through its D-Bus interface, as
  /// its client library does; false with `why` when the store refused it.
  bool addContact(const std::string& vcard, std::string& why) {
    return create("org.gnome.evolution.dataserver.AddressBook10", "/org/gnome/evolution/dataserver/AddressBookFactory",
                  "org.gnome.evolution.dataserver.AddressBookFactory", "OpenAddressBook", "system-address-book",
                  "org.gnome.evolution.dataserver.AddressBook", "CreateContacts", vcard, why);
  }
  /// Adds an event (a VEVENT) to the calendar `uid` through the store, as a calendar program does.
  bool addEvent(const std::string& uid, const std::string& vevent, std::string& why) {
    return create("org.gnome.evolution.dataserver.Calendar8", "/org/gnome/evolution/dataserver/CalendarFactory",
                  "org.gnome.evolution.dataserver.CalendarFactory", "OpenCalendar", uid,
                  "org.gnome.evolution.dataserver.Calendar", "CreateObjects", vevent, why);
  }

  /// The store's services this bus started, by the address their activation gave them.
  std::vector<pid_t> services() const {
    namespace fs = std::filesystem;
    std::vector<pid_t> found;
    const std::string starter = "DBUS_STARTER_ADDRESS=" + address_;
    std::error_code ignored;
    for (const auto& process : fs::directory_iterator("/proc", ignored)) {
      const std::string name = process.path().filename().string();
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream environ(process.path() / "environ", std::ios::binary);
      std::string variables((std::istreambuf_iterator<char>(environ)), {});
      if (variables.find(starter + '\0') != std::string::npos) found.push_back(std::atoi(name.c_str()));
    }
    return found;
  }
  /// The service running `program` (a path's last part), or 0.
  pid_t service(const std::string& program) const {
    for (pid_t pid : services()) {
      std::error_code ignored;
      const auto exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ignored);
      if (exe.filename() == program) return pid;
    }
    return 0;
  }

  /// The processor time (clock ticks) the store's services have taken so far.
  long long ticks() const {
    long long sum = 0;
    for (pid_t pid : services()) sum += processTicks(pid);
    return sum;
  }
  /// A process's processor time (clock ticks), 0 when it is gone.
  static long long processTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    ProcStat::Fields fields;
    return ProcStat::parse(line, fields) ? static_cast<long long>(fields.ticks) : 0;
  }

  /// Whether the store's calendar service waits on a stalled calendar's file now: one of its
  /// threads waits for a writer of a FIFO. The bus's services are known by the address their
  /// activation gave them.
  bool stalled() const {
    std::error_code ignored;
    for (pid_t pid : services())
      for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
        std::ifstream in(task.path() / "wchan");
        std::string wchan;
        in >> wchan;
        if (wchan == "wait_for_partner") return true;
      }
    return false;
  }
  /// Waits until `stalled`, at most `seconds`.
  bool waitUntilStalled(double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (stalled()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  /// Opens `uid` through the factory and creates `item` there, on a connection of its own.
  bool create(const char* factory, const char* factoryPath, const char* factoryInterface, const char* open,
              const std::string& uid, const char* interface, const char* method, const std::string& item,
              std::string& why) {
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    auto call = [&](const char* name, const char* path, const char* on, const char* what, GVariant* arguments) {
      GVariant* reply = nullptr;
      if (!error)
        reply = g_dbus_connection_call_sync(bus, name, path, on, what, arguments, nullptr, G_DBUS_CALL_FLAGS_NONE,
                                            60'000, nullptr, &error);
      else if (arguments)
        g_variant_unref(g_variant_ref_sink(arguments));
      return reply;
    };
    if (GVariant* opened = call(factory, factoryPath, factoryInterface, open, g_variant_new("(s)", uid.c_str()))) {
      const gchar* path = nullptr;
      const gchar* name = nullptr;
      g_variant_get(opened, "(&s&s)", &path, &name);
      const std::string object = path, service = name;
      g_variant_unref(opened);
      if (GVariant* done = call(service.c_str(), object.c_str(), interface, "Open", nullptr)) g_variant_unref(done);
      const gchar* items[] = {item.c_str(), nullptr};
      if (GVariant* done = call(service.c_str(), object.c_str(), interface, method, g_variant_new("(^asu)", items, 0u)))
        g_variant_unref(done);
    }
    const bool created = !error;
    if (error) why = error->message;
    g_clear_error(&error);
    if (bus) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    return created;
  }

  void source(const std::string& uid, const std::string& title, const std::string& parent = "local-stub",
              const std::string& backend = "local") {
    std::ofstream(home_ / "config/evolution/sources" / (uid + ".source"))
        << "[Data Source]\nDisplayName=" << title << "\nEnabled=true\nParent=" << parent
        << "\n\n[Calendar]\nBackendName=" << backend << "\n";
  }

  std::filesystem::path home_;
  std::string address_;
  pid_t pid_ = 0;
  bool started_ = false;
  std::optional<std::string> savedAddress_;
  std::vector<std::filesystem::path> fifos_;
};
