// The SQLite store on a file written before notes kept their number in their category: it is
// numbered on open, and counts, loads and saves go on from there.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "service/store.h"
#include "service_fixture.h"

namespace varneth::service {
namespace {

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
    sqlite3_close(db);
  }
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open == 0 ? "first open" : "second open");
    auto store = OpenStore(path);
    EXPECT_EQ(store->CountNotes("farol", "a"), 3 + open);
    EXPECT_EQ(store->CountNotes("farol", "b"), 1);
    EXPECT_EQ(store->CountNotes("praia", "a"), 1);
    EXPECT_EQ(store->CountNotes("praia", "b"), 0);
    EXPECT_EQ(store->LoadNote("farol", "a", 0), "a0");
    EXPECT_EQ(store->LoadNote("farol", "a", 2), "a2");
    EXPECT_EQ(store->LoadNote("farol", "b", 0), "b0");
    EXPECT_EQ(store->LoadNote("praia", "a", 0), "p0");
    if (open == 0) store->SaveNote({"farol", "a", "Ana", "1", "a3", 2});
    EXPECT_EQ(store->LoadNote("farol", "a", 3), "a3");
    EXPECT_EQ(store->LoadNote("farol", "a", 4), std::nullopt);
  }
}

}  // namespace
}  // namespace varneth::service
