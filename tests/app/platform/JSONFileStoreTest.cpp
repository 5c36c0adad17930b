/*
 * Runs JSONFileStore on real files in a fresh folder and checks the bytes on disk, the names in
 * the folder and the log lines after loads and saves. What a failed load leads to depends on its
 * cause: text that does not decode is moved aside, while a file that cannot be read, or whose
 * decoder fails in some other way, stays put and blocks saving until a later load goes through.
 * Saves write a temporary file and rename it, so a failed save must leave the old file and no
 * leftovers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "model/Clock.hpp"
#include "platform/JSONFileStore.hpp"
#include "platform/Log.hpp"

namespace fs = std::filesystem;

namespace {

// Fields deliberately out of key order.
struct Record {
  std::string zeta;
  Date when;
  int alpha = 0;
  std::map<std::string, int> counts;
  bool operator==(const Record&) const = default;
};

void to_json(Json& j, const Record& r) {
  j = Json{{"zeta", r.zeta}, {"when", r.when}, {"alpha", r.alpha}, {"counts", r.counts}};
}
// A value of the wrong type, such as alpha given as "3", counts as a decoding error, and the store
// then moves the file aside.
void from_json(const Json& j, Record& r) {
  r.zeta = jsonc::get<std::string>(j, "zeta");
  r.when = jsonc::get<Date>(j, "when");
  r.alpha = jsonc::get<int>(j, "alpha");
  r.counts = jsonc::get<std::map<std::string, int>>(j, "counts");
}

// A value whose decoder fails with something other than a decoding error.
struct Fragile {
  int value = 0;
  bool operator==(const Fragile&) const = default;
};
void to_json(Json& j, const Fragile& f) { j = Json{{"value", f.value}}; }
void from_json(const Json& j, Fragile& f) {
  f.value = jsonc::get<int>(j, "value");
  // The standard exception is not one of the JSON library's, which is what sends the store down
  // its other path, where the file stays in place.
  if (f.value < 0) throw std::out_of_range("negative value");
}

// A process id that is certainly gone: a child that has exited and been reaped.
long deadPid() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and the buffered output that the child inherited from the test
  // program.
  if (child == 0) ::_exit(0);
  // An exited child keeps its process id until it is waited for, so without this step the id would
  // still look alive.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// 2026-05-28 20:26:40 UTC
constexpr double kNow = 1'780'000'000;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::vector<std::string> names(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted to compare with a plain
  // list.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<Log::Entry> storeLines() {
  std::vector<Log::Entry> out;
  for (auto& e : Log::recent())
    if (e.category == "store") out.push_back(e);
  return out;
}

class JSONFileStoreTest : public testing::Test {
 protected:
  // Quarantine names use local time, so the zone is fixed here, and again before every test
  // because one of them switches to Berlin. The log is cleared so that a test counts only its own
  // lines.
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    char pattern[] = "/tmp/zerith-store-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root = pattern;
    Log::clearRecent();
  }
  void TearDown() override {
    std::error_code ignored;
    // With the owner's rights back, remove_all can enter and empty the root even if a test took
    // them away. Errors are ignored so that cleaning up cannot fail a test.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
  }

  fs::path root;
  ManualClock clock{Date(kNow)};
  // The values probe the stored form: the slashes must be escaped, and the 0.75 s is lost, so a
  // loaded record differs from this one in its date.
  const Record record{"https://example.org/a/b", Date(kNow + 0.75), 3, {{"b", 2}, {"a", 1}}};
};

TEST_F(JSONFileStoreTest, MissingFileLoadsAsNothingSilently) {
  JSONFileStore<Record> store(root / "Tidecap" / "session.json", clock);
  EXPECT_EQ(store.load(), std::nullopt);
  EXPECT_TRUE(storeLines().empty());
  EXPECT_FALSE(fs::exists(root / "Tidecap"));
}

TEST_F(JSONFileStoreTest, SaveCreatesFoldersAndWritesTheStoredForm) {
  JSONFileStore<Record> store(root / "a" / "b" / "events.json", clock);
  store.save(record);
  EXPECT_EQ(contents(store.url()),
            R"({"alpha":3,"counts":{"a":1,"b":2},"when":"2026-05-28T20:26:40Z","zeta":"https:\/\/example.org\/a\/b"})");
  EXPECT_EQ(names(root / "a" / "b"), std::vector<std::string>{"events.json"});

  auto loaded = store.load();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->when, Date(kNow));  // whole seconds only
  EXPECT_EQ(loaded->zeta, record.zeta);
  EXPECT_EQ(loaded->counts, record.counts);

  // Lists are top-level arrays.
  JSONFileStore<std::vector<std::string>> list(root / "list.json", clock);
  list.save({"x/y", "z"});
  EXPECT_EQ(contents(list.url()), R"(["x\/y","z"])");
  EXPECT_EQ(list.load(), (std::vector<std::string>{"x/y", "z"}));
}

TEST_F(JSONFileStoreTest, UndecodableFileIsQuarantinedAndRecreatedOnSave) {
  // In turn: broken syntax, an empty file, text where a number belongs, a date in another form,
  // and an array where an object belongs.
  const std::string bad[] = {"{not json", "", R"({"alpha":"3","counts":{},"when":"2026-05-28T20:26:40Z","zeta":""})",
                             R"({"alpha":3,"counts":{},"when":"2026-05-28 20:26","zeta":""})", "[1,2]"};
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    Log::clearRecent();
    // Quarantine names are only exact to the second. Without this step the second text would find
    // its name taken by the first and would not be moved.
    clock.advance(1);
    const fs::path url = root / "events.json";
    write(url, text);
    JSONFileStore<Record> store(url, clock);
    EXPECT_EQ(store.load(), std::nullopt);

    const fs::path moved = StoreFile::quarantineURL(url, clock.now());
    EXPECT_FALSE(fs::exists(url));
    EXPECT_EQ(contents(moved), text);
    const auto lines = storeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, spdlog::level::err);
    const std::string prefix = "events.json unreadable, moved to " + moved.filename().string() + ": ";
    EXPECT_EQ(lines[0].message.substr(0, prefix.size()), prefix);
    // The text after the prefix is the decoder's own, so it only has to be there.
    EXPECT_GT(lines[0].message.size(), prefix.size());

    store.save(record);
    EXPECT_TRUE(store.load());
  }
}

TEST_F(JSONFileStoreTest, QuarantineNameFollowsTheLocalClock) {
  EXPECT_EQ(StoreFile::quarantineURL(root / "events.json", Date(kNow)),
            root / "events.unreadable-20260528-202640.json");
  ::setenv("TZ", "Europe/Berlin", 1);
  // Berlin is two hours ahead of UTC in May, so 20:26:40 becomes 22:26:40, and the 0.9 s is cut
  // off, not rounded up to 41.
  EXPECT_EQ(StoreFile::quarantineURL(root / "heatlog.json", Date(kNow + 0.9)),
            root / "heatlog.unreadable-20260528-222640.json");
}

TEST_F(JSONFileStoreTest, QuarantineNeverReplacesAnExistingFile) {
  const fs::path url = root / "events.json";
  // The clock stands still, so this is exactly the name the load will try to move the file to.
  const fs::path taken = StoreFile::quarantineURL(url, clock.now());
  write(url, "{broken");
  write(taken, "earlier");
  JSONFileStore<Record> store(url, clock);
  EXPECT_EQ(store.load(), std::nullopt);

  EXPECT_EQ(contents(taken), "earlier");
  EXPECT_EQ(contents(url), "{broken");
  const auto lines = storeLines();
  ASSERT_EQ(lines.size(), 1u);
  // Only the start and the end of the line are compared, because the middle is the JSON library's
  // wording.
  EXPECT_EQ(lines[0].message.rfind("events.json unreadable ([json.exception.parse_error", 0), 0u) << lines[0].message;
  const std::string suffix = ") and not moved: File exists";
  EXPECT_EQ(lines[0].message.substr(lines[0].message.size() - suffix.size()), suffix);

  // Unlike a file that cannot be read, one that did not decode does not block saving, even when it
  // could not be moved.
  store.save(record);
  EXPECT_EQ(store.load(), std::optional<Record>(Record{record.zeta, Date(kNow), 3, record.counts}));
  EXPECT_EQ(contents(taken), "earlier");
}

TEST_F(JSONFileStoreTest, FileThatCannotBeReadIsNeverSavedOver) {
  // Root reads any file, so a folder stands where the file should be.
  const fs::path url = root / "usage.json";
  fs::create_directory(url);
  write(url / "inside", "kept");
  JSONFileStore<Record> store(url, clock);
  EXPECT_EQ(store.load(), std::nullopt);

  const auto lines = storeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message, "usage.json could not be read and will not be saved over: Is a directory");
  try {
    store.save(record);
    ADD_FAILURE() << "saved over an unreadable file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("usage.json could not be read (Is a directory)"), std::string::npos);
  }
  EXPECT_EQ(contents(url / "inside"), "kept");
  // The refused save leaves no temporary file, and the folder was not moved aside either.
  EXPECT_EQ(names(root), std::vector<std::string>{"usage.json"});

  // Once the file reads again (here: it is gone), saving works.
  fs::remove_all(url);
  // This load finds nothing at the path, after which the store accepts saves again.
  EXPECT_EQ(store.load(), std::nullopt);
  store.save(record);
  EXPECT_TRUE(store.load());
}

TEST_F(JSONFileStoreTest, FailedSaveKeepsTheOldFileAndNoTemporaryFile) {
  // Encoding fails: text that is not UTF-8.
  const fs::path url = root / "events.json";
  JSONFileStore<Record> store(url, clock);
  store.save(record);
  const std::string before = contents(url);
  Record broken = record;
  // The bytes 0xff and 0xfe never occur in UTF-8, so the JSON library throws while turning the
  // record into text.
  broken.zeta = "\xff\xfe";
  EXPECT_THROW(store.save(broken), std::exception);
  EXPECT_EQ(contents(url), before);

  // The rename fails: a folder stands at the target of a store that never loaded.
  const fs::path blocked = root / "health.json";
  fs::create_directory(blocked);
  write(blocked / "inside", "kept");
  // With no load before it, nothing blocks this save, and it gets as far as the rename, where a
  // file cannot replace a folder.
  JSONFileStore<Record> fresh(blocked, clock);
  try {
    fresh.save(record);
    ADD_FAILURE() << "save over a folder succeeded";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find("writing health.json (rename)"), std::string::npos) << e.what();
  }
  EXPECT_EQ(contents(blocked / "inside"), "kept");
  EXPECT_EQ(names(root), (std::vector<std::string>{"events.json", "health.json"}));
}

// Saves killed between writing and renaming leave their temporary files; the next load
// or save removes those of processes that are gone and keeps those that may be in use.
TEST_F(JSONFileStoreTest, StaleTemporaryFilesGoOnTheNextLoadOrSave) {
  const fs::path url = root / "usage.json";
  const long gone = deadPid();
  // A temporary name carries the file's name, the process id and a number, so one dead process can
  // leave several.
  const fs::path stale1 = StoreFile::temporaryURL(url, gone, 0);
  const fs::path stale2 = StoreFile::temporaryURL(url, gone, 7);
  const fs::path running = StoreFile::temporaryURL(url, ::getppid(), 3);  // a live process: may be mid-save
  const fs::path mine = StoreFile::temporaryURL(url, ::getpid(), 99);     // this process: a save under way
  // Its process is gone too, but it belongs to another file, and a store clears up only after its
  // own.
  const fs::path otherFile = StoreFile::temporaryURL(root / "events.json", gone, 0);
  const fs::path lookalike = root / ".usage.json.notapid.tmp";
  for (const auto& p : {stale1, stale2, running, mine, otherFile, lookalike}) write(p, "partial");

  JSONFileStore<Record> store(url, clock);
  EXPECT_EQ(store.load(), std::nullopt);
  EXPECT_FALSE(fs::exists(stale1));
  EXPECT_FALSE(fs::exists(stale2));
  for (const auto& p : {running, mine, otherFile, lookalike}) EXPECT_TRUE(fs::exists(p)) << p;

  // Put back after the load, so that the save has to do the clearing itself.
  write(stale1, "partial");
  store.save(record);
  EXPECT_FALSE(fs::exists(stale1));
  std::vector<std::string> left{otherFile.filename(), lookalike.filename(), running.filename(), mine.filename(),
                                "usage.json"};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(names(root), left);
}

// Any failure of a decoder leaves the file alone: nothing loads, nothing is moved or saved over.
TEST_F(JSONFileStoreTest, DecoderFailingOtherwiseLeavesTheFileAlone) {
  const fs::path url = root / "fragile.json";
  write(url, R"({"value":-1})");
  JSONFileStore<Fragile> store(url, clock);
  EXPECT_EQ(store.load(), std::nullopt);
  EXPECT_EQ(names(root), std::vector<std::string>{"fragile.json"});
  // The value 2 is fine in itself; the save is refused because of the load before it.
  EXPECT_THROW(store.save(Fragile{2}), std::runtime_error);
  EXPECT_EQ(contents(url), R"({"value":-1})");
  const auto lines = storeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].message,
            "fragile.json could not be decoded and stays as it is; not saving over it: negative value");

  // Once the file has been repaired, a load that succeeds lifts the block.
  write(url, R"({"value":4})");
  EXPECT_EQ(store.load(), Fragile{4});
  store.save(Fragile{5});
  EXPECT_EQ(store.load(), Fragile{5});
}

TEST_F(JSONFileStoreTest, RemoveDeletesTheFileAndToleratesItsAbsence) {
  JSONFileStore<Record> store(root / "session.json", clock);
  store.save(record);
  store.remove();
  EXPECT_FALSE(fs::exists(store.url()));
  EXPECT_NO_THROW(store.remove());
  // After a removal the store works on, and a load sees an ordinary missing file.
  EXPECT_EQ(store.load(), std::nullopt);
}

}  // namespace
