// The SQLite save store: opening (locking, recognising and setting aside damaged files) and the
// four prepared statements that every read and write goes through.
#include "engine/save/kv_store.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

namespace ff {

std::int32_t KvStore::getInt(std::string_view key, std::int32_t fallback) const {
    const std::optional<SaveValue> value = get(key);
    if (value) {
        if (const auto* i = std::get_if<std::int32_t>(&*value)) return *i;
    }
    return fallback;
}

std::string KvStore::getString(std::string_view key, std::string fallback) const {
    std::optional<SaveValue> value = get(key);
    if (value) {
        if (auto* s = std::get_if<std::string>(&*value)) return std::move(*s);
    }
    return fallback;
}

void KvStore::setInt(std::string_view key, std::int32_t v) {
    set(key, SaveValue(v));
}

void KvStore::setString(std::string_view key, std::string v) {
    set(key, SaveValue(std::move(v)));
}

namespace detail {
void SqliteClose::operator()(sqlite3* db) const noexcept {
    sqlite3_close_v2(db);
}
void SqliteFinalize::operator()(sqlite3_stmt* stmt) const noexcept {
    sqlite3_finalize(stmt);
}
}  // namespace detail

namespace {

namespace fs = std::filesystem;
using Connection = std::unique_ptr<sqlite3, detail::SqliteClose>;

// Marks a file as a Fivefold save store ("FF5S"), so a foreign SQLite file is never mistaken
// for one. user_version is the schema version, for migrations later on.
constexpr std::int32_t kApplicationId = 0x46463553;
constexpr int kSchemaVersion = 1;

// WITHOUT ROWID: the key is the only index, so a lookup is a single b-tree search. The CHECK
// keeps the kind and the stored type in step, so reads can trust what they find.
std::string createSchemaSql() {
    return fmt::format(R"sql(
BEGIN;
CREATE TABLE kv(
    key TEXT PRIMARY KEY NOT NULL,
    kind TEXT NOT NULL CHECK(kind IN ('int', 'string')),
    value NOT NULL,
    CHECK((kind = 'int' AND typeof(value) = 'integer'
               AND value BETWEEN -2147483648 AND 2147483647)
          OR (kind = 'string' AND typeof(value) = 'text'))
) WITHOUT ROWID;
PRAGMA application_id = {};
PRAGMA user_version = {};
COMMIT;
)sql",
                       kApplicationId, kSchemaVersion);
}

// "name type notnull pk" per column of kv, as pragma_table_info reports the schema above.
const std::vector<std::string> kExpectedColumns = {"key TEXT 1 1", "kind TEXT 1 0", "value  1 0"};

// Companions SQLite pairs with a database by name. Left beside a fresh store they would be
// replayed into it (a -wal's frames, a hot -journal), so they go aside with the damaged file.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

struct Outcome {
    int rc = SQLITE_OK;
    std::string message;
    bool ok() const { return rc == SQLITE_OK; }
    bool locked() const { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }
    bool damaged() const { return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT; }
};

// Runs sql (one or more statements), collecting the first column of each row as text. Only
// for fixed SQL; keys and values never pass through here.
Outcome run(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
    auto collect = [](void* out, int, char** values, char**) -> int {
        if (out)
            static_cast<std::vector<std::string>*>(out)->emplace_back(values[0] ? values[0] : "");
        return 0;
    };
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, collect, rows, &error);
    Outcome outcome{rc, error ? error : (rc == SQLITE_OK ? "" : sqlite3_errstr(rc))};
    sqlite3_free(error);
    return outcome;
}

[[noreturn]] void throwInUse(const fs::path& path) {
    throw SaveStoreError(
        fmt::format("save store {} is in use by another running instance", path.string()));
}

[[noreturn]] void throwFailed(const fs::path& path, std::string_view action,
                              const Outcome& outcome) {
    throw SaveStoreError(
        fmt::format("save store {}: {} failed: {}", path.string(), action, outcome.message));
}

void createParentDirectories(const fs::path& path) {
    const fs::path parent = path.parent_path();
    if (parent.empty()) return;
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec)
        throw SaveStoreError(fmt::format("save store {}: cannot create its directory {}: {}",
                                         path.string(), parent.string(), ec.message()));
}

// SQLite's own words for a file it may not write are "disk I/O error" or "attempt to write a
// readonly database", at the first write; the player is better told at once and plainly.
void requireWritable(const fs::path& path) {
    const fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (::access(dir.c_str(), W_OK) != 0)
        throw SaveStoreError(fmt::format(
            "save store {}: its directory {} is not writable ({}); the game keeps its progress "
            "there: give it write access or choose another file with --save",
            path.string(), dir.string(), std::strerror(errno)));
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0)
        throw SaveStoreError(fmt::format(
            "save store {} is read-only ({}); the game keeps its progress there: give it write "
            "access or choose another file with --save",
            path.string(), std::strerror(errno)));
}

Connection connect(const fs::path& path) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) {
        std::string message = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        // SQLite's "unable to open database file" alone does not say why.
        if (const int err = raw ? sqlite3_system_errno(raw) : 0)
            message += " (" + std::error_code(err, std::system_category()).message() + ")";
        throwFailed(path, "opening the file", Outcome{rc, message});
    }
    // A held lock must be reported at once, never waited on.
    sqlite3_busy_timeout(db.get(), 0);
    // Until the file is known to be ours, closing must not checkpoint: that would write a
    // damaged file's WAL into it, or truncate the WAL, before either is set aside.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Exclusive locking: the lock taken at open is kept until close, which is what keeps a
    // second instance out. In WAL mode it also keeps the wal-index in memory (no -shm file).
    if (const Outcome o = run(db.get(), "PRAGMA locking_mode = EXCLUSIVE"); !o.ok())
        throwFailed(path, "setting exclusive locking", o);
    return db;
}

enum class Found { Ours, Empty, Damaged };

struct Inspection {
    Found found;
    std::string reason;  // why it is damaged
};

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out.empty() ? "none" : out;
}

// Takes the lock, then decides whether the file is a store of ours, empty, or unusable. Reads
// only, so a file that turns out to be someone else's is set aside as it was (short of SQLite
// rolling back a hot journal, which only makes it consistent).
Inspection inspect(sqlite3* db, const fs::path& path) {
    // The lock comes first, so that a file held elsewhere is reported in use, not judged.
    Outcome o = run(db, "BEGIN EXCLUSIVE; COMMIT;");
    if (o.locked()) throwInUse(path);
    if (o.damaged()) return {Found::Damaged, o.message};
    if (!o.ok()) throwFailed(path, "locking the file", o);

    std::vector<std::string> rows;
    o = run(db, "PRAGMA quick_check", &rows);
    if (o.locked()) throwInUse(path);
    if (o.damaged()) return {Found::Damaged, "integrity check failed: " + o.message};
    if (!o.ok()) throwFailed(path, "checking integrity", o);
    if (rows != std::vector<std::string>{"ok"})
        return {Found::Damaged,
                "integrity check failed: " + (rows.empty() ? "no result" : rows.front())};

    std::vector<std::string> applicationId, userVersion, tables, columns;
    for (auto [sql, out] :
         {std::pair{"PRAGMA application_id", &applicationId},
          std::pair{"PRAGMA user_version", &userVersion},
          std::pair{"SELECT name FROM sqlite_master ORDER BY name", &tables},
          std::pair{"SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || pk"
                    " FROM pragma_table_info('kv') ORDER BY cid",
                    &columns}}) {
        o = run(db, sql, out);
        if (!o.ok()) throwFailed(path, "reading the schema", o);
    }
    const long id = std::strtol(applicationId.at(0).c_str(), nullptr, 10);
    const long version = std::strtol(userVersion.at(0).c_str(), nullptr, 10);

    if (id == 0 && version == 0 && tables.empty()) return {Found::Empty, {}};
    if (id != kApplicationId)
        return {Found::Damaged,
                fmt::format("not a Fivefold save store (application_id {}, tables: {})", id,
                            joined(tables))};
    if (version != kSchemaVersion)
        return {Found::Damaged, fmt::format("save store schema version {}, this build reads {}",
                                            version, kSchemaVersion)};
    if (columns != kExpectedColumns)
        return {Found::Damaged, fmt::format("kv table has columns [{}], expected [{}]",
                                            joined(columns), joined(kExpectedColumns))};
    return {Found::Ours, {}};
}

void moveFile(const fs::path& store, const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec)
        throw SaveStoreError(fmt::format("save store {}: cannot move {} aside to {}: {}",
                                         store.string(), from.string(), to.string(), ec.message()));
}

// Renames the damaged file and its companions to "<path>.damaged-<UTC time>[-N]".
fs::path moveAside(const fs::path& path) {
    const std::string stem =
        fmt::format("{}.damaged-{:%Y%m%dT%H%M%S}", path.string(), fmt::gmtime(std::time(nullptr)));
    fs::path aside = stem;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) aside = fmt::format("{}-{}", stem, n);

    moveFile(path, path, aside);
    for (const char* suffix : kCompanions) {
        const fs::path companion = path.string() + suffix;
        if (fs::exists(companion, ec)) moveFile(path, companion, aside.string() + suffix);
    }
    return aside;
}

void configure(sqlite3* db, const fs::path& path, SyncMode sync, bool fresh) {
    // Ours now: a clean close folds the WAL back into the file and removes it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    std::vector<std::string> mode;
    Outcome o = run(db, "PRAGMA journal_mode = WAL", &mode);
    if (!o.ok()) throwFailed(path, "switching to WAL", o);
    if (mode != std::vector<std::string>{"wal"})
        throwFailed(path, "switching to WAL",
                    Outcome{SQLITE_ERROR, "journal mode stayed " + joined(mode)});

    o = run(db,
            sync == SyncMode::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    if (!o.ok()) throwFailed(path, "setting synchronous", o);

    if (fresh) {
        o = run(db, createSchemaSql().c_str());
        if (!o.ok()) throwFailed(path, "creating the schema", o);
    }
}

// SQLITE_STATIC: every bound buffer outlives the statement's use in the same call. An empty
// string_view may carry a null pointer, which SQLite would take as NULL rather than "".
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_STATIC, SQLITE_UTF8);
}

// Leaves the shared statement ready for its next use, whichever way the call ends.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~ResetOnExit() { sqlite3_reset(stmt_); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* stmt_;
};

}  // namespace

std::unique_ptr<SqliteKvStore> SqliteKvStore::open(const fs::path& path, SyncMode sync) {
    createParentDirectories(path);
    requireWritable(path);
    Connection db = connect(path);
    Inspection inspection = inspect(db.get(), path);
    if (inspection.found == Found::Damaged) {
        db.reset();  // releases the file before it is renamed
        const fs::path aside = moveAside(path);
        spdlog::warn(
            "save store {} is damaged ({}); moved it aside to {} and started an empty store",
            path.string(), inspection.reason, aside.string());
        db = connect(path);
        inspection = inspect(db.get(), path);
        if (inspection.found != Found::Empty)
            throw SaveStoreError(fmt::format(
                "save store {}: a new store in place of the damaged one is unusable too: {}",
                path.string(), inspection.reason));
    }
    configure(db.get(), path, sync, inspection.found == Found::Empty);
    return std::unique_ptr<SqliteKvStore>(new SqliteKvStore(path, std::move(db)));
}

SqliteKvStore::SqliteKvStore(fs::path path, Connection db)
    : path_(std::move(path)), db_(std::move(db)) {
    get_ = prepare("SELECT kind, value FROM kv WHERE key = ?1");
    has_ = prepare("SELECT 1 FROM kv WHERE key = ?1");
    set_ = prepare(
        "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3)"
        " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    remove_ = prepare("DELETE FROM kv WHERE key = ?1");
    keys_ = prepare("SELECT key FROM kv ORDER BY key");
    // IMMEDIATE takes the write lock at the start, so a batch never fails half way for want of it.
    begin_ = prepare("BEGIN IMMEDIATE");
    commit_ = prepare("COMMIT");
    rollback_ = prepare("ROLLBACK");
}

SqliteKvStore::~SqliteKvStore() = default;

const fs::path& SqliteKvStore::path() const {
    return path_;
}

SqliteKvStore::Statement SqliteKvStore::prepare(const char* sql) const {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK)
        throw SaveStoreError(fmt::format("save store {}: preparing \"{}\" failed: {}",
                                         path_.string(), sql, sqlite3_errmsg(db_.get())));
    return stmt;
}

void SqliteKvStore::fail(std::string_view action, std::string_view key) const {
    throw SaveStoreError(fmt::format("save store {}: {} key \"{}\" failed: {}", path_.string(),
                                     action, key, sqlite3_errmsg(db_.get())));
}

namespace {

const char* storedTypeName(int type) {
    switch (type) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real number";
        case SQLITE_TEXT: return "a text";
        case SQLITE_BLOB: return "a blob";
        default: return "null";
    }
}

}  // namespace

std::optional<SaveValue> SqliteKvStore::get(std::string_view key) const {
    sqlite3_stmt* stmt = get_.get();
    ResetOnExit reset(stmt);
    if (bindText(stmt, 1, key) != SQLITE_OK) fail("reading", key);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) fail("reading", key);
    const std::string_view kind(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    // The schema's CHECK keeps kind and value in step, but a file edited with the checks
    // switched off can break it: such a value reads as absent, so callers fall back to their
    // defaults instead of taking the bytes of a blob for a scene's name.
    const int stored = sqlite3_column_type(stmt, 1);
    const bool intValue = kind == "int" && stored == SQLITE_INTEGER;
    if (!intValue && !(kind == "string" && stored == SQLITE_TEXT)) {
        spdlog::warn("save {}: the value under \"{}\" is a {} where the store keeps {}; it reads as absent",
                  path_.string(), key, storedTypeName(stored), kind == "int" ? "an int" : "a string");
        return std::nullopt;
    }
    if (intValue) {
        const sqlite3_int64 n = sqlite3_column_int64(stmt, 1);
        if (n >= INT32_MIN && n <= INT32_MAX) return SaveValue(static_cast<std::int32_t>(n));
        spdlog::warn("save {}: the int under \"{}\" does not fit 32 bits; it reads as absent", path_.string(), key);
        return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    return SaveValue(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1))));
}

std::vector<std::string> SqliteKvStore::keys() const {
    sqlite3_stmt* stmt = keys_.get();
    ResetOnExit reset(stmt);
    std::vector<std::string> out;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        out.emplace_back(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    if (rc != SQLITE_DONE) fail("listing", "*");
    return out;
}

bool SqliteKvStore::has(std::string_view key) const {
    sqlite3_stmt* stmt = has_.get();
    ResetOnExit reset(stmt);
    if (bindText(stmt, 1, key) != SQLITE_OK) fail("looking up", key);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail("looking up", key);
    return rc == SQLITE_ROW;
}

void SqliteKvStore::set(std::string_view key, SaveValue value) {
    sqlite3_stmt* stmt = set_.get();
    ResetOnExit reset(stmt);
    int rc = bindText(stmt, 1, key);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        if (rc == SQLITE_OK) rc = bindText(stmt, 2, "int");
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt, 3, *i);
    } else {
        if (rc == SQLITE_OK) rc = bindText(stmt, 2, "string");
        if (rc == SQLITE_OK) rc = bindText(stmt, 3, std::get<std::string>(value));
    }
    if (rc != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE) fail("writing", key);
}

void SqliteKvStore::remove(std::string_view key) {
    sqlite3_stmt* stmt = remove_.get();
    ResetOnExit reset(stmt);
    if (bindText(stmt, 1, key) != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE)
        fail("removing", key);
}

namespace {

// Runs a statement that takes no parameters and returns no rows.
bool stepOnce(sqlite3_stmt* stmt) {
    ResetOnExit reset(stmt);
    return sqlite3_step(stmt) == SQLITE_DONE;
}

}  // namespace

void SqliteKvStore::apply(const std::vector<SaveWrite>& writes) {
    if (!stepOnce(begin_.get()))
        throw SaveStoreError(fmt::format("save store {}: starting a batch of {} writes failed: {}",
                                         path_.string(), writes.size(), sqlite3_errmsg(db_.get())));
    try {
        for (const SaveWrite& write : writes) {
            if (write.value)
                set(write.key, *write.value);
            else
                remove(write.key);
        }
        if (!stepOnce(commit_.get()))
            throw SaveStoreError(fmt::format("save store {}: committing a batch of {} writes failed: {}",
                                             path_.string(), writes.size(), sqlite3_errmsg(db_.get())));
    } catch (...) {
        // A failed COMMIT may leave the transaction open; without the rollback the next single
        // write would join it and never be committed.
        if (!sqlite3_get_autocommit(db_.get())) stepOnce(rollback_.get());
        throw;
    }
}

fs::path defaultSavePath() {
    // Relative values are ignored, as the XDG base directory rules ask.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data && fs::path(data).is_absolute())
        return fs::path(data) / "fivefold" / "save.db";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "fivefold" / "save.db";
    throw SaveStoreError(
        "cannot locate the save store: neither XDG_DATA_HOME nor HOME is set to a directory");
}

}  // namespace ff
