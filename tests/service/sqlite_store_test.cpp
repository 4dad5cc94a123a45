// The SQLite store on files of earlier layouts: brought up to date on open, and counts, loads and
// saves go on from there.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "service/store.h"
#include "service_fixture.h"

namespace varneth::service {
namespace {

// Builds by hand a notes table with no seq column, unlike the layout of the next test, with two
// games and two categories mixed by id, then opens it through OpenStore twice.
TEST(SqliteStoreTest, AFileWithoutNoteNumbersIsNumberedOnOpen) {
  testing::TempFolder folder;
  const std::string path = (folder.path / "service.db").string();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The earlier layout, with the notes of two categories interleaved.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE notes (id INTEGER PRIMARY KEY, game TEXT NOT NULL, "
                           "category TEXT NOT NULL, author TEXT NOT NULL, code TEXT NOT NULL, "
                           "text TEXT NOT NULL, created INTEGER NOT NULL);"
                           "CREATE INDEX notes_by_category ON notes (game, category, id);"
                           "INSERT INTO notes (game, category, author, code, text, created) VALUES "
                           "('farol', 'a', '', '', 'a0', 1), ('farol', 'b', '', '', 'b0', 1), "
                           "('farol', 'a', '', '', 'a1', 1), ('praia', 'a', '', '', 'p0', 1), "
                           "('farol', 'a', '', '', 'a2', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The raw handle is closed before OpenStore opens the same path, so the store finds the file
    // exactly as written here.
    sqlite3_close(db);
  }
  // The first open has to number the old rows. The second checks that reopening a file already
  // brought up to date keeps those numbers and keeps the note saved in between.
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open == 0 ? "first open" : "second open");
    auto store = OpenStore(path);
    // farol/a holds a0, a1 and a2 on the first open, so 3. The save below adds one, so the second
    // open counts 4.
    EXPECT_EQ(store->CountNotes("farol", "a"), 3 + open);
    EXPECT_EQ(store->CountNotes("farol", "b"), 1);
    EXPECT_EQ(store->CountNotes("praia", "a"), 1);
    EXPECT_EQ(store->CountNotes("praia", "b"), 0);
    // Numbers are zero-based positions within one game and category in id order. The farol/a rows
    // have ids 1, 3 and 5 and become 0, 1 and 2, skipping the b and praia rows between them.
    EXPECT_EQ(store->LoadNote("farol", "a", 0), "a0");
    EXPECT_EQ(store->LoadNote("farol", "a", 2), "a2");
    EXPECT_EQ(store->LoadNote("farol", "b", 0), "b0");
    EXPECT_EQ(store->LoadNote("praia", "a", 0), "p0");
    // The limits 100 and 1000 are far above what farol/a holds, so this save goes through. It runs
    // only on the first open, so the second open shows it was kept on disk.
    if (open == 0) store->SaveNote({"farol", "a", "Ana", "1", "a3", 2}, {100, 1000});
    // The new note takes the next number, 3. Number 4 lies past the end and gives nullopt rather
    // than text.
    EXPECT_EQ(store->LoadNote("farol", "a", 3), "a3");
    EXPECT_EQ(store->LoadNote("farol", "a", 4), std::nullopt);
  }
}

// A file from before members had secrets and before quotas: its members, who could not prove who
// they are, are gone; what its groups and categories hold counts against their quotas.
TEST(SqliteStoreTest, AFileWithoutSecretsOrUsageIsBroughtUpToDate) {
  testing::TempFolder folder;
  const std::string path = (folder.path / "service.db").string();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE members (game TEXT NOT NULL, grp TEXT NOT NULL, "
                     "nick TEXT NOT NULL, location TEXT NOT NULL, tag TEXT NOT NULL, "
                     "last_seen INTEGER NOT NULL, PRIMARY KEY (game, grp, nick));"
                     "INSERT INTO members VALUES ('j', 'g', 'Ana', 'p', '', 9999999999);"
                     "CREATE TABLE group_registers (game TEXT NOT NULL, grp TEXT NOT NULL, "
                     "idx INTEGER NOT NULL, value TEXT NOT NULL, PRIMARY KEY (game, grp, idx));"
                     "INSERT INTO group_registers VALUES ('j', 'g', 1, 'xyz'), "
                     "('j', 'g', 2, 'w\xE9');"
                     "CREATE TABLE notes (id INTEGER PRIMARY KEY, game TEXT NOT NULL, "
                     "category TEXT NOT NULL, author TEXT NOT NULL, code TEXT NOT NULL, "
                     "text TEXT NOT NULL, created INTEGER NOT NULL, seq INTEGER);"
                     "INSERT INTO notes (game, category, author, code, text, created, seq) "
                     "VALUES ('j', 'c', '', '', 'abc', 1, 0), ('j', 'c', '', '', 'de', 1, 1);",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
  }
  // Opening is what brings the file up to date: the old members are dropped and the existing rows
  // are counted into usage.
  auto store = OpenStore(path);
  // The old Ana row is gone even with a last_seen that large, so it was the update on open that
  // removed it, not its age.
  EXPECT_TRUE(store->Members("j", "g", 0).empty());
  // Two registers of 5 bytes, two notes of 5 bytes.
  EXPECT_FALSE(store->WriteRegisters("j", "g", 3, {"q"}, 5, {2, 100, 10, 100}));
  EXPECT_FALSE(store->WriteRegisters("j", "g", 3, {"q"}, 5, {3, 5, 10, 100}));
  EXPECT_TRUE(store->WriteRegisters("j", "g", 3, {"q"}, 5, {3, 6, 10, 100}));
  // Same arithmetic for notes: "abc" and "de" are 2 notes of 5 bytes, and "f" makes 3 notes of 6
  // bytes.
  EXPECT_FALSE(store->SaveNote({"j", "c", "", "", "f", 2}, {2, 100}));
  EXPECT_FALSE(store->SaveNote({"j", "c", "", "", "f", 2}, {3, 5}));
  EXPECT_TRUE(store->SaveNote({"j", "c", "", "", "f", 2}, {3, 6}));
  // Only the third save wrote, so the category holds 3 notes.
  EXPECT_EQ(store->CountNotes("j", "c"), 3);
  // With the old member gone, Ana can join the group again, now with a secret hash.
  EXPECT_EQ(store->Join({"j", "g", "ana"}, "Ana", "p", "", "hash", 10, 0, 200),
            JoinResult::kJoined);
}

}  // namespace
}  // namespace varneth::service
