// The SQLite save store: values and their types, durability across a killed process, damaged
// and foreign files set aside, the lock against a second instance, and where the store lives.
#include "engine/save/kv_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/env_override.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ff::SaveStoreError;
using ff::SaveValue;
using ff::SqliteKvStore;
using ff::SyncMode;

// The same seed gives the same bytes on each call, so a test can write a file and later build its
// expected contents again instead of keeping a copy.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(gen());
    return out;
}

// Runs fixture SQL straight on a file, to build files the store did not write.
void sqliteExec(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // SQLite creates the file if it is missing, which the foreign-database cases rely on. A failed
    // ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK) << path;
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The text belongs to SQLite and is null on success, so it is copied before being freed for
    // use in the assertion below.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    // Closed before the result is checked, because a failing ASSERT returns at once and would
    // leave the connection open on the file.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message << " in: " << sql;
}

// Runs the action and returns the text of the SaveStoreError it throws. If nothing is thrown, the
// test is marked as failed and the result is empty; any other exception type passes through to the
// caller.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const SaveStoreError& e) {
        return e.what();
    }
    ADD_FAILURE() << "expected SaveStoreError";
    return {};
}

// Files in dir whose names start with prefix.
std::vector<std::string> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    // Directory iteration has no defined order, so the names are sorted to give a stable result.
    std::sort(names.begin(), names.end());
    return names;
}

// The damaged files set aside in dir, without their companions.
std::vector<std::string> asides(const fs::path& dir) {
    std::vector<std::string> out;
    // SQLite keeps companions beside a database under its name plus a suffix. One moved aside
    // along with its file would otherwise count as a second damaged store.
    static const std::regex companion(".*-(wal|shm|journal)$");
    for (const std::string& name : filesStartingWith(dir, "save.db.damaged-"))
        if (!std::regex_match(name, companion)) out.push_back(name);
    return out;
}

// Sends the default logger to a string for one test.
class LogCapture {
public:
    // Keeps the current default logger so that the destructor can put it back. Captures may be
    // nested, as in the damaged-file test, provided they end in reverse order, which scoping
    // ensures.
    LogCapture() : previous_(spdlog::default_logger()) {
        // The sink holds a reference to out_, so this logger must not be used once the capture is
        // gone.
        spdlog::set_default_logger(std::make_shared<spdlog::logger>(
            "capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(out_)));
    }
    ~LogCapture() { spdlog::set_default_logger(previous_); }
    // A copy would restore the old logger a second time, and possibly too early.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string text() {
        // Flushed first so that the returned text holds everything logged since the capture began.
        spdlog::default_logger()->flush();
        return out_.str();
    }

private:
    std::ostringstream out_;
    std::shared_ptr<spdlog::logger> previous_;
};

// A forked child running body; its return value is the exit code. Killed and reaped if the
// test ends before waiting for it.
class Child {
public:
    // Forks and runs the body in the child only; the parent returns from the constructor at once
    // with the child's process id.
    explicit Child(const std::function<int()>& body) {
        // Empties the stdio buffers before the fork, as the child would otherwise inherit a copy
        // of pending output and could print it twice.
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            int code = 100;
            try {
                code = body();
            } catch (...) {
                // An exception must not unwind into the child's copy of the test runner, so it
                // becomes exit code 101, apart from the codes that the bodies return.
                code = 101;
            }
            // Leaves without running static destructors or exit handlers, and without destroying
            // the child's copies of the parent's objects, such as an open store.
            _exit(code);
        }
        EXPECT_GT(pid_, 0) << "fork failed";
    }
    ~Child() {
        // The check matters: after wait() or a failed fork the id is -1, and kill(-1) would signal
        // every process this user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The exit code, or 128 + the signal that killed it.
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        // Marks the child as reaped, so that the destructor neither signals nor waits for an id
        // the system may have given to another process.
        pid_ = -1;
        // For SIGKILL, signal 9, this gives 128 + 9 = 137.
        return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    // Only sends the signal. The caller still needs wait() to collect the child and to be sure
    // that it has ended.
    void kill(int signal) const { ::kill(pid_, signal); }

private:
    pid_t pid_ = -1;
};

// Exit codes a child reports its open attempt with.
constexpr int kRefusedInUse = 0;
// These codes stay clear of 101, which Child uses for an escaped exception, and of 128 upwards,
// which stands for a signal.
constexpr int kOpened = 1;
constexpr int kOtherError = 2;

int tryOpen(const fs::path& path) {
    try {
        // The returned store is a temporary, so a successful open is closed again at the end of
        // this statement.
        SqliteKvStore::open(path);
        return kOpened;
    } catch (const SaveStoreError& e) {
        // A refused lock and other failures share one exception type, so the message text is what
        // tells them apart.
        return std::string(e.what()).find("in use") != std::string::npos ? kRefusedInUse
                                                                         : kOtherError;
    }
}

TEST(SqliteKvStore, SetGetHasAndRemove) {
    fftest::TempDir dir;
    auto store = SqliteKvStore::open(dir / "save.db");
    EXPECT_EQ(store->path(), dir / "save.db");

    store->setInt("coins", 12);
    store->setString("name", "Robin");
    EXPECT_TRUE(store->has("coins"));
    EXPECT_EQ(store->get("coins"), SaveValue(12));
    EXPECT_EQ(store->getInt("coins"), 12);
    EXPECT_EQ(store->getString("name"), "Robin");

    store->setInt("coins", 13);  // overwrite in place
    EXPECT_EQ(store->getInt("coins"), 13);

    store->remove("coins");
    EXPECT_FALSE(store->has("coins"));
    EXPECT_EQ(store->get("coins"), std::nullopt);
    EXPECT_EQ(store->getString("name"), "Robin") << "remove touched another key";
    // Removing a key twice, or one that was never written, is not an error, so callers need not
    // check has() first.
    EXPECT_NO_THROW(store->remove("coins"));
    EXPECT_NO_THROW(store->remove("never-written"));
}

TEST(SqliteKvStore, KeysListsEveryStoredKeyInByteOrderAfterWritesAndRemovals) {
    fftest::TempDir dir;
    auto store = SqliteKvStore::open(dir / "save.db");
    EXPECT_TRUE(store->keys().empty());
    store->setInt("coins", 1);
    store->setString("Scene", "WoodenMan");
    store->setInt("a.b", 2);
    store->setString("", "empty key");
    store->remove("coins");
    // With "coins" removed singly and "a.b" removed in this batch, three keys are left: the empty
    // one, "Scene" and "zeta".
    store->apply({{"zeta", SaveValue(3)}, {"a.b", std::nullopt}});
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"", "Scene", "zeta"}));
    // The first store has to be closed here, since a second open of the same path is refused while
    // it lives.
    store.reset();
    EXPECT_EQ(SqliteKvStore::open(dir / "save.db")->keys(),
              (std::vector<std::string>{"", "Scene", "zeta"}));
}

TEST(SqliteKvStore, AMissingKeyIsAbsentAndGivesTheFallback) {
    fftest::TempDir dir;
    auto store = SqliteKvStore::open(dir / "save.db");
    store->setInt("zero", 0);
    store->setString("empty", "");

    EXPECT_EQ(store->get("missing"), std::nullopt);
    EXPECT_FALSE(store->has("missing"));
    // With no fallback given, a missing int reads as 0, the same as a stored 0; has() or get()
    // tells the two apart.
    EXPECT_EQ(store->getInt("missing"), 0);
    EXPECT_EQ(store->getInt("missing", -7), -7);
    EXPECT_EQ(store->getString("missing", "default"), "default");
    // Zero and the empty string are values, not absence.
    EXPECT_TRUE(store->has("zero"));
    EXPECT_EQ(store->getInt("zero", -7), 0);
    EXPECT_TRUE(store->has("empty"));
    EXPECT_EQ(store->get("empty"), SaveValue(std::string()));
    EXPECT_EQ(store->getString("empty", "default"), "");
}

TEST(SqliteKvStore, TheLastWriteDecidesTheTypeUnderAKey) {
    struct Case {
        const char* name;
        std::vector<SaveValue> writes;
        SaveValue expected;
        std::int32_t expectedInt;    // getInt(key, -1)
        std::string expectedString;  // getString(key, "fb")
    };
    // Reading never converts between the types: after 5 and then "5", getInt gives its fallback of
    // -1 although the text looks like a number, and after "7" and then 7, getString gives "fb".
    const Case cases[] = {
        {"int then string", {SaveValue(5), SaveValue(std::string("5"))}, std::string("5"), -1, "5"},
        {"string then int", {SaveValue(std::string("7")), SaveValue(7)}, 7, 7, "fb"},
        {"int zero, not the string \"0\"", {SaveValue(std::string("0")), SaveValue(0)}, 0, 0, "fb"},
        {"empty string, not int zero",
         {SaveValue(0), SaveValue(std::string())},
         std::string(),
         -1,
         ""},
    };
    fftest::TempDir dir;
    auto store = SqliteKvStore::open(dir / "save.db");
    for (const Case& c : cases) {
        // The cases share one key in one store, so each also overwrites whatever type the case
        // before it left behind.
        for (const SaveValue& v : c.writes) store->set("k", v);
        EXPECT_EQ(store->get("k"), std::optional<SaveValue>(c.expected)) << c.name;
        EXPECT_EQ(store->getInt("k", -1), c.expectedInt) << c.name;
        EXPECT_EQ(store->getString("k", "fb"), c.expectedString) << c.name;
    }
}

TEST(SqliteKvStore, AValueEditedPastTheTypeRulesReadsAsAbsent) {
    fftest::TempDir dir;
    const fs::path path = dir / "save.db";
    {
        auto store = SqliteKvStore::open(path);
        // The enclosing scope closes the store before plain SQL is run on the file, so the two
        // connections never overlap.
        store->set("PlayingSceneName", std::string("WoodenMan"));
        store->set("PlayerMoney", 100);
        store->set("PlayerWins", 3);
    }
    // Written with the schema's checks switched off, as a hand-edited file could be.
    sqliteExec(path, "PRAGMA ignore_check_constraints = ON;"
                     "UPDATE kv SET value = x'576f6f64004d616e' WHERE key = 'PlayingSceneName';"
                     "UPDATE kv SET value = 12.5 WHERE key = 'PlayerMoney';"
                     "UPDATE kv SET value = 8589934592 WHERE key = 'PlayerWins';");
    auto store = SqliteKvStore::open(path);
    EXPECT_FALSE(store->get("PlayingSceneName")) << "a blob is no scene name";
    EXPECT_EQ(store->getString("PlayingSceneName", "fallback"), "fallback");
    EXPECT_FALSE(store->get("PlayerMoney")) << "a real number is no int";
    // 8589934592 is 2 to the power 33, so its low 32 bits are all zero; cutting it down would pass
    // off a plausible 0 as the number of wins.
    EXPECT_FALSE(store->get("PlayerWins")) << "an int beyond 32 bits is not cut to one";
}

TEST(SqliteKvStore, KeysAndValuesRoundTripExactlyAcrossAReopen) {
    // Strings with a NUL inside are given an explicit length, 3 for "a\0b" and 7 for "nul\0key",
    // because std::string would otherwise stop at the NUL. The entries with quotes and SQL would
    // break any statement built by pasting text together.
    const std::pair<std::string, SaveValue> entries[] = {
        {"int max", INT32_MAX},
        {"int min", INT32_MIN},
        {"minus one", -1},
        {"chinese", std::string("你好，世界！第一关")},
        {"emoji and accents", std::string("Ünïcödé 🎉")},
        {"empty", std::string()},
        {"embedded nul", std::string("a\0b", 3)},
        {"long", std::string(200000, 'x')},
        {"quotes", std::string("it's \"quoted\"; DROP TABLE kv; --")},
        {"", std::string("empty key")},
        {"玩家名字", std::string("小明")},
        {"'; DROP TABLE kv; --", 1},
        {std::string("nul\0key", 7), std::string("distinct from \"nul\"")},
    };
    fftest::TempDir dir;
    {
        auto store = SqliteKvStore::open(dir / "save.db");
        for (const auto& [key, value] : entries) store->set(key, value);
    }
    auto store = SqliteKvStore::open(dir / "save.db");
    for (const auto& [key, value] : entries) {
        EXPECT_TRUE(store->has(key)) << key;
        EXPECT_EQ(store->get(key), std::optional<SaveValue>(value)) << key;
    }
    // No entry uses the bare key "nul", so finding it would mean that the longer key had lost its
    // tail.
    EXPECT_FALSE(store->has("nul")) << "a key was cut at its NUL";
    std::vector<std::string> expectedKeys;
    for (const auto& entry : entries) expectedKeys.push_back(entry.first);
    // std::string compares its characters as unsigned bytes, so the Chinese key sorts after the
    // ASCII ones, which is the byte order keys() must give.
    std::sort(expectedKeys.begin(), expectedKeys.end());
    EXPECT_EQ(store->keys(), expectedKeys) << "every key, whole and in byte order";
    // A default string_view has no buffer at all; it is still the empty key, not NULL.
    EXPECT_EQ(store->get(std::string_view()), SaveValue(std::string("empty key")));
    // Writes through the same bufferless view, which must replace the row of the empty key and not
    // add another.
    store->set(std::string_view(), SaveValue(2));
    EXPECT_EQ(store->getInt(""), 2);
}

TEST(SqliteKvStoreBatch, SetsAndRemovesLandInOrderAndSurviveAReopen) {
    fftest::TempDir dir;
    {
        auto store = SqliteKvStore::open(dir / "save.db");
        store->setInt("owed", 300);
        store->setInt("coins", 5);
        // Applied from first to last: coins goes from 5 to 305, owed goes away, note is written
        // twice and keeps "second", and removing a key that does not exist is harmless.
        store->apply({{"coins", SaveValue(305)},
                      {"owed", std::nullopt},
                      {"note", SaveValue(std::string("first"))},
                      {"note", SaveValue(std::string("second"))},
                      {"never-written", std::nullopt}});
        // An empty batch is valid and must leave the batch before it untouched.
        store->apply({});
    }
    auto store = SqliteKvStore::open(dir / "save.db");
    EXPECT_EQ(store->get("coins"), SaveValue(305));
    EXPECT_FALSE(store->has("owed"));
    EXPECT_EQ(store->getString("note"), "second") << "the later write of one key wins";
}

// A write that the file itself refuses, half way through a batch: a trigger, as a file edited by
// hand could carry, stands in for a disk that fills up.
TEST(SqliteKvStoreBatch, ABatchThatFailsHalfWayChangesNothingAndTheStoreGoesOn) {
    fftest::TempDir dir;
    const fs::path path = dir / "save.db";
    {
        auto store = SqliteKvStore::open(path);
        store->setInt("coins", 5);
        store->setInt("owed", 300);
    }
    // The trigger is stored in the file's schema, so it is still in force when the store opens the
    // file again. It refuses only the key "poison", so other writes go through.
    sqliteExec(path, "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'poison'"
                     " BEGIN SELECT RAISE(ABORT, 'refused by the file'); END;");
    {
        auto store = SqliteKvStore::open(path);
        const std::string message = messageOf([&] {
            // The first two changes succeed and the third is refused. Afterwards coins must read 5
            // again, not 305, and owed must be back at 300.
            store->apply({{"coins", SaveValue(305)}, {"owed", std::nullopt}, {"poison", SaveValue(1)}});
        });
        EXPECT_NE(message.find("\"poison\""), std::string::npos) << message;
        EXPECT_NE(message.find("refused by the file"), std::string::npos) << message;
        EXPECT_EQ(store->getInt("coins"), 5);
        EXPECT_EQ(store->getInt("owed"), 300) << "the removal before the failure was undone";
        store->setInt("coins", 6);  // a single write after the failure is its own again
    }
    // Only a reopen shows whether the last write was committed; one still caught in an open
    // transaction would read correctly through the old store and then vanish.
    auto store = SqliteKvStore::open(path);
    EXPECT_EQ(store->getInt("coins"), 6) << "the write after a failed batch was committed";
    EXPECT_EQ(store->getInt("owed"), 300);
}

class SqliteKvStoreKilled : public testing::TestWithParam<SyncMode> {};

TEST_P(SqliteKvStoreKilled, AWriteThatReturnedSurvivesTheProcessBeingKilled) {
    fftest::TempDir dir;
    const fs::path path = dir / "save.db";
    {
        // Writes the starting values and closes before the fork, so that the parent does not hold
        // the store when the child opens it.
        auto store = SqliteKvStore::open(path, GetParam());
        store->setInt("score", 1);
        store->setInt("gone", 1);
        store->setInt("owed", 1);
    }
    Child child([&] {
        auto store = SqliteKvStore::open(path, GetParam());
        store->setInt("score", 42);
        store->setString("name", "玩家一");
        store->remove("gone");
        store->apply({{"paid", SaveValue(7)}, {"owed", std::nullopt}});
        // The signal ends the child here; the return below is there to give the lambda its int
        // result.
        raise(SIGKILL);  // no close, no checkpoint, no destructors
        return 0;
    });
    // Any other code means that the child never reached its raise: 101, for instance, says that a
    // store call threw.
    ASSERT_EQ(child.wait(), 128 + SIGKILL) << "the child failed before its writes returned";
    // A normal close of the last connection folds the WAL into the database and deletes it, so
    // finding it here proves that the child closed nothing.
    ASSERT_TRUE(fs::exists(path.string() + "-wal"))
        << "the writes should exist only in the WAL, so reopening has to recover them";

    auto store = SqliteKvStore::open(path, GetParam());
    EXPECT_EQ(store->get("score"), SaveValue(42));
    EXPECT_EQ(store->get("name"), SaveValue(std::string("玩家一")));
    EXPECT_FALSE(store->has("gone"));
    EXPECT_EQ(store->get("paid"), SaveValue(7)) << "a batch is as durable as a single write";
    EXPECT_FALSE(store->has("owed"));
}

INSTANTIATE_TEST_SUITE_P(BothModes, SqliteKvStoreKilled,
                         testing::Values(SyncMode::Normal, SyncMode::Full),
                         [](const testing::TestParamInfo<SyncMode>& info) {
                             return info.param == SyncMode::Full ? "Full" : "Normal";
                         });

// A real store at path holding enough rows to span many pages.
void writeRealStore(const fs::path& path) {
    auto store = SqliteKvStore::open(path);
    // 300 values of 200 bytes make about 60,000 bytes, so cutting the file in half loses pages
    // that the database still refers to. One damaged-file check looks for "key0" from these rows.
    for (int i = 0; i < 300; ++i)
        store->setString("key" + std::to_string(i), std::string(200, 'v'));
}

// Permissions do not bind root, so the case only shows for other users.
TEST(SqliteKvStoreAccess, AFileOrFolderTheGameMayNotWriteIsNamedPlainly) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write read-only files";
    fftest::TempDir dir;
    const fs::path file = dir / "save.db";
    // Creates a healthy store while everything is still writable, and closes it at the end of the
    // statement.
    ff::SqliteKvStore::open(file)->setInt("PlayerMoney", 5);
    struct Case {
        fs::path chmodded;
        fs::perms perms;
        const char* says;
    };
    // The first case protects the file itself. The second leaves the file writable but takes write
    // permission from its folder, where SQLite has to create its companion files.
    const Case cases[] = {
        {file, fs::perms::owner_read, "is read-only"},
        {dir.path(), fs::perms::owner_read | fs::perms::owner_exec, "is not writable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        fs::permissions(c.chmodded, c.perms);
        try {
            ff::SqliteKvStore::open(file);
            ADD_FAILURE() << "opened";
        } catch (const ff::SaveStoreError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // The message must also mention the --save option, so the player learns of a way out
            // as well as the cause.
            EXPECT_NE(std::string(e.what()).find("--save"), std::string::npos) << e.what();
        }
        // Restored inside the loop so that the next case meets only its own restriction, and so
        // that the directory can be cleaned up at the end.
        fs::permissions(c.chmodded, fs::perms::owner_all);
    }
    EXPECT_EQ(ff::SqliteKvStore::open(file)->getInt("PlayerMoney"), 5) << "nothing lost";
}

TEST(SqliteKvStoreDamaged, AnUnusableFileIsSetAsideAndReplacedByAnEmptyStore) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;  // expected in the warning
    };
    // The cases fail at different depths: bytes that are no database, a database with missing
    // pages, valid databases of another layout, and stores with our marker but the wrong columns
    // or version. The reason text checks that the right test caught each one.
    const Case cases[] = {
        {"random garbage with a garbage -wal",
         [](const fs::path& p) {
             fftest::writeFile(p, randomBytes(8192, 1));
             fftest::writeFile(p.string() + "-wal", randomBytes(4096, 2));
         },
         "not a database"},
        {"a real store cut in half",
         [](const fs::path& p) {
             writeRealStore(p);
             fs::resize_file(p, fs::file_size(p) / 2);
         },
         "malformed"},
        {"a foreign database with another table",
         [](const fs::path& p) {
             sqliteExec(p,
                        "CREATE TABLE scores(player TEXT, points INTEGER);"
                        "INSERT INTO scores VALUES('ann', 3);");
         },
         "not a Fivefold save store"},
        {"a foreign kv table with other columns",
         [](const fs::path& p) { sqliteExec(p, "CREATE TABLE kv(k TEXT, v TEXT);"); },
         "not a Fivefold save store"},
        {"our marker on a kv table with wrong columns",
         [](const fs::path& p) {
             writeRealStore(p);
             // Replacing the table leaves the rest of the file as the store wrote it, so the file
             // still passes as ours and only the check of the columns can reject it.
             sqliteExec(p, "DROP TABLE kv; CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT);");
         },
         "kv table has columns"},
        {"a schema version this build does not know",
         [](const fs::path& p) {
             writeRealStore(p);
             sqliteExec(p, "PRAGMA user_version = 2;");
         },
         "schema version 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fftest::TempDir dir;
        const fs::path path = dir / "save.db";
        c.make(path);
        // Read before the store opens, because opening moves the file away and puts a new one at
        // the same path.
        const std::string original = fftest::readFile(path);
        const bool hadWal = fs::exists(path.string() + "-wal");
        const std::string originalWal = hadWal ? fftest::readFile(path.string() + "-wal") : "";

        // Set up before the open, since the warning is logged during that call.
        LogCapture log;
        auto store = SqliteKvStore::open(path);

        const std::vector<std::string> aside = asides(dir.path());
        ASSERT_EQ(aside.size(), 1u);
        // Eight digits, a T and six digits, with nothing after them: a single aside in a new
        // directory needs no counter.
        EXPECT_TRUE(std::regex_match(aside[0], std::regex(R"(save\.db\.damaged-\d{8}T\d{6})")))
            << aside[0];
        const fs::path asidePath = dir / aside[0];
        // Compared as booleans: a byte dump of a damaged file helps no one.
        EXPECT_TRUE(fftest::readFile(asidePath) == original) << "the set-aside file is not the original";
        // A -wal belongs to its database and may hold data of its own, so it has to move along
        // with the file, unchanged.
        if (hadWal) {
            EXPECT_TRUE(fftest::readFile(asidePath.string() + "-wal") == originalWal)
                << "the set-aside -wal is not the original";
        }

        const std::string text = log.text();
        EXPECT_NE(text.find("[warning]"), std::string::npos) << text;
        // The trailing space matters: the aside's path starts with the same characters, so without
        // it the new name alone would satisfy this check.
        EXPECT_NE(text.find(path.string() + " "), std::string::npos) << text;
        EXPECT_NE(text.find(asidePath.string()), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;

        // Some of the cases held "key0" before the damage; its absence shows that the replacement
        // starts empty and salvages nothing.
        EXPECT_FALSE(store->has("key0"));
        store->setString("after", "fresh");
        // Closes the store so that the open below is not refused as a second instance.
        store.reset();

        LogCapture quiet;
        store = SqliteKvStore::open(path);
        EXPECT_EQ(store->getString("after"), "fresh");
        EXPECT_EQ(quiet.text(), "") << "the fresh store was not accepted as ours";
        // The count is still one, so the second open has set nothing more aside.
        EXPECT_EQ(asides(dir.path()).size(), 1u);
    }
}

TEST(SqliteKvStoreDamaged, EachDamagedFileGetsItsOwnAsideName) {
    fftest::TempDir dir;
    const fs::path path = dir / "save.db";
    LogCapture log;
    // Usually within one second, so the second aside needs the counter.
    for (unsigned seed : {1u, 2u, 3u}) {
        fftest::writeFile(path, randomBytes(4096, seed));
        // Each open moves the garbage aside, creates a new store and closes it at once; the next
        // round then overwrites that new store with other garbage.
        SqliteKvStore::open(path);
    }
    std::vector<std::string> contents;
    for (const std::string& name : asides(dir.path())) contents.push_back(fftest::readFile(dir / name));
    // The order of the aside names need not follow the order of the seeds, so both lists of
    // contents are sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {randomBytes(4096, 1), randomBytes(4096, 2),
                                         randomBytes(4096, 3)};
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(contents == expected) << "an aside was overwritten or lost";
}

TEST(SqliteKvStoreLock, ASecondOpenInTheSameProcessIsRefusedUntilTheFirstCloses) {
    fftest::TempDir dir;
    const fs::path path = dir / "save.db";
    auto first = SqliteKvStore::open(path);
    first->setInt("level", 3);

    // Both sync modes are tried, so the refusal does not depend on asking for the same mode as the
    // holder.
    for (SyncMode mode : {SyncMode::Normal, SyncMode::Full}) {
        const std::string message = messageOf([&] { SqliteKvStore::open(path, mode); });
        EXPECT_NE(message.find("in use by another running instance"), std::string::npos) << message;
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
    }
    EXPECT_EQ(asides(dir.path()).size(), 0u) << "a store in use was taken for damaged";
    EXPECT_EQ(first->getInt("level"), 3);
    // The refused attempts must not have disturbed the holder, which still reads and writes; the 4
    // written here is what the second store finds later.
    first->setInt("level", 4);

    first.reset();
    auto second = SqliteKvStore::open(path);
    EXPECT_EQ(second->getInt("level"), 4);
}

TEST(SqliteKvStoreLock, AChildProcessCannotOpenAStoreTheParentHolds) {
    fftest::TempDir dir;
    const fs::path path = dir / "save.db";
    auto held = SqliteKvStore::open(path);
    // The child is forked while the store is open, so it starts with a copy of the parent's
    // memory, including any record there of open stores.
    Child child([&] { return tryOpen(path); });
    EXPECT_EQ(child.wait(), kRefusedInUse);
    // The child has ended by now, and its exit must not have closed or damaged the store that the
    // parent still holds.
    held->setInt("still", 1);
    EXPECT_EQ(held->getInt("still"), 1);
}

TEST(SqliteKvStoreLock, AStoreHeldByAnotherProcessIsRefusedAndFreedWhenThatProcessDies) {
    fftest::TempDir dir;
    const fs::path path = dir / "save.db";
    // The pipe tells the parent when the child really has the store open, which avoids guessing
    // with a delay.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The parent opens nothing before the fork, so only the file lock can refuse it.
    Child holder([&] {
        close(ready[0]);
        auto store = SqliteKvStore::open(path);
        store->setInt("from-child", 9);
        const char byte = 'R';
        // Sent only after the open and the write have succeeded. If the open throws instead, the
        // child exits and the parent reads end of file.
        if (write(ready[1], &byte, 1) != 1) return 1;
        // Keeps the store open until a signal arrives, so the lock is still held during the
        // parent's attempt.
        pause();
        return 0;
    });
    // The parent must give up its own copy of the write end, or read() would block for ever if the
    // child died without writing.
    close(ready[1]);
    char byte = 0;
    const ssize_t got = read(ready[0], &byte, 1);  // 0 when the child died instead
    close(ready[0]);
    ASSERT_EQ(got, 1) << "the child could not open the store";

    const std::string message = messageOf([&] { SqliteKvStore::open(path); });
    EXPECT_NE(message.find("in use by another running instance"), std::string::npos) << message;

    holder.kill(SIGKILL);
    // Waiting makes sure that the process is gone, and its file lock with it, before the parent
    // tries again.
    EXPECT_EQ(holder.wait(), 128 + SIGKILL);
    auto store = SqliteKvStore::open(path);
    // The child was killed without closing its store, so this value has to survive both the kill
    // and the handover to a new process.
    EXPECT_EQ(store->getInt("from-child"), 9);
    EXPECT_EQ(asides(dir.path()).size(), 0u);
}

TEST(SqliteKvStoreOpen, CreatesMissingParentDirectories) {
    fftest::TempDir dir;
    const fs::path path = dir / "a" / "b" / "save.db";
    // Neither "a" nor "b" exists yet. The temporary store closes at the end of the statement,
    // which lets the next line open the path again.
    SqliteKvStore::open(path)->setInt("x", 1);
    EXPECT_EQ(SqliteKvStore::open(path)->getInt("x"), 1);
}

TEST(SqliteKvStoreOpen, AnUnusableLocationThrowsNamingThePath) {
    struct Case {
        const char* name;
        std::function<fs::path(const fftest::TempDir&)> make;  // returns the store path
    };
    // Neither location can be put right by moving a file aside: in the first a parent is no
    // directory, and in the second a directory stands in the file's place.
    const Case cases[] = {
        {"under a regular file",
         [](const fftest::TempDir& d) {
             fftest::writeFile(d / "file", "not a directory");
             return d / "file" / "fivefold" / "save.db";
         }},
        {"a directory where the file should be",
         [](const fftest::TempDir& d) {
             fs::create_directories(d / "save.db");
             return d / "save.db";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fftest::TempDir dir;
        const fs::path path = c.make(dir);
        const std::string message = messageOf([&] { SqliteKvStore::open(path); });
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        EXPECT_EQ(message.find("in use"), std::string::npos) << message;
        // The prefix ends in a dot, so it matches names such as "save.db.damaged-..." but not the
        // "save.db" directory that the second case creates.
        EXPECT_EQ(filesStartingWith(dir.path(), "save.db.").size(), 0u)
            << "something was moved aside";
    }
}

TEST(DefaultSavePath, FollowsXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> xdg;
        fs::path expected;
    };
    // Only an absolute XDG_DATA_HOME is used. An empty, unset or relative one falls back to
    // .local/share under HOME, so the save never depends on the working directory.
    const Case cases[] = {
        {"/xdg/data", "/xdg/data/fivefold/save.db"},
        {"", "/home/player/.local/share/fivefold/save.db"},
        {std::nullopt, "/home/player/.local/share/fivefold/save.db"},
        {"relative/data", "/home/player/.local/share/fivefold/save.db"},
    };
    fftest::EnvOverride home("HOME", "/home/player");
    for (const Case& c : cases) {
        // Set anew for each case, where nullopt leaves the variable unset, which is a different
        // input from the empty string.
        fftest::EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(ff::defaultSavePath(), c.expected) << c.xdg.value_or("(unset)");
    }
}

TEST(DefaultSavePath, ThrowsWhenNeitherVariableIsSet) {
    fftest::EnvOverride home("HOME", std::nullopt);
    fftest::EnvOverride xdg("XDG_DATA_HOME", std::nullopt);
    // With neither variable there is no place to derive a path from, so the call throws, and its
    // message has to name HOME.
    const std::string message = messageOf([] { ff::defaultSavePath(); });
    EXPECT_NE(message.find("HOME"), std::string::npos) << message;
}

}  // namespace
