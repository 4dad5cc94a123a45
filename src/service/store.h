// What the online service keeps: notes, group members, group registers and objects, and chat
// messages. Two stores implement it (SQLite and PostgreSQL); the request handler only sees this.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varneth::service {

// A store that cannot answer (the database is gone, the disk is full): the request fails with a
// server error and nothing is acknowledged.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Note {
  std::string game, category, author, code, text;
  std::int64_t time = 0;  // seconds since the epoch
};

// Where a member of a group is: a group of one game, and the member's nickname in it.
struct MemberKey {
  std::string game, group, nick;
};

struct Member {
  std::string nick, location, tag;
  std::int64_t lastSeen = 0;
};

struct ChatMessage {
  std::int64_t number = 0;  // 1, 2, 3... in each group, handed out by the store
  std::string nick, location, text;
  std::int64_t time = 0;
};

class Store {
 public:
  virtual ~Store() = default;

  virtual void SaveNote(const Note& note) = 0;
  virtual std::int64_t CountNotes(std::string_view game, std::string_view category) = 0;
  // The note at `index` of the category, oldest first from 0.
  virtual std::optional<std::string> LoadNote(std::string_view game, std::string_view category,
                                              std::int64_t index) = 0;

  // Adds the member, or takes over a member of the same nickname not seen since `staleBefore`.
  // False when the nickname belongs to a member seen since then.
  virtual bool Join(const MemberKey& key, std::string_view location, std::string_view tag,
                    std::int64_t now, std::int64_t staleBefore) = 0;
  virtual void Leave(const MemberKey& key) = 0;
  // The member is still there: adds it when missing, sets its location (and its tag when given)
  // and its last-seen time.
  virtual void Touch(const MemberKey& key, std::string_view location,
                     std::optional<std::string_view> tag, std::int64_t now) = 0;
  // Members seen since `staleBefore`, by nickname.
  virtual std::vector<Member> Members(std::string_view game, std::string_view group,
                                      std::int64_t staleBefore) = 0;
  // Groups of the game with a member seen since `staleBefore`, by name.
  virtual std::vector<std::string> Groups(std::string_view game, std::int64_t staleBefore) = 0;

  // `count` values from register `first` on; a register never written is empty.
  virtual std::vector<std::string> ReadRegisters(std::string_view game, std::string_view group,
                                                 std::int64_t first, std::int64_t count) = 0;
  // All the values in one transaction.
  virtual void WriteRegisters(std::string_view game, std::string_view group, std::int64_t first,
                              const std::vector<std::string>& values) = 0;

  virtual std::optional<std::string> ReadObject(std::string_view game, std::string_view group,
                                                std::int64_t index) = 0;
  virtual void WriteObject(std::string_view game, std::string_view group, std::int64_t index,
                           std::string_view record) = 0;

  // Files the message under the group's next number and returns it. Only the newest
  // `keep` messages of the group are kept.
  virtual std::int64_t PostMessage(std::string_view game, std::string_view group,
                                   const ChatMessage& message, std::int64_t keep) = 0;
  // The newest `limit` messages numbered above `after`, in increasing order.
  virtual std::vector<ChatMessage> MessagesAfter(std::string_view game, std::string_view group,
                                                 std::int64_t after, std::int64_t limit) = 0;
};

// Opens the store that `where` names: a postgresql:// (or postgres://) URL, or else the path of a
// SQLite file. Throws StoreError when it cannot be opened.
std::unique_ptr<Store> OpenStore(const std::string& where);

bool IsPostgresUrl(std::string_view where);

}  // namespace varneth::service
