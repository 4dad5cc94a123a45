// The PostgreSQL store: a small pool of connections, each with every statement prepared once.
// Texts are stored as bytea and sent in binary, because game texts are Windows-1252 bytes that a
// UTF-8 database would refuse as text.
#include "service/postgres_store.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>

namespace varneth::service {
namespace {

// Every statement tolerates running again (IF NOT EXISTS, IF EXISTS, a repeated ALTER), so the
// whole text runs at each start. PQexec runs the several statements as one implicit transaction.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS notes (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, game BYTEA NOT NULL,
  category BYTEA NOT NULL, author BYTEA NOT NULL, code BYTEA NOT NULL, text BYTEA NOT NULL,
  created BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS notes_by_category ON notes (game, category, id);
CREATE TABLE IF NOT EXISTS members (
  game BYTEA NOT NULL, grp BYTEA NOT NULL, nick_key BYTEA NOT NULL, nick BYTEA NOT NULL,
  location BYTEA NOT NULL, tag BYTEA NOT NULL, secret BYTEA NOT NULL, last_seen BIGINT NOT NULL,
  PRIMARY KEY (game, grp, nick_key));
CREATE INDEX IF NOT EXISTS members_by_secret ON members (game, grp, secret);
-- No index holds last_seen: a member's sign of life then rewrites its row in place (a HOT
-- update) instead of adding an entry to every index. The game's groups are found through the
-- primary key, and the hourly sweep of stale members reads the whole table.
DROP INDEX IF EXISTS members_by_game;
DROP INDEX IF EXISTS members_by_time;
-- Room left in each page for those updates.
ALTER TABLE members SET (fillfactor = 70);
CREATE TABLE IF NOT EXISTS group_registers (
  game BYTEA NOT NULL, grp BYTEA NOT NULL, idx BIGINT NOT NULL, value BYTEA NOT NULL,
  PRIMARY KEY (game, grp, idx));
CREATE TABLE IF NOT EXISTS group_objects (
  game BYTEA NOT NULL, grp BYTEA NOT NULL, idx BIGINT NOT NULL, record BYTEA NOT NULL,
  PRIMARY KEY (game, grp, idx));
CREATE TABLE IF NOT EXISTS chat_counters (
  game BYTEA NOT NULL, grp BYTEA NOT NULL, last BIGINT NOT NULL, PRIMARY KEY (game, grp));
CREATE TABLE IF NOT EXISTS chat_messages (
  game BYTEA NOT NULL, grp BYTEA NOT NULL, number BIGINT NOT NULL, nick BYTEA NOT NULL,
  location BYTEA NOT NULL, text BYTEA NOT NULL, created BIGINT NOT NULL,
  PRIMARY KEY (game, grp, number));
)sql";

// Members from before secrets could not prove who they are: the table is made again, empty.
// Members live for minutes, so the players concerned join again as they would after a pause.
constexpr const char* kDropMembersWithoutSecrets = R"sql(
DO $$ BEGIN
  IF to_regclass('members') IS NOT NULL AND NOT EXISTS (
      SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema()
      AND table_name = 'members' AND column_name = 'secret') THEN
    DROP TABLE members;
  END IF;
END $$;
)sql";

// What each group and each note category holds, kept beside the data so that a quota is checked
// without adding up the values; a group's last write or join tells when it went idle. A database
// from before them is counted once.
constexpr const char* kUsageSchema = R"sql(
DO $$ BEGIN
  IF to_regclass('group_usage') IS NULL THEN
    CREATE TABLE group_usage (
      game BYTEA NOT NULL, grp BYTEA NOT NULL, last_active BIGINT NOT NULL,
      registers BIGINT NOT NULL, register_bytes BIGINT NOT NULL, objects BIGINT NOT NULL,
      object_bytes BIGINT NOT NULL, PRIMARY KEY (game, grp));
    CREATE INDEX group_usage_by_time ON group_usage (last_active);
    INSERT INTO group_usage
      SELECT game, grp, extract(epoch FROM now())::int8, sum(r)::int8, sum(rb)::int8,
             sum(o)::int8, sum(ob)::int8 FROM (
        SELECT game, grp, count(*) AS r, sum(length(value)) AS rb, 0 AS o, 0 AS ob
          FROM group_registers GROUP BY game, grp
        UNION ALL SELECT game, grp, 0, 0, count(*), sum(length(record))
          FROM group_objects GROUP BY game, grp
        UNION ALL SELECT game, grp, 0, 0, 0, 0 FROM chat_counters) AS u
      GROUP BY game, grp;
  END IF;
  IF to_regclass('note_categories') IS NULL THEN
    CREATE TABLE note_categories (
      game BYTEA NOT NULL, category BYTEA NOT NULL, notes BIGINT NOT NULL, bytes BIGINT NOT NULL,
      PRIMARY KEY (game, category));
    INSERT INTO note_categories
      SELECT game, category, count(*), sum(length(text))::int8 FROM notes GROUP BY game, category;
  END IF;
END $$;
)sql";

// Every statement, by name. Parameters are cast so that binary values have a known type.
const std::pair<const char*, const char*> kStatements[] = {
    {"insert_note",
     "INSERT INTO notes (game, category, author, code, text, created) "
     "VALUES ($1::bytea, $2::bytea, $3::bytea, $4::bytea, $5::bytea, $6::int8)"},
    {"count_notes",
     "SELECT count(*)::int8 FROM notes WHERE game = $1::bytea AND category = $2::bytea"},
    {"load_note",
     "SELECT text FROM notes WHERE game = $1::bytea AND category = $2::bytea ORDER BY id "
     "LIMIT 1 OFFSET $3::int8"},
    // The category's row is locked until the transaction ends, so that two notes saved at once
    // are both counted against the quota.
    {"lock_category",
     "INSERT INTO note_categories (game, category, notes, bytes) "
     "VALUES ($1::bytea, $2::bytea, 0, 0) ON CONFLICT (game, category) DO UPDATE SET "
     "notes = note_categories.notes RETURNING notes, bytes"},
    {"count_note",
     "UPDATE note_categories SET notes = notes + 1, bytes = bytes + $3::int8 "
     "WHERE game = $1::bytea AND category = $2::bytea"},
    // The same for a group: joins and writes of one group take turns, so that neither the member
    // cap nor the quota is passed by requests that arrive together.
    {"lock_group",
     "INSERT INTO group_usage (game, grp, last_active, registers, register_bytes, objects, "
     "object_bytes) VALUES ($1::bytea, $2::bytea, $3::int8, 0, 0, 0, 0) "
     "ON CONFLICT (game, grp) DO UPDATE SET last_active = excluded.last_active "
     "RETURNING registers, register_bytes, objects, object_bytes"},
    {"save_usage",
     "UPDATE group_usage SET registers = $3::int8, register_bytes = $4::int8, "
     "objects = $5::int8, object_bytes = $6::int8 WHERE game = $1::bytea AND grp = $2::bytea"},
    {"drop_stale",
     "DELETE FROM members WHERE game = $1::bytea AND grp = $2::bytea AND last_seen < $3::int8"},
    {"count_members",
     "SELECT count(*)::int8, count(*) FILTER (WHERE nick_key = $3::bytea)::int8 FROM members "
     "WHERE game = $1::bytea AND grp = $2::bytea"},
    {"join",
     "INSERT INTO members (game, grp, nick_key, nick, location, tag, secret, last_seen) "
     "VALUES ($1::bytea, $2::bytea, $3::bytea, $4::bytea, $5::bytea, $6::bytea, $7::bytea, "
     "$8::int8)"},
    {"leave",
     "UPDATE members SET last_seen = $4::int8 WHERE game = $1::bytea AND grp = $2::bytea "
     "AND nick_key = $3::bytea"},
    {"touch",
     "UPDATE members SET last_seen = $7::int8, "
     "location = CASE WHEN $8::int8 <> 0 THEN $4::bytea ELSE location END, "
     "tag = CASE WHEN $6::int8 <> 0 THEN $5::bytea ELSE tag END "
     "WHERE game = $1::bytea AND grp = $2::bytea AND nick_key = $3::bytea"},
    {"member_by_secret",
     "SELECT nick, location, tag, last_seen FROM members WHERE game = $1::bytea "
     "AND grp = $2::bytea AND secret = $3::bytea AND last_seen >= $4::int8"},
    {"registers_in",
     "SELECT count(*)::int8, coalesce(sum(length(value)), 0)::int8 FROM group_registers "
     "WHERE game = $1::bytea AND grp = $2::bytea AND idx BETWEEN $3::int8 AND $4::int8"},
    // The values only when they fit, with their size in all.
    {"read_registers_within",
     "WITH r AS (SELECT idx, value FROM group_registers WHERE game = $1::bytea "
     "AND grp = $2::bytea AND idx BETWEEN $3::int8 AND $4::int8), "
     "t AS (SELECT coalesce(sum(length(value)), 0)::int8 AS total FROM r) "
     "SELECT t.total, r.idx, r.value FROM t LEFT JOIN r ON t.total <= $5::int8"},
    {"object_size",
     "SELECT length(record)::int8 FROM group_objects WHERE game = $1::bytea AND grp = $2::bytea "
     "AND idx = $3::int8"},
    {"drop_all_stale", "DELETE FROM members WHERE last_seen < $1::int8"},
    {"idle_groups",
     "SELECT game, grp FROM group_usage g WHERE last_active < $1::int8 AND NOT EXISTS "
     "(SELECT 1 FROM members m WHERE m.game = g.game AND m.grp = g.grp) LIMIT 1000"},
    // The group's row goes first, and only while it is still idle: a write that came meanwhile
    // keeps the group.
    {"drop_usage",
     "DELETE FROM group_usage WHERE game = $1::bytea AND grp = $2::bytea "
     "AND last_active < $3::int8"},
    {"drop_registers", "DELETE FROM group_registers WHERE game = $1::bytea AND grp = $2::bytea"},
    {"drop_objects", "DELETE FROM group_objects WHERE game = $1::bytea AND grp = $2::bytea"},
    {"drop_messages", "DELETE FROM chat_messages WHERE game = $1::bytea AND grp = $2::bytea"},
    {"drop_counter", "DELETE FROM chat_counters WHERE game = $1::bytea AND grp = $2::bytea"},
    {"members",
     "SELECT nick, location, tag, last_seen FROM members "
     "WHERE game = $1::bytea AND grp = $2::bytea AND last_seen >= $3::int8 ORDER BY nick"},
    {"groups",
     "SELECT DISTINCT grp FROM members WHERE game = $1::bytea AND last_seen >= $2::int8 "
     "ORDER BY grp LIMIT $3::int8"},
    {"write_register",
     "INSERT INTO group_registers (game, grp, idx, value) "
     "VALUES ($1::bytea, $2::bytea, $3::int8, $4::bytea) "
     "ON CONFLICT (game, grp, idx) DO UPDATE SET value = excluded.value"},
    {"read_object",
     "SELECT record FROM group_objects WHERE game = $1::bytea AND grp = $2::bytea "
     "AND idx = $3::int8"},
    {"write_object",
     "INSERT INTO group_objects (game, grp, idx, record) "
     "VALUES ($1::bytea, $2::bytea, $3::int8, $4::bytea) "
     "ON CONFLICT (game, grp, idx) DO UPDATE SET record = excluded.record"},
    // The counter row is locked until the transaction ends, so two processes never hand out
    // the same number.
    {"next_message",
     "INSERT INTO chat_counters (game, grp, last) VALUES ($1::bytea, $2::bytea, 1) "
     "ON CONFLICT (game, grp) DO UPDATE SET last = chat_counters.last + 1 RETURNING last"},
    {"insert_message",
     "INSERT INTO chat_messages (game, grp, number, nick, location, text, created) "
     "VALUES ($1::bytea, $2::bytea, $3::int8, $4::bytea, $5::bytea, $6::bytea, $7::int8)"},
    {"trim_messages",
     "DELETE FROM chat_messages WHERE game = $1::bytea AND grp = $2::bytea "
     "AND number <= $3::int8"},
    {"messages_after",
     "SELECT number, nick, location, text, created FROM chat_messages "
     "WHERE game = $1::bytea AND grp = $2::bytea AND number > $3::int8 "
     "ORDER BY number DESC LIMIT $4::int8"},
};

// A parameter in binary: bytes as they are, numbers as 8 bytes in network order.
class Param {
 public:
  // Text goes as its raw bytes. Binary parameters need no escaping and no valid encoding.
  Param(std::string_view text) : bytes_(text) {}
  Param(const std::string& text) : bytes_(text) {}
  // Big-endian, as PostgreSQL's binary int8 expects: 258 becomes 00 00 00 00 00 00 01 02. Negative
  // numbers keep their two's-complement bits through the unsigned cast.
  Param(std::int64_t number) {
    auto value = static_cast<std::uint64_t>(number);
    for (int i = 7; i >= 0; --i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A result that clears itself.
class Result {
 public:
  // Owns the result and clears it exactly once; copying is deleted so two owners never call
  // PQclear on it.
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int Rows() const { return PQntuples(result_); }
  // PQcmdTuples gives the row count of an INSERT, UPDATE or DELETE as text, and an empty string
  // for commands without one, which counts as 0.
  std::int64_t Affected() const {
    const char* count = PQcmdTuples(result_);
    return count && *count ? std::stoll(count) : 0;
  }
  bool IsNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
  }
  // Results come in binary, so an int8 is 8 big-endian bytes. A NULL has length 0, so NULL or any
  // other length throws instead of being read.
  std::int64_t Int(int row, int column) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column));
    if (PQgetlength(result_, row, column) != 8) throw StoreError("postgres: bad number");
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
    return static_cast<std::int64_t>(value);
  }

 private:
  PGresult* result_;
};

class Connection {
 public:
  // PQconnectdb gives null only when memory runs out; PQstatus then reports a bad connection,
  // which the null check below tells apart.
  explicit Connection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      throw StoreError("cannot connect to PostgreSQL: " + why);
    }
    // A throwing constructor runs no destructor, so the connection is finished here before the
    // error goes on.
    try {
      Exec("SET client_min_messages = warning");
    } catch (...) {
      PQfinish(conn_);
      throw;
    }
  }
  ~Connection() { PQfinish(conn_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Only the status matters: Check throws on failure, and the Result clears the reply at once.
  void Exec(const char* sql) { Result result(Check(PQexec(conn_, sql), sql)); }
  // Prepared statements live in the server session. Each connection, and each reset one, needs
  // them all again.
  void PrepareAll() {
    for (const auto& [name, sql] : kStatements)
      Result result(Check(PQprepare(conn_, name, sql, 0, nullptr), name));
  }

  // Runs a prepared statement with binary parameters and binary results.
  Result Run(const char* name, std::initializer_list<Param> params) {
    // The pointers refer to the Params' own strings, which the initializer_list keeps alive until
    // the call returns. Format 1 sends each value in binary, and the final 1 asks for binary
    // results.
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const Param& p : params) {
      values.push_back(p.Bytes().data());
      lengths.push_back(static_cast<int>(p.Bytes().size()));
      formats.push_back(1);
    }
    return Result(Check(PQexecPrepared(conn_, name, static_cast<int>(values.size()), values.data(),
                                       lengths.data(), formats.data(), 1),
                        name));
  }

  // A connection that broke (the server restarted) is reset before its next use.
  void ResetIfBroken() {
    // A reset opens a new session, so its prepared statements are gone and PrepareAll runs again
    // below.
    if (PQstatus(conn_) == CONNECTION_OK) return;
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
      throw StoreError(std::string("PostgreSQL connection lost: ") + PQerrorMessage(conn_));
    PrepareAll();
  }

 private:
  // PQresultStatus of a null result reports a fatal error. Its message then comes from the
  // connection, since there is no result to ask.
  PGresult* Check(PGresult* result, const char* what) {
    const auto status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    std::string why = result ? PQresultErrorMessage(result) : PQerrorMessage(conn_);
    PQclear(result);
    throw StoreError(std::string("postgres (") + what + "): " + why);
  }

  PGconn* conn_;
};

class PostgresStore final : public Store {
 private:
  // Lends a connection from the pool for the length of `work`.
  template <typename Work>
  auto Use(Work&& work) {
    // Waits until some connection is idle, so at most as many statements run at once as the pool
    // holds.
    std::unique_ptr<Connection> connection;
    {
      std::unique_lock lock(mutex_);
      available_.wait(lock, [&] { return !idle_.empty(); });
      connection = std::move(idle_.back());
      idle_.pop_back();
    }
    // The guard's destructor returns the connection even when ResetIfBroken or work throws. A
    // connection that stays broken goes back to the pool and is reset on its next use.
    struct GiveBack {
      PostgresStore& store;
      std::unique_ptr<Connection>& connection;
      ~GiveBack() {
        std::lock_guard lock(store.mutex_);
        store.idle_.push_back(std::move(connection));
        store.available_.notify_one();
      }
    } giveBack{*this, connection};
    connection->ResetIfBroken();
    return work(*connection);
  }

  template <typename Work>
  auto InTransaction(Work&& work) {
    return Use([&](Connection& c) {
      c.Exec("BEGIN");
      try {
        // A void work has no value to hold across COMMIT, hence the two branches.
        if constexpr (std::is_void_v<decltype(work(c))>) {
          work(c);
          c.Exec("COMMIT");
        } else {
          auto result = work(c);
          c.Exec("COMMIT");
          return result;
        }
      } catch (...) {
        try {
          c.Exec("ROLLBACK");
        } catch (const StoreError&) {
        }
        throw;
      }
    });
  }

  std::mutex mutex_;
  std::condition_variable available_;
  // Connections not lent out; Use takes from the back and GiveBack pushes there, with available_
  // waking one waiter.
  std::vector<std::unique_ptr<Connection>> idle_;

 public:
  // Opens at least one connection, even for 0 or a negative count. Any connect failure throws, and
  // the connections opened so far are freed with idle_.
  PostgresStore(const std::string& url, int connections) {
    for (int i = 0; i < std::max(1, connections); ++i)
      idle_.push_back(std::make_unique<Connection>(url));
    Connection& first = *idle_.front();
    // Two processes starting together would race to create the same tables.
    first.Exec("SELECT pg_advisory_lock(7362019)");
    try {
      // Runs before kSchema, so that when it drops members, CREATE TABLE IF NOT EXISTS makes the
      // table anew with its secret column.
      first.Exec(kDropMembersWithoutSecrets);
      first.Exec(kSchema);
      first.Exec(kUsageSchema);
    } catch (...) {
      first.Exec("SELECT pg_advisory_unlock(7362019)");
      throw;
    }
    first.Exec("SELECT pg_advisory_unlock(7362019)");
    // Preparing follows the schema because PostgreSQL checks at PREPARE time that the tables and
    // columns exist.
    for (auto& connection : idle_) connection->PrepareAll();
  }

  bool SaveNote(const Note& note, const NoteQuota& quota) override {
    return InTransaction([&](Connection& c) {
      Result usage = c.Run("lock_category", {note.game, note.category});
      const auto size = static_cast<std::int64_t>(note.text.size());
      // The upsert returns exactly one row. With 9 notes and quota.notes 10 the note is saved (10
      // is not above 10); with 10 it is refused.
      if (usage.Int(0, 0) + 1 > quota.notes || usage.Int(0, 1) + size > quota.bytes) return false;
      c.Run("insert_note",
            {note.game, note.category, note.author, note.code, note.text, note.time});
      c.Run("count_note", {note.game, note.category, size});
      return true;
    });
  }
  std::int64_t CountNotes(std::string_view game, std::string_view category) override {
    return Use([&](Connection& c) {
      Result r = c.Run("count_notes", {game, category});
      return r.Rows() ? r.Int(0, 0) : 0;
    });
  }
  std::optional<std::string> LoadNote(std::string_view game, std::string_view category,
                                      std::int64_t index) override {
    return Use([&](Connection& c) -> std::optional<std::string> {
      Result r = c.Run("load_note", {game, category, index});
      if (r.Rows() == 0) return std::nullopt;
      return r.Text(0, 0);
    });
  }

  JoinResult Join(const MemberKey& key, std::string_view nick, std::string_view location,
                  std::string_view tag, std::string_view secretHash, std::int64_t now,
                  std::int64_t staleBefore, std::int64_t maxMembers) override {
    return InTransaction([&](Connection& c) {
      c.Run("lock_group", {key.game, key.group, now});
      // Stale members are removed first, so that they neither fill the group nor hold their
      // nickname. key.nick is the nickname key compared with nick_key.
      c.Run("drop_stale", {key.game, key.group, staleBefore});
      Result count = c.Run("count_members", {key.game, key.group, key.nick});
      // The nickname is checked before the cap, so a taken nickname in a full group reports
      // kNickTaken.
      if (count.Int(0, 1) > 0) return JoinResult::kNickTaken;
      if (count.Int(0, 0) >= maxMembers) return JoinResult::kGroupFull;
      c.Run("join", {key.game, key.group, key.nick, nick, location, tag, secretHash, now});
      return JoinResult::kJoined;
    });
  }
  // The row is not deleted. It drops out of the staleBefore-filtered queries once last_seen is
  // older than their limit, and drop_stale or drop_all_stale removes it later.
  void Leave(const MemberKey& key, std::int64_t goneAt) override {
    Use([&](Connection& c) { c.Run("leave", {key.game, key.group, key.nick, goneAt}); });
  }
  std::optional<Member> MemberBySecret(std::string_view game, std::string_view group,
                                       std::string_view secretHash,
                                       std::int64_t staleBefore) override {
    return Use([&](Connection& c) -> std::optional<Member> {
      Result r = c.Run("member_by_secret", {game, group, secretHash, staleBefore});
      if (r.Rows() == 0) return std::nullopt;
      return Member{r.Text(0, 0), r.Text(0, 1), r.Text(0, 2), r.Int(0, 3)};
    });
  }
  // Each optional becomes a value plus a 0/1 flag, so one prepared statement updates either column
  // or neither. An UPDATE that matches no row changes nothing and raises no error.
  void Touch(const MemberKey& key, std::optional<std::string_view> location,
             std::optional<std::string_view> tag, std::int64_t now) override {
    Use([&](Connection& c) {
      c.Run("touch", {key.game, key.group, key.nick, location.value_or(""), tag.value_or(""),
                      std::int64_t{tag.has_value()}, now, std::int64_t{location.has_value()}});
    });
  }
  std::vector<Member> Members(std::string_view game, std::string_view group,
                              std::int64_t staleBefore) override {
    return Use([&](Connection& c) {
      Result r = c.Run("members", {game, group, staleBefore});
      std::vector<Member> members;
      for (int i = 0; i < r.Rows(); ++i)
        members.push_back({r.Text(i, 0), r.Text(i, 1), r.Text(i, 2), r.Int(i, 3)});
      return members;
    });
  }
  std::vector<std::string> Groups(std::string_view game, std::int64_t staleBefore,
                                  std::int64_t limit) override {
    return Use([&](Connection& c) {
      Result r = c.Run("groups", {game, staleBefore, limit});
      std::vector<std::string> groups;
      for (int i = 0; i < r.Rows(); ++i) groups.push_back(r.Text(i, 0));
      return groups;
    });
  }

  std::optional<std::vector<std::string>> ReadRegisters(std::string_view game,
                                                        std::string_view group, std::int64_t first,
                                                        std::int64_t count,
                                                        std::int64_t maxBytes) override {
    return Use([&](Connection& c) -> std::optional<std::vector<std::string>> {
      // Both bounds are inclusive: first 100 and count 4 cover indexes 100 to 103.
      Result r = c.Run("read_registers_within", {game, group, first, first + count - 1, maxBytes});
      // Past maxBytes the LEFT JOIN yields the single total row with NULL columns, so nothing is
      // copied. When the range holds no register, the one row has total 0.
      if (r.Rows() == 0 || r.Int(0, 0) > maxBytes) return std::nullopt;
      std::vector<std::string> values(static_cast<std::size_t>(count));
      for (int i = 0; i < r.Rows(); ++i) {
        if (r.IsNull(i, 1)) continue;  // no register in the range
        // Indexes without a register stay empty strings: rows for 101 and 103 with first 100 fill
        // values[1] and values[3].
        values[static_cast<std::size_t>(r.Int(i, 1) - first)] = r.Text(i, 2);
      }
      return values;
    });
  }
  bool WriteRegisters(std::string_view game, std::string_view group, std::int64_t first,
                      const std::vector<std::string>& values, std::int64_t now,
                      const GroupQuota& quota) override {
    return InTransaction([&](Connection& c) {
      Result usage = c.Run("lock_group", {game, group, now});
      const std::int64_t last = first + static_cast<std::int64_t>(values.size()) - 1;
      Result old = c.Run("registers_in", {game, group, first, last});
      // The registers already in the range are replaced, not added. Usage 10 registers/100 bytes,
      // two old ones of 20 bytes in the range, and three new values of 30 bytes give 11 registers
      // and 110 bytes.
      std::int64_t registers = usage.Int(0, 0) - old.Int(0, 0);
      std::int64_t bytes = usage.Int(0, 1) - old.Int(0, 1);
      for (const std::string& value : values) {
        ++registers;
        bytes += static_cast<std::int64_t>(value.size());
      }
      // A refusal still commits, so lock_group's new last_active stays.
      if (registers > quota.registers || bytes > quota.registerBytes) return false;
      for (std::size_t i = 0; i < values.size(); ++i)
        c.Run("write_register", {game, group, first + static_cast<std::int64_t>(i), values[i]});
      // The object columns go back as lock_group returned them.
      c.Run("save_usage", {game, group, registers, bytes, usage.Int(0, 2), usage.Int(0, 3)});
      return true;
    });
  }

  std::optional<std::string> ReadObject(std::string_view game, std::string_view group,
                                        std::int64_t index) override {
    return Use([&](Connection& c) -> std::optional<std::string> {
      Result r = c.Run("read_object", {game, group, index});
      if (r.Rows() == 0) return std::nullopt;
      return r.Text(0, 0);
    });
  }
  bool WriteObject(std::string_view game, std::string_view group, std::int64_t index,
                   std::string_view record, std::int64_t now, const GroupQuota& quota) override {
    return InTransaction([&](Connection& c) {
      Result usage = c.Run("lock_group", {game, group, now});
      // Replacing an existing object counts its size difference only. Usage 5 objects/200 bytes,
      // an old record of 30 bytes and a new one of 50 give 5 objects and 220 bytes.
      std::int64_t objects = usage.Int(0, 2) + 1;
      std::int64_t bytes = usage.Int(0, 3) + static_cast<std::int64_t>(record.size());
      Result old = c.Run("object_size", {game, group, index});
      if (old.Rows() > 0) {
        objects -= 1;
        bytes -= old.Int(0, 0);
      }
      if (objects > quota.objects || bytes > quota.objectBytes) return false;
      c.Run("write_object", {game, group, index, record});
      c.Run("save_usage", {game, group, usage.Int(0, 0), usage.Int(0, 1), objects, bytes});
      return true;
    });
  }

  std::int64_t PostMessage(std::string_view game, std::string_view group,
                           const ChatMessage& message, std::int64_t keep) override {
    return InTransaction([&](Connection& c) {
      // Taking the group's lock first puts chat posts in turn with joins and writes of the group,
      // and marks it active at the message's time.
      c.Run("lock_group", {game, group, message.time});
      Result next = c.Run("next_message", {game, group});
      // The upsert always returns one row; any other count ends the transaction with a rollback.
      if (next.Rows() != 1) throw StoreError("postgres: no message number");
      const std::int64_t number = next.Int(0, 0);
      c.Run("insert_message",
            {game, group, number, message.nick, message.location, message.text, message.time});
      // Keeps the newest `keep` numbers: number 120 with keep 100 deletes 1 to 20 and leaves 21 to
      // 120.
      c.Run("trim_messages", {game, group, number - keep});
      return number;
    });
  }
  std::vector<ChatMessage> MessagesAfter(std::string_view game, std::string_view group,
                                         std::int64_t after, std::int64_t limit) override {
    return Use([&](Connection& c) {
      Result r = c.Run("messages_after", {game, group, after, limit});
      std::vector<ChatMessage> messages;
      // The query returns the newest `limit` messages after `after`, newest first. After 10 with
      // limit 3 and messages up to 20, it gives 20, 19 and 18, and this loop restores the order
      // 18, 19, 20.
      for (int i = r.Rows() - 1; i >= 0; --i)
        messages.push_back({r.Int(i, 0), r.Text(i, 1), r.Text(i, 2), r.Text(i, 3), r.Int(i, 4)});
      return messages;
    });
  }

  void ExpireIdleGroups(std::int64_t idleBefore, std::int64_t staleBefore) override {
    const auto idle = Use([&](Connection& c) {
      // Stale members go first, so that groups they alone held count as memberless for
      // idle_groups. At most 1000 groups are handled per call.
      c.Run("drop_all_stale", {staleBefore});
      Result r = c.Run("idle_groups", {idleBefore});
      std::vector<std::pair<std::string, std::string>> groups;
      for (int i = 0; i < r.Rows(); ++i) groups.emplace_back(r.Text(i, 0), r.Text(i, 1));
      return groups;
    });
    // Each group is dropped in its own transaction on a newly lent connection. A failure stops the
    // loop, and the groups dropped before it stay dropped.
    for (const auto& idleGroup : idle) {
      // Named references: clang 14 cannot capture a structured binding in a lambda.
      const std::string& game = idleGroup.first;
      const std::string& group = idleGroup.second;
      InTransaction([&](Connection& c) {
        // No row deleted means the group was written or joined since, or another process already
        // dropped it. Its data is then left alone.
        if (c.Run("drop_usage", {game, group, idleBefore}).Affected() == 0) return;
        for (const char* drop : {"drop_registers", "drop_objects", "drop_messages", "drop_counter"})
          c.Run(drop, {game, group});
      });
    }
  }
};

}  // namespace

// Throws StoreError when a connection, the schema or a statement fails.
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections) {
  return std::make_unique<PostgresStore>(url, connections);
}

}  // namespace varneth::service
