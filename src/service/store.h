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

// Where a member of a group is: a group of one game, and the member's nickname key in it (see
// NickKey: two nicknames with the same key are one member).
struct MemberKey {
  std::string game, group, nick;
};

struct Member {
  std::string nick, location, tag;
  std::int64_t lastSeen = 0;
};

// The most that one group may keep in registers and objects.
struct GroupQuota {
  std::int64_t registers = 0, registerBytes = 0, objects = 0, objectBytes = 0;
};
// The most that one category of notes may keep.
struct NoteQuota {
  std::int64_t notes = 0, bytes = 0;
};

enum class JoinResult { kJoined, kNickTaken, kGroupFull };

struct ChatMessage {
  std::int64_t number = 0;  // 1, 2, 3... in each group, handed out by the store
  std::string nick, location, text;
  std::int64_t time = 0;
};

class Store {
 public:
  virtual ~Store() = default;

  // False, saving nothing, when the note would take its category past the quota.
  virtual bool SaveNote(const Note& note, const NoteQuota& quota) = 0;
  virtual std::int64_t CountNotes(std::string_view game, std::string_view category) = 0;
  // The note at `index` of the category, oldest first from 0.
  virtual std::optional<std::string> LoadNote(std::string_view game, std::string_view category,
                                              std::int64_t index) = 0;

  // Adds the member shown as `nick` with the hash of its secret, after dropping the group's
  // members not seen since `staleBefore` (their secrets end with them). Refused when a member of
  // the same key remains, or when `maxMembers` remain.
  virtual JoinResult Join(const MemberKey& key, std::string_view nick, std::string_view location,
                          std::string_view tag, std::string_view secretHash, std::int64_t now,
                          std::int64_t staleBefore, std::int64_t maxMembers) = 0;
  // Ends the member: it is marked last seen at `goneAt`, a time already past the member timeout,
  // so it is no longer listed and its nickname is free. The row itself goes at the group's next
  // join or the next expiry round.
  virtual void Leave(const MemberKey& key, std::int64_t goneAt) = 0;
  // The member is still there: sets its last-seen time, and its location and tag when given.
  // Only a join adds a member; a key that is not one changes nothing.
  virtual void Touch(const MemberKey& key, std::optional<std::string_view> location,
                     std::optional<std::string_view> tag, std::int64_t now) = 0;
  // The member of the group whose secret has this hash, when it was seen since `staleBefore`.
  virtual std::optional<Member> MemberBySecret(std::string_view game, std::string_view group,
                                               std::string_view secretHash,
                                               std::int64_t staleBefore) = 0;
  // Members seen since `staleBefore`, by nickname.
  virtual std::vector<Member> Members(std::string_view game, std::string_view group,
                                      std::int64_t staleBefore) = 0;
  // The first `limit` groups of the game with a member seen since `staleBefore`, by name.
  virtual std::vector<std::string> Groups(std::string_view game, std::int64_t staleBefore,
                                          std::int64_t limit) = 0;

  // `count` values from register `first` on; a register never written is empty. Nothing when
  // the values hold more than `maxBytes` in all, so that no reply is built past what a client
  // takes.
  virtual std::optional<std::vector<std::string>> ReadRegisters(std::string_view game,
                                                                std::string_view group,
                                                                std::int64_t first,
                                                                std::int64_t count,
                                                                std::int64_t maxBytes) = 0;
  // All the values in one transaction; false, writing nothing, when the group would pass its
  // quota. A write marks the group active at `now`.
  virtual bool WriteRegisters(std::string_view game, std::string_view group, std::int64_t first,
                              const std::vector<std::string>& values, std::int64_t now,
                              const GroupQuota& quota) = 0;

  virtual std::optional<std::string> ReadObject(std::string_view game, std::string_view group,
                                                std::int64_t index) = 0;
  virtual bool WriteObject(std::string_view game, std::string_view group, std::int64_t index,
                           std::string_view record, std::int64_t now, const GroupQuota& quota) = 0;

  // Files the message under the group's next number and returns it; marks the group active at the
  // message's time. Only the newest
  // `keep` messages of the group are kept.
  virtual std::int64_t PostMessage(std::string_view game, std::string_view group,
                                   const ChatMessage& message, std::int64_t keep) = 0;
  // The newest `limit` messages numbered above `after`, in increasing order.
  virtual std::vector<ChatMessage> MessagesAfter(std::string_view game, std::string_view group,
                                                 std::int64_t after, std::int64_t limit) = 0;

  // Drops the members not seen since `staleBefore`, and every register, object and message of
  // the groups without members that were last written (or joined) before `idleBefore`.
  virtual void ExpireIdleGroups(std::int64_t idleBefore, std::int64_t staleBefore) = 0;
};

// Opens the store that `where` names: a postgresql:// (or postgres://) URL, or else the path of a
// SQLite file. Throws StoreError when it cannot be opened.
std::unique_ptr<Store> OpenStore(const std::string& where);

bool IsPostgresUrl(std::string_view where);

}  // namespace varneth::service
