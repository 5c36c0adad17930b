#pragma once
// A link the widget opens in the application: handed to the running one through its instance
// socket, as a later `Zerith <link>` hands it; where none runs, `Zerith` is started with the
// link. No desktop handler of zerith:// links is needed (a build run from its folder has none).
#include <filesystem>
#include <functional>
#include <string>

namespace AppLink {

/// How a link went.
enum class Outcome {
  handed,      // the running application took it
  refused,     // the running application answered no
  noAnswer,    // something holds the socket but did not answer in time: nothing is started
  started,     // nothing ran: the application was started with the link
  notStarted,  // nothing ran, and the application could not be started
};

/// Starts the application with `url` as its one argument; whether it started.
using Start = std::function<bool(const std::string& url)>;

/// Hands `url` over at `socket`, or starts the application with it. Waits up to
/// `InstanceChannel::answerSeconds` for the answer: call it away from the event loop.
Outcome open(const std::string& url, const std::filesystem::path& socket, const Start& start);

/// Starts `Zerith` (the one beside this program, else the one on the PATH) with `url`,
/// detached from this process.
bool startApplication(const std::string& url);

/// `open` on a thread of its own, which holds only copies of what it is given; the outcome
/// goes to the log and, when given, to `done` (on that thread).
void openAway(const std::string& url, const std::filesystem::path& socket, Start start,
              std::function<void(Outcome)> done = nullptr);

}  // namespace AppLink
