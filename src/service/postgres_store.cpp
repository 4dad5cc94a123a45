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

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS notes (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, game BYTEA NOT NULL,
  category BYTEA NOT NULL, author BYTEA NOT NULL, code BYTEA NOT NULL, text BYTEA NOT NULL,
  created BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS notes_by_category ON notes (game, category, id);
CREATE TABLE IF NOT EXISTS members (
  game BYTEA NOT NULL, grp BYTEA NOT NULL, nick BYTEA NOT NULL, location BYTEA NOT NULL,
  tag BYTEA NOT NULL, last_seen BIGINT NOT NULL, PRIMARY KEY (game, grp, nick));
CREATE INDEX IF NOT EXISTS members_by_game ON members (game, last_seen);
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
    {"join",
     "INSERT INTO members (game, grp, nick, location, tag, last_seen) "
     "VALUES ($1::bytea, $2::bytea, $3::bytea, $4::bytea, $5::bytea, $6::int8) "
     "ON CONFLICT (game, grp, nick) DO UPDATE SET location = excluded.location, "
     "tag = excluded.tag, last_seen = excluded.last_seen WHERE members.last_seen < $7::int8"},
    {"leave",
     "DELETE FROM members WHERE game = $1::bytea AND grp = $2::bytea AND nick = $3::bytea"},
    {"touch",
     "INSERT INTO members (game, grp, nick, location, tag, last_seen) "
     "VALUES ($1::bytea, $2::bytea, $3::bytea, $4::bytea, $5::bytea, $7::int8) "
     "ON CONFLICT (game, grp, nick) DO UPDATE SET location = excluded.location, "
     "last_seen = excluded.last_seen, "
     "tag = CASE WHEN $6::int8 <> 0 THEN excluded.tag ELSE members.tag END"},
    {"members",
     "SELECT nick, location, tag, last_seen FROM members "
     "WHERE game = $1::bytea AND grp = $2::bytea AND last_seen >= $3::int8 ORDER BY nick"},
    {"groups",
     "SELECT DISTINCT grp FROM members WHERE game = $1::bytea AND last_seen >= $2::int8 "
     "ORDER BY grp"},
    {"read_registers",
     "SELECT idx, value FROM group_registers WHERE game = $1::bytea AND grp = $2::bytea "
     "AND idx BETWEEN $3::int8 AND $4::int8"},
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
  Param(std::string_view text) : bytes_(text) {}
  Param(const std::string& text) : bytes_(text) {}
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
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  int Rows() const { return PQntuples(result_); }
  std::int64_t Affected() const {
    const char* count = PQcmdTuples(result_);
    return count && *count ? std::stoll(count) : 0;
  }
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
  }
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
  explicit Connection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) {
      std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      throw StoreError("cannot connect to PostgreSQL: " + why);
    }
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

  void Exec(const char* sql) { Result result(Check(PQexec(conn_, sql), sql)); }
  void PrepareAll() {
    for (const auto& [name, sql] : kStatements)
      Result result(Check(PQprepare(conn_, name, sql, 0, nullptr), name));
  }

  // Runs a prepared statement with binary parameters and binary results.
  Result Run(const char* name, std::initializer_list<Param> params) {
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
    if (PQstatus(conn_) == CONNECTION_OK) return;
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
      throw StoreError(std::string("PostgreSQL connection lost: ") + PQerrorMessage(conn_));
    PrepareAll();
  }

 private:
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
    std::unique_ptr<Connection> connection;
    {
      std::unique_lock lock(mutex_);
      available_.wait(lock, [&] { return !idle_.empty(); });
      connection = std::move(idle_.back());
      idle_.pop_back();
    }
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
  std::vector<std::unique_ptr<Connection>> idle_;

 public:
  PostgresStore(const std::string& url, int connections) {
    for (int i = 0; i < std::max(1, connections); ++i)
      idle_.push_back(std::make_unique<Connection>(url));
    Connection& first = *idle_.front();
    // Two processes starting together would race to create the same tables.
    first.Exec("SELECT pg_advisory_lock(7362019)");
    try {
      first.Exec(kSchema);
    } catch (...) {
      first.Exec("SELECT pg_advisory_unlock(7362019)");
      throw;
    }
    first.Exec("SELECT pg_advisory_unlock(7362019)");
    for (auto& connection : idle_) connection->PrepareAll();
  }

  void SaveNote(const Note& note) override {
    Use([&](Connection& c) {
      c.Run("insert_note",
            {note.game, note.category, note.author, note.code, note.text, note.time});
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

  bool Join(const MemberKey& key, std::string_view location, std::string_view tag, std::int64_t now,
            std::int64_t staleBefore) override {
    return Use([&](Connection& c) {
      return c.Run("join", {key.game, key.group, key.nick, location, tag, now, staleBefore})
                 .Affected() > 0;
    });
  }
  void Leave(const MemberKey& key) override {
    Use([&](Connection& c) { c.Run("leave", {key.game, key.group, key.nick}); });
  }
  void Touch(const MemberKey& key, std::string_view location, std::optional<std::string_view> tag,
             std::int64_t now) override {
    Use([&](Connection& c) {
      c.Run("touch", {key.game, key.group, key.nick, location, tag.value_or(""),
                      std::int64_t{tag.has_value()}, now});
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
  std::vector<std::string> Groups(std::string_view game, std::int64_t staleBefore) override {
    return Use([&](Connection& c) {
      Result r = c.Run("groups", {game, staleBefore});
      std::vector<std::string> groups;
      for (int i = 0; i < r.Rows(); ++i) groups.push_back(r.Text(i, 0));
      return groups;
    });
  }

  std::vector<std::string> ReadRegisters(std::string_view game, std::string_view group,
                                         std::int64_t first, std::int64_t count) override {
    return Use([&](Connection& c) {
      std::vector<std::string> values(static_cast<std::size_t>(count));
      Result r = c.Run("read_registers", {game, group, first, first + count - 1});
      for (int i = 0; i < r.Rows(); ++i)
        values[static_cast<std::size_t>(r.Int(i, 0) - first)] = r.Text(i, 1);
      return values;
    });
  }
  void WriteRegisters(std::string_view game, std::string_view group, std::int64_t first,
                      const std::vector<std::string>& values) override {
    InTransaction([&](Connection& c) {
      for (std::size_t i = 0; i < values.size(); ++i)
        c.Run("write_register", {game, group, first + static_cast<std::int64_t>(i), values[i]});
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
  void WriteObject(std::string_view game, std::string_view group, std::int64_t index,
                   std::string_view record) override {
    Use([&](Connection& c) { c.Run("write_object", {game, group, index, record}); });
  }

  std::int64_t PostMessage(std::string_view game, std::string_view group,
                           const ChatMessage& message, std::int64_t keep) override {
    return InTransaction([&](Connection& c) {
      Result next = c.Run("next_message", {game, group});
      if (next.Rows() != 1) throw StoreError("postgres: no message number");
      const std::int64_t number = next.Int(0, 0);
      c.Run("insert_message",
            {game, group, number, message.nick, message.location, message.text, message.time});
      c.Run("trim_messages", {game, group, number - keep});
      return number;
    });
  }
  std::vector<ChatMessage> MessagesAfter(std::string_view game, std::string_view group,
                                         std::int64_t after, std::int64_t limit) override {
    return Use([&](Connection& c) {
      Result r = c.Run("messages_after", {game, group, after, limit});
      std::vector<ChatMessage> messages;
      for (int i = r.Rows() - 1; i >= 0; --i)
        messages.push_back({r.Int(i, 0), r.Text(i, 1), r.Text(i, 2), r.Text(i, 3), r.Int(i, 4)});
      return messages;
    });
  }
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections) {
  return std::make_unique<PostgresStore>(url, connections);
}

}  // namespace varneth::service
