// The SQLite store: one connection behind a mutex, every statement prepared once.
#include "service/sqlite_store.h"

#include <sqlite3.h>

#include <mutex>

namespace varneth::service {
namespace {

// Run on every open inside the schema transaction; IF NOT EXISTS leaves existing tables and their
// rows as they are. members holds one row per (game, grp, nick_key).
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS notes (
  id INTEGER PRIMARY KEY, game TEXT NOT NULL, category TEXT NOT NULL, author TEXT NOT NULL,
  code TEXT NOT NULL, text TEXT NOT NULL, created INTEGER NOT NULL, seq INTEGER);
CREATE TABLE IF NOT EXISTS members (
  game TEXT NOT NULL, grp TEXT NOT NULL, nick_key TEXT NOT NULL, nick TEXT NOT NULL,
  location TEXT NOT NULL, tag TEXT NOT NULL, secret TEXT NOT NULL, last_seen INTEGER NOT NULL,
  PRIMARY KEY (game, grp, nick_key));
CREATE INDEX IF NOT EXISTS members_by_game ON members (game, last_seen);
CREATE INDEX IF NOT EXISTS members_by_secret ON members (game, grp, secret);
CREATE INDEX IF NOT EXISTS members_by_time ON members (last_seen);
CREATE TABLE IF NOT EXISTS group_registers (
  game TEXT NOT NULL, grp TEXT NOT NULL, idx INTEGER NOT NULL, value TEXT NOT NULL,
  PRIMARY KEY (game, grp, idx));
CREATE TABLE IF NOT EXISTS group_objects (
  game TEXT NOT NULL, grp TEXT NOT NULL, idx INTEGER NOT NULL, record TEXT NOT NULL,
  PRIMARY KEY (game, grp, idx));
CREATE TABLE IF NOT EXISTS chat_counters (
  game TEXT NOT NULL, grp TEXT NOT NULL, last INTEGER NOT NULL, PRIMARY KEY (game, grp));
CREATE TABLE IF NOT EXISTS chat_messages (
  game TEXT NOT NULL, grp TEXT NOT NULL, number INTEGER NOT NULL, nick TEXT NOT NULL,
  location TEXT NOT NULL, text TEXT NOT NULL, created INTEGER NOT NULL,
  PRIMARY KEY (game, grp, number));
)sql";

// What each group and each note category holds, kept beside the data so that a quota is checked
// without adding up the values; a group's last write or join tells when it went idle.
constexpr const char* kUsageSchema = R"sql(
CREATE TABLE group_usage (
  game TEXT NOT NULL, grp TEXT NOT NULL, last_active INTEGER NOT NULL,
  registers INTEGER NOT NULL, register_bytes INTEGER NOT NULL, objects INTEGER NOT NULL,
  object_bytes INTEGER NOT NULL, PRIMARY KEY (game, grp));
CREATE INDEX group_usage_by_time ON group_usage (last_active);
INSERT INTO group_usage
  SELECT game, grp, CAST(strftime('%s', 'now') AS INTEGER), sum(r), sum(rb), sum(o), sum(ob) FROM (
    SELECT game, grp, count(*) AS r, sum(length(CAST(value AS BLOB))) AS rb, 0 AS o, 0 AS ob
      FROM group_registers GROUP BY game, grp
    UNION ALL SELECT game, grp, 0, 0, count(*), sum(length(CAST(record AS BLOB)))
      FROM group_objects GROUP BY game, grp
    UNION ALL SELECT game, grp, 0, 0, 0, 0 FROM chat_counters)
  GROUP BY game, grp;
CREATE TABLE note_categories (
  game TEXT NOT NULL, category TEXT NOT NULL, notes INTEGER NOT NULL, bytes INTEGER NOT NULL,
  PRIMARY KEY (game, category));
INSERT INTO note_categories
  SELECT game, category, count(*), sum(length(CAST(text AS BLOB))) FROM notes
  GROUP BY game, category;
)sql";

// One prepared statement, reset after every use.
class Statement {
 public:
  // Each statement lives as long as Statements, hence the persistent hint. A failed prepare
  // throws, so no object is left to destroy.
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
      throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db));
  }
  // Finalizing must come before the connection closes; SqliteStore resets statements_ before
  // sqlite3_close for this reason.
  ~Statement() { sqlite3_finalize(stmt_); }
  // Copying is deleted because two owners would finalize the same handle twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds the values in order, from parameter 1 on.
  template <typename... Values>
  Statement& Bind(const Values&... values) {
    // The reset lets a statement left mid-result by an earlier use be bound again. Clearing the
    // bindings makes any parameter not given here NULL rather than a stale value.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    // The comma fold binds left to right, so Bind(a, b, c) puts a at ?1 and c at ?3. Numbered
    // parameters such as ?3 in the SQL refer to these same positions.
    int index = 0;
    (BindOne(++index, values), ...);
    return *this;
  }
  // True while a row is there.
  bool Step() {
    // Any code other than ROW or DONE becomes a StoreError carrying the connection's message.
    // Examples are SQLITE_BUSY after the busy timeout and a constraint failure.
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }
  // For statements whose rows are not read. One step executes the statement, or yields the first
  // RETURNING row, and the reset releases it at once.
  void Run() {
    Step();
    sqlite3_reset(stmt_);
  }
  std::int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
  // Byte length of the column, counted without copying the value out.
  std::int64_t Size(int column) { return sqlite3_column_bytes(stmt_, column); }
  std::string Text(int column) {
    // Read as a blob so that the bytes come back exactly as bound, embedded NULs included. A NULL
    // column gives an empty string.
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::string(static_cast<const char*>(data), size) : std::string();
  }
  // Callers that read only the first row reset here, so the statement is not left open until its
  // next Bind.
  void Reset() { sqlite3_reset(stmt_); }

 private:
  void BindOne(int index, std::string_view text) {
    // Texts are bytes (Windows-1252 from the games), bound with their length, NULs included.
    sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  void BindOne(int index, const std::string& text) { BindOne(index, std::string_view(text)); }
  // Every integer, including the 0/1 flags that Touch passes as std::int64_t, is bound as a 64-bit
  // value.
  void BindOne(int index, std::int64_t number) { sqlite3_bind_int64(stmt_, index, number); }

  // Kept only to read the error message when a step fails.
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Every public method holds mutex_ for its whole run, because the one connection and all prepared
// statements are shared. Methods that read a total and then write go inside a Transaction.
class SqliteStore final : public Store {
 public:
  explicit SqliteStore(const std::string& path) {
    // NOMUTEX turns off SQLite's own locking on this connection; mutex_ in this class serializes
    // its use instead.
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // sqlite3_open_v2 can fail and still return a handle that must be closed, or leave it null
      // when memory ran out. That is why the handle is checked before its message is read.
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StoreError("cannot open " + path + ": " + why);
    }
    try {
      // While another process holds the write lock, statements retry for up to five seconds before
      // failing with SQLITE_BUSY.
      sqlite3_busy_timeout(db_, 5000);
      // WAL with synchronous=NORMAL: a commit is in the WAL file before it is acknowledged, so
      // killing the process loses nothing; only a power cut may lose the last commits.
      Exec("PRAGMA journal_mode=WAL");
      Exec("PRAGMA synchronous=NORMAL");
      Exec("PRAGMA foreign_keys=ON");
      // All schema changes share one write transaction, so another process opening the same file
      // sees either none of them or all of them.
      Exec("BEGIN IMMEDIATE");
      try {
        // Must come before kSchema: dropping an old members table lets CREATE TABLE IF NOT EXISTS
        // make it again, with the secret column.
        DropMembersWithoutSecrets();
        // Checked before kSchema creates anything. The usage tables are filled from the stored
        // data only when the file lacks them; after that, writes keep them current.
        const bool counted = HasTable("group_usage");
        Exec(kSchema);
        if (!counted) Exec(kUsageSchema);
        Exec("COMMIT");
      } catch (...) {
        // A plain sqlite3_exec, so that a failing rollback cannot throw over the error being
        // rethrown.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
      // Must come after the schema commit, because it opens its own transaction. Must come before
      // Prepare, because insertNote, countNotes and loadNote name the seq column and would fail to
      // prepare without it.
      NumberNotes();
      Prepare();
    } catch (...) {
      // Finalizes the statements prepared so far before closing the connection, in the same order
      // the destructor uses.
      statements_.reset();
      sqlite3_close(db_);
      throw;
    }
  }
  ~SqliteStore() override {
    statements_.reset();
    sqlite3_close(db_);
  }

  // The quota is checked against the running totals in note_categories, without summing the notes.
  // Reading them, inserting and updating them share one transaction, so two saves cannot both pass
  // on the same totals. With quota.notes 100 and 100 notes stored, 101 > 100, so false returns and
  // the destructor rolls back.
  bool SaveNote(const Note& note, const NoteQuota& quota) override {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    auto& usage = s().noteUsage.Bind(note.game, note.category);
    const std::int64_t notes = usage.Step() ? usage.Int(0) : 0;
    // A category with no row counts as zero notes and zero bytes; column 1 is read only when the
    // row was found.
    const std::int64_t bytes = notes ? usage.Int(1) : 0;
    usage.Reset();
    const auto size = static_cast<std::int64_t>(note.text.size());
    if (notes + 1 > quota.notes || bytes + size > quota.bytes) return false;
    s().insertNote.Bind(note.game, note.category, note.author, note.code, note.text, note.time)
        .Run();
    // Adds one note and its byte size to the category's totals, so the next check sees this note.
    s().countNote.Bind(note.game, note.category, size).Run();
    transaction.Commit();
    return true;
  }
  // The count is the highest seq plus one, read through the unique index, so an empty category
  // gives 0. It equals the number of notes while seq runs 0, 1, 2 with no gaps.
  std::int64_t CountNotes(std::string_view game, std::string_view category) override {
    std::lock_guard lock(mutex_);
    auto& st = s().countNotes.Bind(game, category);
    const std::int64_t count = st.Step() ? st.Int(0) : 0;
    st.Reset();
    return count;
  }
  // index is the note's seq, where 0 is the category's oldest note. An index with no note gives
  // nullopt.
  std::optional<std::string> LoadNote(std::string_view game, std::string_view category,
                                      std::int64_t index) override {
    std::lock_guard lock(mutex_);
    auto& st = s().loadNote.Bind(game, category, index);
    std::optional<std::string> text;
    if (st.Step()) text = st.Text(0);
    st.Reset();
    return text;
  }

  // Stale members of this group are deleted first, which frees their nicks and stops them counting
  // toward maxMembers. A taken nick is reported before a full group: with maxMembers 8 and 8 live
  // members, a new nick gets kGroupFull. Joining also marks the group active.
  JoinResult Join(const MemberKey& key, std::string_view nick, std::string_view location,
                  std::string_view tag, std::string_view secretHash, std::int64_t now,
                  std::int64_t staleBefore, std::int64_t maxMembers) override {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    s().dropStale.Bind(key.game, key.group, staleBefore).Run();
    auto& count = s().countMembers.Bind(key.game, key.group, key.nick);
    if (!count.Step()) throw StoreError("sqlite: no member count");
    // The second column sums the comparison nick_key = ?3. It is 1 when this nick key already has
    // a row in the group and 0 otherwise.
    const std::int64_t members = count.Int(0), taken = count.Int(1);
    count.Reset();
    if (taken) return JoinResult::kNickTaken;
    if (members >= maxMembers) return JoinResult::kGroupFull;
    // key.nick is stored as nick_key, and the separate nick argument as the displayed nick.
    s().join.Bind(key.game, key.group, key.nick, nick, location, tag, secretHash, now).Run();
    s().markActive.Bind(key.game, key.group, now).Run();
    transaction.Commit();
    return JoinResult::kJoined;
  }
  // The row is kept and last_seen is set to goneAt. Any query whose staleBefore is past goneAt
  // leaves the member out, and the stale deletes remove the row later.
  void Leave(const MemberKey& key, std::int64_t goneAt) override {
    std::lock_guard lock(mutex_);
    s().leave.Bind(goneAt, key.game, key.group, key.nick).Run();
  }
  // Finds the group's member whose stored secret equals secretHash, ignoring rows last seen before
  // staleBefore; nullopt if there is none.
  std::optional<Member> MemberBySecret(std::string_view game, std::string_view group,
                                       std::string_view secretHash,
                                       std::int64_t staleBefore) override {
    std::lock_guard lock(mutex_);
    auto& st = s().memberBySecret.Bind(game, group, secretHash, staleBefore);
    std::optional<Member> member;
    if (st.Step()) member = Member{st.Text(0), st.Text(1), st.Text(2), st.Int(3)};
    st.Reset();
    return member;
  }
  // Each optional is passed as a value plus a 0/1 flag: ?8 for location and ?6 for tag. The CASE
  // keeps the old column when its flag is 0, while last_seen always becomes now. With a location
  // and no tag, ?4 is the location, ?8 is 1, ?5 is empty and ?6 is 0.
  void Touch(const MemberKey& key, std::optional<std::string_view> location,
             std::optional<std::string_view> tag, std::int64_t now) override {
    std::lock_guard lock(mutex_);
    s().touch
        .Bind(key.game, key.group, key.nick, location.value_or(""), tag.value_or(""),
              std::int64_t{tag.has_value()}, now, std::int64_t{location.has_value()})
        .Run();
  }
  // Live members sorted by displayed nick. The next Bind resets the statement after the loop has
  // run to the end.
  std::vector<Member> Members(std::string_view game, std::string_view group,
                              std::int64_t staleBefore) override {
    std::lock_guard lock(mutex_);
    auto& st = s().members.Bind(game, group, staleBefore);
    std::vector<Member> members;
    while (st.Step()) members.push_back({st.Text(0), st.Text(1), st.Text(2), st.Int(3)});
    return members;
  }
  // Group names with at least one member seen since staleBefore, in name order, at most limit of
  // them.
  std::vector<std::string> Groups(std::string_view game, std::int64_t staleBefore,
                                  std::int64_t limit) override {
    std::lock_guard lock(mutex_);
    auto& st = s().groups.Bind(game, staleBefore, limit);
    std::vector<std::string> groups;
    while (st.Step()) groups.push_back(st.Text(0));
    return groups;
  }

  // Returns count slots starting at first, with an empty string for every index that has no row.
  // Row sizes are added as rows arrive, and nullopt returns as soon as they pass maxBytes. With
  // first 10, count 3 and rows at 10 and 12, values[0] and values[2] are filled and values[1]
  // stays empty.
  std::optional<std::vector<std::string>> ReadRegisters(std::string_view game,
                                                        std::string_view group, std::int64_t first,
                                                        std::int64_t count,
                                                        std::int64_t maxBytes) override {
    std::lock_guard lock(mutex_);
    std::vector<std::string> values(static_cast<std::size_t>(count));
    auto& st = s().readRegisters.Bind(game, group, first, first + count - 1);
    std::int64_t bytes = 0;
    while (st.Step()) {
      bytes += st.Size(1);
      if (bytes > maxBytes) {
        st.Reset();
        return std::nullopt;
      }
      // BETWEEN keeps idx within first..first + count - 1, so idx - first is a slot from 0 to
      // count - 1.
      values[static_cast<std::size_t>(st.Int(0) - first)] = st.Text(1);
    }
    return values;
  }
  // The quota is checked on the group's totals as they would be after the write. The rows now in
  // the range are taken out, then every new value is counted in: 50 registers stored, 3 of them in
  // a range of 4 being written, gives 50 - 3 + 4 = 53. Over the quota, false returns and nothing
  // is written.
  bool WriteRegisters(std::string_view game, std::string_view group, std::int64_t first,
                      const std::vector<std::string>& values, std::int64_t now,
                      const GroupQuota& quota) override {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    const std::int64_t last = first + static_cast<std::int64_t>(values.size()) - 1;
    GroupUsage usage = Usage(game, group);
    auto& old = s().registersIn.Bind(game, group, first, last);
    if (!old.Step()) throw StoreError("sqlite: no register count");
    usage.registers -= old.Int(0);
    usage.registerBytes -= old.Int(1);
    old.Reset();
    for (const std::string& value : values) {
      ++usage.registers;
      usage.registerBytes += static_cast<std::int64_t>(value.size());
    }
    if (usage.registers > quota.registers || usage.registerBytes > quota.registerBytes)
      return false;
    for (std::size_t i = 0; i < values.size(); ++i)
      s().writeRegister.Bind(game, group, first + static_cast<std::int64_t>(i), values[i]).Run();
    // Saving the new totals also sets last_active to now, which keeps the group from being expired
    // as idle.
    SaveUsage(game, group, usage, now);
    transaction.Commit();
    return true;
  }

  // nullopt when the group has no object at that index.
  std::optional<std::string> ReadObject(std::string_view game, std::string_view group,
                                        std::int64_t index) override {
    std::lock_guard lock(mutex_);
    auto& st = s().readObject.Bind(game, group, index);
    std::optional<std::string> record;
    if (st.Step()) record = st.Text(0);
    st.Reset();
    return record;
  }
  // A record already at this index is taken out of the totals before the new one is counted in. A
  // 100-byte record replaced by 150 bytes therefore adds 50 to objectBytes and leaves objects
  // unchanged.
  bool WriteObject(std::string_view game, std::string_view group, std::int64_t index,
                   std::string_view record, std::int64_t now, const GroupQuota& quota) override {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    GroupUsage usage = Usage(game, group);
    auto& old = s().objectSize.Bind(game, group, index);
    if (old.Step()) {
      usage.objects -= 1;
      usage.objectBytes -= old.Int(0);
    }
    // Reset whether or not a row came back, before the next statement in the transaction runs.
    old.Reset();
    usage.objects += 1;
    usage.objectBytes += static_cast<std::int64_t>(record.size());
    if (usage.objects > quota.objects || usage.objectBytes > quota.objectBytes) return false;
    s().writeObject.Bind(game, group, index, record).Run();
    SaveUsage(game, group, usage, now);
    transaction.Commit();
    return true;
  }

  // The counter is upserted and read back in one statement with RETURNING, so a group's first
  // message is number 1 and each later one is one higher. The counter outlives trimmed messages
  // until ExpireIdleGroups drops it. Messages numbered up to number - keep are deleted: with keep
  // 100, posting 250 removes 150 and below, leaving 151..250.
  std::int64_t PostMessage(std::string_view game, std::string_view group,
                           const ChatMessage& message, std::int64_t keep) override {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    auto& next = s().nextMessage.Bind(game, group);
    if (!next.Step()) throw StoreError("sqlite: no message number");
    const std::int64_t number = next.Int(0);
    next.Reset();
    s().insertMessage
        .Bind(game, group, number, message.nick, message.location, message.text, message.time)
        .Run();
    s().trimMessages.Bind(game, group, number - keep).Run();
    s().markActive.Bind(game, group, message.time).Run();
    transaction.Commit();
    return number;
  }
  // The query takes the newest limit messages above after, newest first, and the vector is
  // reversed so callers get them oldest first. With after 10, limit 5 and messages 11..30 stored,
  // 26..30 are returned and 11..25 are skipped.
  std::vector<ChatMessage> MessagesAfter(std::string_view game, std::string_view group,
                                         std::int64_t after, std::int64_t limit) override {
    std::lock_guard lock(mutex_);
    auto& st = s().messagesAfter.Bind(game, group, after, limit);
    std::vector<ChatMessage> messages;
    while (st.Step())
      messages.push_back({st.Int(0), st.Text(1), st.Text(2), st.Text(3), st.Int(4)});
    return {messages.rbegin(), messages.rend()};
  }

  // Stale members of every game are deleted first, so a group whose members all went stale counts
  // as empty. The keys of at most 1000 idle groups are read out before any delete. Each group is
  // dropped in its own transaction, so when one fails, the groups before it stay dropped.
  void ExpireIdleGroups(std::int64_t idleBefore, std::int64_t staleBefore) override {
    std::lock_guard lock(mutex_);
    s().dropAllStale.Bind(staleBefore).Run();
    std::vector<std::pair<std::string, std::string>> idle;
    auto& st = s().idleGroups.Bind(idleBefore);
    while (st.Step()) idle.emplace_back(st.Text(0), st.Text(1));
    for (const auto& [game, group] : idle) {
      Transaction transaction(*this);
      // Every table keyed by the group is cleared, the chat counter included. The group has no
      // member rows, since idleGroups picks only groups without any.
      for (Statement* drop : {&s().dropRegisters, &s().dropObjects, &s().dropMessages,
                              &s().dropCounter, &s().dropUsage})
        drop->Bind(game, group).Run();
      transaction.Commit();
    }
  }

 private:
  struct Statements {
    // insertNote computes the next seq of the note's category inside the INSERT, 0 for the first
    // note, so it runs under the transaction's write lock. The unique notes_by_number index
    // refuses a duplicate number.
    explicit Statements(sqlite3* db)
        : insertNote(db,
                     "INSERT INTO notes (game, category, author, code, text, created, seq) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, (SELECT coalesce(max(seq) + 1, 0) FROM notes "
                     "WHERE game = ?1 AND category = ?2))"),
          countNotes(db,
                     "SELECT coalesce(max(seq) + 1, 0) FROM notes WHERE game = ? AND category = ?"),
          loadNote(db, "SELECT text FROM notes WHERE game = ? AND category = ? AND seq = ?"),
          noteUsage(db, "SELECT notes, bytes FROM note_categories WHERE game = ? AND category = ?"),
          countNote(db,
                    "INSERT INTO note_categories (game, category, notes, bytes) "
                    "VALUES (?1, ?2, 1, ?3) ON CONFLICT (game, category) DO UPDATE SET "
                    "notes = notes + 1, bytes = bytes + excluded.bytes"),
          dropStale(db, "DELETE FROM members WHERE game = ? AND grp = ? AND last_seen < ?"),
          countMembers(db,
                       "SELECT count(*), coalesce(sum(nick_key = ?3), 0) FROM members "
                       "WHERE game = ?1 AND grp = ?2"),
          join(db,
               "INSERT INTO members (game, grp, nick_key, nick, location, tag, secret, last_seen) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
          leave(db, "UPDATE members SET last_seen = ? WHERE game = ? AND grp = ? AND nick_key = ?"),
          touch(db,
                "UPDATE members SET location = CASE WHEN ?8 THEN ?4 ELSE location END, "
                "last_seen = ?7, "
                "tag = CASE WHEN ?6 THEN ?5 ELSE tag END "
                "WHERE game = ?1 AND grp = ?2 AND nick_key = ?3"),
          memberBySecret(db,
                         "SELECT nick, location, tag, last_seen FROM members "
                         "WHERE game = ? AND grp = ? AND secret = ? AND last_seen >= ?"),
          members(db,
                  "SELECT nick, location, tag, last_seen FROM members "
                  "WHERE game = ? AND grp = ? AND last_seen >= ? ORDER BY nick"),
          groups(db,
                 "SELECT DISTINCT grp FROM members WHERE game = ? AND last_seen >= ? "
                 "ORDER BY grp LIMIT ?"),
          readRegisters(db,
                        "SELECT idx, value FROM group_registers "
                        "WHERE game = ? AND grp = ? AND idx BETWEEN ? AND ?"),
          writeRegister(db,
                        "INSERT INTO group_registers (game, grp, idx, value) VALUES (?, ?, ?, ?) "
                        "ON CONFLICT (game, grp, idx) DO UPDATE SET value = excluded.value"),
          readObject(db, "SELECT record FROM group_objects WHERE game = ? AND grp = ? AND idx = ?"),
          registersIn(db,
                      "SELECT count(*), coalesce(sum(length(CAST(value AS BLOB))), 0) "
                      "FROM group_registers WHERE game = ? AND grp = ? AND idx BETWEEN ? AND ?"),
          objectSize(db,
                     "SELECT length(CAST(record AS BLOB)) FROM group_objects "
                     "WHERE game = ? AND grp = ? AND idx = ?"),
          usage(db,
                "SELECT registers, register_bytes, objects, object_bytes FROM group_usage "
                "WHERE game = ? AND grp = ?"),
          saveUsage(db,
                    "INSERT INTO group_usage (game, grp, last_active, registers, register_bytes, "
                    "objects, object_bytes) VALUES (?, ?, ?, ?, ?, ?, ?) "
                    "ON CONFLICT (game, grp) DO UPDATE SET last_active = excluded.last_active, "
                    "registers = excluded.registers, register_bytes = excluded.register_bytes, "
                    "objects = excluded.objects, object_bytes = excluded.object_bytes"),
          markActive(db,
                     "INSERT INTO group_usage (game, grp, last_active, registers, register_bytes, "
                     "objects, object_bytes) VALUES (?, ?, ?, 0, 0, 0, 0) "
                     "ON CONFLICT (game, grp) DO UPDATE SET last_active = excluded.last_active"),
          dropAllStale(db, "DELETE FROM members WHERE last_seen < ?"),
          idleGroups(db,
                     "SELECT game, grp FROM group_usage g WHERE last_active < ? AND NOT EXISTS "
                     "(SELECT 1 FROM members m WHERE m.game = g.game AND m.grp = g.grp) "
                     "LIMIT 1000"),
          dropRegisters(db, "DELETE FROM group_registers WHERE game = ? AND grp = ?"),
          dropObjects(db, "DELETE FROM group_objects WHERE game = ? AND grp = ?"),
          dropMessages(db, "DELETE FROM chat_messages WHERE game = ? AND grp = ?"),
          dropCounter(db, "DELETE FROM chat_counters WHERE game = ? AND grp = ?"),
          dropUsage(db, "DELETE FROM group_usage WHERE game = ? AND grp = ?"),
          writeObject(db,
                      "INSERT INTO group_objects (game, grp, idx, record) VALUES (?, ?, ?, ?) "
                      "ON CONFLICT (game, grp, idx) DO UPDATE SET record = excluded.record"),
          nextMessage(db,
                      "INSERT INTO chat_counters (game, grp, last) VALUES (?, ?, 1) "
                      "ON CONFLICT (game, grp) DO UPDATE SET last = last + 1 RETURNING last"),
          insertMessage(db,
                        "INSERT INTO chat_messages (game, grp, number, nick, location, text, "
                        "created) VALUES (?, ?, ?, ?, ?, ?, ?)"),
          trimMessages(db, "DELETE FROM chat_messages WHERE game = ? AND grp = ? AND number <= ?"),
          messagesAfter(db,
                        "SELECT number, nick, location, text, created FROM chat_messages "
                        "WHERE game = ? AND grp = ? AND number > ? ORDER BY number DESC LIMIT ?"),
          begin(db, "BEGIN IMMEDIATE"),
          commit(db, "COMMIT"),
          rollback(db, "ROLLBACK") {}
    // Members are built in this order; begin and commit serve Transaction.
    Statement insertNote, countNotes, loadNote, noteUsage, countNote, dropStale, countMembers, join,
        leave, touch, memberBySecret, members, groups, readRegisters, writeRegister, readObject,
        registersIn, objectSize, usage, saveUsage, markActive, dropAllStale, idleGroups,
        dropRegisters, dropObjects, dropMessages, dropCounter, dropUsage, writeObject, nextMessage,
        insertMessage, trimMessages, messagesAfter, begin, commit, rollback;
  };

  // Rolls back unless committed, so that a failure in the middle writes nothing.
  class Transaction {
   public:
    // BEGIN IMMEDIATE takes the write lock at once. No other process can then change the totals a
    // quota check reads before the commit. If the database is busy, it waits out the busy timeout
    // and then throws.
    explicit Transaction(SqliteStore& store) : store_(store) { store_.s().begin.Bind().Run(); }
    ~Transaction() {
      // Rolls back through sqlite3_exec and ignores the result, since a destructor must not throw.
      // This also runs when a method returns false after a failed quota check.
      if (!done_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // done_ is set only after COMMIT succeeds; if COMMIT throws, the destructor still rolls back.
    void Commit() {
      store_.s().commit.Bind().Run();
      done_ = true;
    }

   private:
    SqliteStore& store_;
    bool done_ = false;
  };

  // Runs one or more statements separated by semicolons and reads no results. SQLite's error text
  // is copied, then freed, before the throw.
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string why = error ? error : "unknown error";
      sqlite3_free(error);
      throw StoreError("sqlite: " + why);
    }
  }
  void Prepare() { statements_ = std::make_unique<Statements>(db_); }

  // Whether a query of the schema finds a row.
  bool Finds(const char* sql) {
    // Prepared for a single use, so it is finalized here and not kept in Statements.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
      throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    // Only the first row matters; any other step result, errors included, counts as not found.
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
  }
  // The name is pasted into the SQL text; callers pass fixed table names only.
  bool HasTable(const char* name) {
    return Finds(
        (std::string("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '") + name + "'")
            .c_str());
  }
  // Members from before secrets could not prove who they are: the table is made again, empty.
  // Members live for minutes, so the players concerned join again as they would after a pause.
  void DropMembersWithoutSecrets() {
    // A members table without a secret column is dropped here, and kSchema, run next in the same
    // transaction, creates it again empty.
    if (HasTable("members") &&
        !Finds("SELECT 1 FROM pragma_table_info('members') WHERE name = 'secret'"))
      Exec("DROP TABLE members");
  }

  // The four totals of a group_usage row, changed in memory by a write and then saved back.
  struct GroupUsage {
    std::int64_t registers = 0, registerBytes = 0, objects = 0, objectBytes = 0;
  };
  // A group with no usage row yet starts at all zeros, as on its first write.
  GroupUsage Usage(std::string_view game, std::string_view group) {
    GroupUsage usage;
    auto& st = s().usage.Bind(game, group);
    if (st.Step()) usage = {st.Int(0), st.Int(1), st.Int(2), st.Int(3)};
    st.Reset();
    return usage;
  }
  // Upserts the whole row and overwrites every total, so the totals passed in must come from the
  // row read in the same transaction.
  void SaveUsage(std::string_view game, std::string_view group, const GroupUsage& u,
                 std::int64_t now) {
    s().saveUsage.Bind(game, group, now, u.registers, u.registerBytes, u.objects, u.objectBytes)
        .Run();
  }

  // Each note keeps its number in its category (`seq`, from 0, oldest first) under a unique
  // index, so that counting and loading a note take one index lookup however many notes the
  // category holds: count(*) and OFFSET walked every note, under the store's one lock. A file
  // made before the column existed gets it, numbered in the order of the notes' ids.
  void NumberNotes() {
    bool numbered = false;
    sqlite3_stmt* info = nullptr;
    // Finds a row only when the notes table already has a seq column.
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM pragma_table_info('notes') WHERE name = 'seq'", -1,
                           &info, nullptr) != SQLITE_OK)
      throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    numbered = sqlite3_step(info) == SQLITE_ROW;
    sqlite3_finalize(info);
    if (!numbered) {
      // Adding the column and numbering the old notes commit together, so after a failure the file
      // still lacks seq and the next open tries again.
      Exec("BEGIN IMMEDIATE");
      try {
        // row_number() counts from 1 within each game and category in id order, hence the - 1. A
        // category holding notes with ids 4, 9 and 12 gets seq 0, 1 and 2.
        Exec(
            "ALTER TABLE notes ADD COLUMN seq INTEGER;"
            "UPDATE notes SET seq = r.n FROM (SELECT id, row_number() OVER (PARTITION BY game, "
            "category ORDER BY id) - 1 AS n FROM notes) AS r WHERE notes.id = r.id;"
            "DROP INDEX IF EXISTS notes_by_category;"
            "COMMIT");
      } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
    }
    // Runs on every open, outside any transaction; the unique index makes each count and load a
    // single index lookup.
    Exec("CREATE UNIQUE INDEX IF NOT EXISTS notes_by_number ON notes (game, category, seq)");
  }
  // Valid only between Prepare and the reset of statements_; outside that span, statements_ is
  // null.
  Statements& s() { return *statements_; }

  // Guards the connection and the shared statements.
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  // Declared after db_, but the destructor resets it explicitly, so the statements are finalized
  // before sqlite3_close.
  std::unique_ptr<Statements> statements_;
};

}  // namespace

// Opens or creates the file at path and sets up its schema and statements, throwing StoreError on
// any failure.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
  return std::make_unique<SqliteStore>(path);
}

}  // namespace varneth::service
