// The service's answers: one request (method, path, query, multipart fields) in, one reply out,
// without any HTTP library, so that tests drive it directly and both stores answer alike.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/game_files.h"
#include "service/rate_limiter.h"
#include "service/store.h"

namespace varneth::service {

using FieldMap = std::map<std::string, std::string, std::less<>>;

struct ServiceRequest {
  std::string method;  // "GET", "POST"
  std::string path;    // as sent, without the query
  FieldMap query;      // values already percent-decoded, as bytes
  FieldMap fields;     // multipart form fields
  FieldMap headers;    // request headers, names in lower case ("cookie")
  // The client's address: the peer's, or behind a trusted proxy the one it forwarded.
  std::string clientAddress;
};

struct ServiceReply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain; charset=windows-1252";
  // Further reply headers, such as "Set-Cookie".
  std::vector<std::pair<std::string, std::string>> headers;
  // When not empty, the reply's body is this file, which the server streams from disk.
  std::string filePath;
  std::string error;  // for the service's log when the store failed; never sent
};

// Decodes %XX escapes into bytes; with `plusIsBlank`, "+" too (query values). A bad escape stays
// as written.
std::string PercentDecode(std::string_view text, bool plusIsBlank);

// Splits a raw query ("a=1&b=%E1") into decoded values; "+" is a blank, a bad "%" escape stays
// as written, and the first of two equal names wins.
FieldMap ParseQuery(std::string_view query);

// True when the address takes a request body (a POST address); the HTTP front reads no body
// for any other request.
bool TakesBody(std::string_view method, std::string_view path);

struct ServiceOptions {
  std::string filesFolder;  // game files as <folder>/<game>/<name>; empty serves none
  // Seconds since the epoch; tests put a clock of their own here.
  std::function<std::int64_t()> clock;
  std::int64_t memberTimeout = 120;  // seconds without a request before a member is gone
  std::int64_t keptMessages = 1000;  // per group
  std::int64_t messagesPerPoll = 50;
  std::int64_t maxMembers = 200;     // per group: the player list stays far below a reply's cap
  std::int64_t joinsPerMinute = 30;  // per client address; 0 for no limit
  // Seconds after its last write or join that a group without members loses its registers,
  // objects and messages; 0 keeps them for ever.
  std::int64_t groupIdleExpiry = std::int64_t{30} * 24 * 60 * 60;
  // A group's registers in all stay below a text reply's cap, so that any register read fits.
  GroupQuota groupQuota{10000, 1000000, 10000, std::int64_t{4} << 20};
  // Per category of a game: a guest book of small notes grows long; a note is 16 KiB at most.
  NoteQuota noteQuota{200000, std::int64_t{64} << 20};
};

// The texts that the service answers for refused requests (Windows-1252).
namespace replies {
inline constexpr std::string_view kNoGame = "Jogo n\xE3o informado.";
inline constexpr std::string_view kNoGroup = "Grupo n\xE3o informado.";
inline constexpr std::string_view kNoNick = "Apelido n\xE3o informado.";
inline constexpr std::string_view kNickTaken = "Apelido j\xE1 em uso neste grupo.";
inline constexpr std::string_view kBadOption = "Op\xE7\xE3o inv\xE1lida: use in ou out.";
inline constexpr std::string_view kBadRange = "Registros fora da faixa.";
inline constexpr std::string_view kBadObject = "N\xFAmero de objeto inv\xE1lido.";
inline constexpr std::string_view kUnknownObject = "Objeto n\xE3o encontrado.";
inline constexpr std::string_view kUnknownFile = "Arquivo n\xE3o encontrado.";
inline constexpr std::string_view kNoFiles = "Jogo sem arquivos no servi\xE7o.";
inline constexpr std::string_view kTooLong = "Texto longo demais.";
inline constexpr std::string_view kEmptyMessage = "Mensagem vazia.";
inline constexpr std::string_view kNotMember =
    "Voc\xEA n\xE3o est\xE1 neste grupo com este apelido: entre no grupo de novo.";
inline constexpr std::string_view kGroupFull = "Grupo cheio: n\xE3o cabem mais jogadores.";
inline constexpr std::string_view kTooManyJoins =
    "Entradas demais deste endere\xE7o: tente de novo daqui a um minuto.";
inline constexpr std::string_view kGroupQuota = "O grupo n\xE3o tem mais espa\xE7o para isso.";
inline constexpr std::string_view kNoteQuota =
    "Esta categoria n\xE3o tem mais espa\xE7o para notas.";
inline constexpr std::string_view kNoNote = "Nota n\xE3o enviada.";
inline constexpr std::string_view kNoText = "Texto n\xE3o enviado.";
inline constexpr std::string_view kReplyTooLong =
    "Resposta longa demais: pe\xE7"
    "a menos de uma vez.";
}  // namespace replies

class ServiceHandler {
 public:
  // Caps on what a request may carry; longer values are refused with kTooLong.
  static constexpr std::size_t kMaxName = 100;             // game, group, nick, category, author
  static constexpr std::size_t kMaxPlace = 200;            // location and tag
  static constexpr std::size_t kMaxNote = 16384;           // a note's text
  static constexpr std::size_t kMaxMessage = 2048;         // a chat message
  static constexpr std::size_t kMaxRecord = 16384;         // an object's record
  static constexpr std::size_t kMaxRegisters = 65536;      // all values of one register write
  static constexpr std::int64_t kRegisterLimit = 100000;   // register numbers 0 to this - 1
  static constexpr std::int64_t kMaxRegisterCount = 1000;  // per request
  static constexpr std::int64_t kObjectLimit = 100000;
  // The most that the player's client reads of a text reply; no reply is built past it.
  static constexpr std::size_t kMaxTextReply = std::size_t{1} << 20;
  static constexpr std::int64_t kMaxGroupsListed = 1000;

  ServiceHandler(Store& store, ServiceOptions options);

  // Never throws: a store failure becomes a 503 reply whose `error` the caller logs.
  ServiceReply Handle(const ServiceRequest& request);

 private:
  ServiceReply Answer(const ServiceRequest& request);
  // Now and then, the idle groups' data and the members gone quiet are dropped.
  void ExpireIdleGroups(std::int64_t now);

  Store& store_;
  ServiceOptions options_;
  GameFiles files_;
  RateLimiter joins_;
  std::atomic<std::int64_t> nextExpiry_{0};
};

}  // namespace varneth::service
