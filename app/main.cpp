// Zerith: the application. With "--mcp" it serves the Model Context Protocol on standard input
// and output and nothing else (no Qt, no poller, no timer, no lock). Otherwise its arguments are
// links ("zerith://…", as the desktop hands them over): when an instance already runs on this
// storage root, they are handed to it (or "reopen" without any) and Zerith exits 0, or 1 when it
// does not answer within two seconds, or 2 when a link names no place of the application (it
// says so, and hands over the others); when none runs, Zerith becomes ZerithApp, the program
// beside it, which runs until it is told to quit (SIGTERM, SIGINT, SIGHUP, or Quit).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <charconv>
#include <optional>

#include "model/AppInfo.hpp"
#include "model/Formatting.hpp"
#include "model/Json.hpp"
#include "model/Route.hpp"
#include "texts/MeaningIntents.hpp"
#include "platform/InstanceChannel.hpp"
#include "platform/OwnProgram.hpp"
#include "platform/StoreRoot.hpp"
#include "server/MCPServer.hpp"

namespace {

const int nameLength = static_cast<int>(AppInfo::name.size());

/// Replaces this process with ZerithApp of this executable's build or installation (its folder,
/// or libexec/zerith/ beside bin/); returns only when that fails, with status 1.
int runApp(char** argv) {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "%.*s: cannot find its own folder: %s\n", nameLength, AppInfo::name.data(),
                 ec.message().c_str());
    return 1;
  }
  const auto app = OwnProgram::besideFolder(self.parent_path(), "ZerithApp");
  ::execv(app.c_str(), argv);
  std::fprintf(stderr, "%.*s: cannot start %s: %s\n", nameLength, AppInfo::name.data(), app.c_str(),
               std::strerror(errno));
  return 1;
}

/// The limit comes back after 1 to 24 hours at the latest.
constexpr long long fewestHours = 1, mostHours = 24;

/// The intents' forms, each line but the first indented under "Usage: ".
constexpr const char* intentForms =
    "Zerith --intent charge-full [--hours N] [--json] [--notify]   (N from 1 to 24; 8 without --hours)\n"
    "       Zerith --intent set-limit on|off [--json] [--notify]\n"
    "       Zerith --intent battery-health [--json] [--notify]\n";

/// The whole usage, on standard output when asked for with --help, else on standard error.
void printUsage(std::FILE* to) {
  std::fputs("Usage: Zerith [zerith://LINK...]\n"
             "       Zerith --mcp [IGNORED...]\n"
             "       ",
             to);
  std::fputs(intentForms, to);
  std::fputs("       Zerith --version | --help\n"
             "\n"
             "Without an argument it runs the application, or opens the running one's dashboard; links open\n"
             "in the running application: zerith://tab/TAB, zerith://settings/SECTION and\n"
             "zerith://calendar/allow. --mcp serves the Model Context Protocol on standard input and\n"
             "output; it ignores any other argument, but goes with no link, intent, --help or --version.\n"
             "An intent runs in the running application and prints its answer.\n",
             to);
}

/// A whole number written in decimal digits (with an optional minus sign), nothing else.
std::optional<long long> wholeNumber(const char* text) {
  long long value = 0;
  const char* end = text + std::strlen(text);
  const auto [last, error] = std::from_chars(text, end, value);
  if (error != std::errc() || last != end || text == end) return std::nullopt;
  return value;
}

/// The options that are each a mode of their own, taking no other argument.
bool isMode(std::string_view arg) {
  return arg == "--mcp" || arg == "--help" || arg == "--version" || arg == "--intent";
}

/// Why a mode cannot stand beside the other arguments. The server ignores arguments it does not
/// know (an agent's client may add its own), but never answers a request of another mode.
std::string besideOthers(std::string_view mode) {
  if (mode == "--mcp") return "\"--mcp\" goes with no link, intent, \"--help\" or \"--version\".";
  return "\"" + std::string(mode) + "\" takes no other argument.";
}

/// `Zerith --intent …`: sends one intent to the running application and prints its answer. No
/// Qt, no poller, no lock; it never starts the application. A bad command line is refused with
/// one line saying what is wrong, then the intents' usage.
int runIntent(int argc, char** argv) {
  using Intent = InstanceChannel::Request::Intent;
  auto usage = [](const std::string& wrong) {
    std::fprintf(stderr, "%.*s: %s\n", nameLength, AppInfo::name.data(), wrong.c_str());
    std::fputs("Usage: ", stderr);
    std::fputs(intentForms, stderr);
    return 2;
  };
  auto quoted = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
  if (argc < 3) return usage("\"--intent\" needs an intent: charge-full, set-limit or battery-health.");
  const std::string name = argv[2];
  Intent intent;
  bool json = false;
  int i = 3;
  if (name == "charge-full") {
    intent.kind = Intent::Kind::chargeFull;
  } else if (name == "set-limit") {
    intent.kind = Intent::Kind::setLimit;
    if (argc < 4) return usage("\"set-limit\" needs on or off.");
    const std::string state = argv[3];
    if (state != "on" && state != "off") return usage("\"set-limit\" takes on or off, not " + quoted(state) + ".");
    intent.on = state == "on";
    i = 4;
  } else if (name == "battery-health") {
    intent.kind = Intent::Kind::batteryHealth;
  } else {
    return usage("unknown intent " + quoted(name) + ".");
  }
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--json" && !json) {
      json = true;
    } else if (arg == "--notify" && !intent.notify) {
      intent.notify = true;
    } else if (arg == "--hours" && intent.kind == Intent::Kind::chargeFull && !intent.hours) {
      if (i + 1 == argc) return usage("\"--hours\" needs a number of hours.");
      const auto hours = wholeNumber(argv[++i]);
      if (!hours || *hours < fewestHours || *hours > mostHours)
        return usage("\"--hours\" takes a whole number from 1 to 24, not " + quoted(argv[i]) + ".");
      intent.hours = *hours;
    } else if (arg == "--json" || arg == "--notify" || arg == "--intent" || (arg == "--hours" && intent.hours)) {
      return usage(quoted(arg) + " is given twice.");
    } else if (isMode(arg)) {
      return usage(besideOthers(arg));
    } else if (arg == "--hours") {
      return usage("\"--hours\" goes only with charge-full.");
    } else {
      return usage("unknown argument " + quoted(arg) + " for " + name + ".");
    }
  }
  const auto reply = InstanceChannel::send(InstanceChannel::currentSocket(),
                                           InstanceChannel::encode(InstanceChannel::Request::intent(intent)), 5.0);
  const Json answer = reply.status == InstanceChannel::Reply::Status::answered
                          ? Json::parse(reply.line, nullptr, false)
                          : Json();
  if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean() || !answer.contains("text") ||
      !answer["text"].is_string()) {
    // The only sentence of the client's own; the texts' locale is set up for it alone.
    Formatting::locale() = Formatting::appLocale();
    std::fprintf(stderr, "%s\n", Meaning::Intents::notRunning().c_str());
    return 1;
  }
  const std::string text = answer["text"].get<std::string>();
  if (!answer["ok"].get<bool>()) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
  }
  if (json) {
    Json out{{"text", text}};
    if (answer.contains("entity")) out["entity"] = answer["entity"];
    std::printf("%s\n", out.dump().c_str());
  } else {
    std::printf("%s\n", text.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (wantsMCP(argc, argv)) runMCPServer();
  if (argc >= 2 && std::strcmp(argv[1], "--intent") == 0) return runIntent(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    printUsage(stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%.*s %s\n", nameLength, AppInfo::name.data(), applicationVersion().c_str());
    return 0;
  }
  std::vector<std::string> urls;
  // What the application is started with: the program and its links.
  std::vector<char*> started{argv[0]};
  bool unknownLinks = false;
  for (int i = 1; i < argc; ++i) {
    // An option the program knows, given with other arguments or after them.
    const std::string_view arg = argv[i];
    // Not the server's switch, only like it: the ordinary application starts.
    if (resemblesMCPSwitch(arg)) continue;
    if (isMode(arg)) {
      if (arg == "--intent")
        std::fprintf(stderr, "%.*s: \"--intent\" comes first, followed by the intent and its options.\n", nameLength,
                     AppInfo::name.data());
      else
        std::fprintf(stderr, "%.*s: %s\n", nameLength, AppInfo::name.data(), besideOthers(arg).c_str());
      printUsage(stderr);
      return 2;
    }
    if (argv[i][0] == '-') {
      std::fprintf(stderr,
                   "%.*s: unknown argument \"%s\". Run it with no argument, with zerith:// links, \"--mcp\", "
                   "\"--intent\", \"--version\" or \"--help\".\n",
                   nameLength, AppInfo::name.data(), argv[i]);
      return 2;
    }
    // A link that names no place changes nothing in the application; the command says so.
    if (!Route::fromURL(arg)) {
      unknownLinks = true;
      std::fprintf(stderr,
                   "%.*s: \"%s\" is no link it knows: it opens zerith://tab/TAB, zerith://settings/SECTION and "
                   "zerith://calendar/allow.\n",
                   nameLength, AppInfo::name.data(), argv[i]);
      continue;
    }
    urls.emplace_back(argv[i]);
    started.push_back(argv[i]);
  }
  started.push_back(nullptr);
  // Nothing it knows to open: nothing runs.
  if (unknownLinks && urls.empty()) return 2;
  const auto request = urls.empty() ? InstanceChannel::Request::reopen() : InstanceChannel::Request::open(urls);
  const auto reply = InstanceChannel::send(InstanceChannel::currentSocket(), InstanceChannel::encode(request),
                                           InstanceChannel::answerSeconds);
  switch (reply.status) {
    case InstanceChannel::Reply::Status::answered:
      if (reply.accepted()) return unknownLinks ? 2 : 0;
      std::fprintf(stderr, "%.*s: the running instance refused the request.\n", nameLength, AppInfo::name.data());
      return 1;
    case InstanceChannel::Reply::Status::noAnswer: {
      const auto root = resolveStoreRoot(currentStoreRootInputs());
      std::fprintf(stderr, "%.*s is already running on %s and did not answer.\n", nameLength, AppInfo::name.data(),
                   root.c_str());
      return 1;
    }
    case InstanceChannel::Reply::Status::noServer:
      break;
  }
  return runApp(started.data());
}
