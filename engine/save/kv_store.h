// The persistent key-value save store: small named ints and strings that outlive the process,
// kept in one SQLite file per player. Game code talks to KvStore; SqliteKvStore is the real one.
//
// Not thread-safe: open and use a store from the main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ff {

using SaveValue = std::variant<std::int32_t, std::string>;

// One change of a batch: the value to store under key, or the key's removal when there is none.
struct SaveWrite {
    std::string key;
    std::optional<SaveValue> value;
};

struct SaveStoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Normal: WAL with synchronous=NORMAL; a write survives the process being killed.
// Full: WAL with synchronous=FULL; a write also survives power loss, at the cost of an fsync.
enum class SyncMode { Normal, Full };

// Kept small so tests and later services can substitute their own store.
class KvStore {
public:
    virtual ~KvStore() = default;
    virtual std::optional<SaveValue> get(std::string_view key) const = 0;
    // Replaces whatever was stored under key, whatever its type.
    virtual void set(std::string_view key, SaveValue value) = 0;
    virtual bool has(std::string_view key) const = 0;
    // Removing an absent key is not an error.
    virtual void remove(std::string_view key) = 0;
    // Every change in order, all or none: for values that must never be seen apart, such as a
    // payment and the record of what is still owed.
    virtual void apply(const std::vector<SaveWrite>& writes) = 0;
    // Every stored key, in byte order: for tools that show the whole save.
    virtual std::vector<std::string> keys() const = 0;

    // fallback when the key is absent or holds a string.
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;
    // fallback when the key is absent or holds an int.
    std::string getString(std::string_view key, std::string fallback = "") const;
    void setInt(std::string_view key, std::int32_t v);
    void setString(std::string_view key, std::string v);
};

namespace detail {
struct SqliteClose {
    void operator()(sqlite3* db) const noexcept;
};
struct SqliteFinalize {
    void operator()(sqlite3_stmt* stmt) const noexcept;
};
}  // namespace detail

// Every write, and every batch, is its own transaction, durable (per SyncMode) once the call
// returns; a batch that fails part way leaves the store as it was before it. The file
// stays locked for as long as the store is open, so a second running instance cannot share it.
class SqliteKvStore final : public KvStore {
public:
    // Opens or creates the store at path, creating parent directories.
    // A damaged file, or a SQLite file that is not a save store, is renamed aside to
    // "<path>.damaged-<UTC yyyymmddThhmmss>[-N]" (with its -wal/-shm/-journal companions),
    // logged as a warning, and replaced by an empty store.
    // Throws SaveStoreError when another instance holds the file ("... is in use by another
    // running instance") and on any other failure, naming the path.
    static std::unique_ptr<SqliteKvStore> open(const std::filesystem::path& path,
                                               SyncMode sync = SyncMode::Normal);
    ~SqliteKvStore() override;
    SqliteKvStore(const SqliteKvStore&) = delete;
    SqliteKvStore& operator=(const SqliteKvStore&) = delete;

    const std::filesystem::path& path() const;

    std::optional<SaveValue> get(std::string_view key) const override;
    void set(std::string_view key, SaveValue value) override;
    bool has(std::string_view key) const override;
    void remove(std::string_view key) override;
    void apply(const std::vector<SaveWrite>& writes) override;
    std::vector<std::string> keys() const override;

private:
    using Connection = std::unique_ptr<sqlite3, detail::SqliteClose>;
    using Statement = std::unique_ptr<sqlite3_stmt, detail::SqliteFinalize>;

    SqliteKvStore(std::filesystem::path path, Connection db);
    Statement prepare(const char* sql) const;
    [[noreturn]] void fail(std::string_view action, std::string_view key) const;

    std::filesystem::path path_;
    // Declared before the statements so that they are finalized before the connection closes.
    Connection db_;
    Statement get_;
    Statement has_;
    Statement set_;
    Statement remove_;
    Statement keys_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
};

// $XDG_DATA_HOME/fivefold/save.db when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/fivefold/save.db. Throws SaveStoreError when neither is usable.
std::filesystem::path defaultSavePath();

}  // namespace ff
