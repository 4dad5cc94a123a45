// The language server: JSON-RPC conversations kept as transcripts over a fixture game, the
// framing of messages on a stream, and the pieces under them (JSON, Windows-1252, cursor slots).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "arcade/arcade_table.h"
#include "engine/dispatcher.h"
#include "engine/interpreter.h"
#include "tools/keyword_descriptions.h"
#include "tools/lsp/json.h"
#include "tools/lsp/script_outline.h"
#include "tools/lsp/server.h"
#include "tools/lsp/text_encoding.h"
#include "wiring/wiring.h"

namespace varneth::lsp {
namespace {

// Both paths are joined directly with names such as "lsp_game" and "session.transcript", so each
// must end with a path separator.
const std::string kFixtures = VARNETH_LINT_FIXTURES;
const std::string kTranscripts = VARNETH_LSP_TRANSCRIPTS;

// Builds the tables once, from a dispatcher with the engine and all other commands plus an arcade
// table with all arcade commands. The static is set on first call, and every server in these tests
// shares it.
const LanguageTables& TheTables() {
  static const LanguageTables tables = [] {
    Dispatcher d;
    RegisterEngineCommands(d);
    RegisterAllCommands(d);
    ArcadeTable t;
    RegisterAllArcadeCommands(t);
    return TablesOf(d, t);
  }();
  return tables;
}

// Reads in binary so bytes such as "\r" reach the caller unchanged. A file that does not open
// gives an empty string, which leaves ReadTranscript with no steps and fails RunTranscript's
// check.
std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again; Replaced("aXa", "a", "aa") gives "aaXaa".
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A transcript: "-->" starts a message to the server, "<--" a message it must send, in order,
// before the next "-->"; a message may go on over the following lines; "#" starts a comment.
// "${GAME}" stands for the fixture game's folder as a URI, "${VERSION}" for the build's version.
struct Step {
  // True for a "-->" line, told apart by its first character being '-'.
  bool toServer;
  // The 1-based line of the marker, quoted in failure messages.
  int line;
  // Text after the three-character marker, with any continuation lines joined by "\n".
  std::string json;
};

// Lines before the first marker are dropped, as are empty and "#" lines; any other line extends
// the last step.
std::vector<Step> ReadTranscript(const std::string& path, const std::string& gameUri) {
  std::vector<Step> steps;
  std::istringstream in(FileText(path));
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // rfind with position 0 is a prefix test.
    if (line.rfind("-->", 0) == 0 || line.rfind("<--", 0) == 0)
      steps.push_back({line[0] == '-', number, line.substr(3)});
    else if (!line.empty() && line[0] != '#' && !steps.empty())
      steps.back().json += "\n" + line;
  }
  // Placeholders are replaced only after all lines are gathered, so continuation lines are covered
  // too.
  for (Step& s : steps)
    s.json = Replaced(Replaced(s.json, "${GAME}", gameUri), "${VERSION}", VARNETH_BUILD_VERSION);
  return steps;
}

// With VARNETH_LSP_UPDATE=1 set, a transcript is written anew with what the server sends: its
// comments and its messages to the server as they were, each followed by the replies.
void UpdateTranscript(const std::string& path, const std::string& gameUri) {
  // The old transcript is read whole before the ofstream at the end truncates the same path.
  std::istringstream in(FileText(path));
  std::string line, out;
  // A fresh server, so the replies recorded are the ones RunTranscript's own fresh server will
  // give.
  LanguageServer server(TheTables());
  std::vector<Json> sent;
  // Writes the gathered replies as "<--" lines, turning the concrete game URI and build version
  // back into their placeholders.
  auto flush = [&] {
    for (const Json& j : sent)
      out +=
          "<-- " +
          Replaced(Replaced(j.Write(), gameUri, "${GAME}"), VARNETH_BUILD_VERSION, "${VERSION}") +
          "\n";
    sent.clear();
  };
  while (std::getline(in, line)) {
    // Old replies are dropped, since the server's replies take their place.
    if (line.rfind("<--", 0) == 0) continue;
    if (line.rfind("-->", 0) == 0) {
      // Replies to the previous message are written before this message's line.
      flush();
      Json message;
      ASSERT_TRUE(Json::Parse(Replaced(line.substr(3), "${GAME}", gameUri), message)) << line;
      server.Handle(message, sent);
    } else {
      // Flushing here too puts replies right after their message, before any comment that follows
      // it.
      flush();
    }
    out += line + "\n";
  }
  flush();
  // Binary, so line ends are written as they are.
  std::ofstream(path, std::ios::binary) << out;
}

// Optionally rewrites the transcript, then sends each "-->" message to a new server and checks its
// replies against the "<--" messages one by one.
void RunTranscript(const std::string& name) {
  SCOPED_TRACE(name);
  const std::string gameUri = UriOfPath(kFixtures + "lsp_game");
  if (std::getenv("VARNETH_LSP_UPDATE")) UpdateTranscript(kTranscripts + name, gameUri);
  std::vector<Step> steps = ReadTranscript(kTranscripts + name, gameUri);
  ASSERT_FALSE(steps.empty());
  LanguageServer server(TheTables());
  std::vector<Json> sent;
  // `sent` only grows during the run; `next` counts the replies already matched.
  size_t next = 0;  // the next message of `sent` to compare
  // Lists the replies not yet matched, for failure messages.
  auto unexpected = [&] {
    std::string all;
    for (size_t i = next; i < sent.size(); ++i) all += "<-- " + sent[i].Write() + "\n";
    return all;
  };
  for (const Step& step : steps) {
    Json message;
    std::string error;
    // Both directions are parsed, so expected replies are compared as Json values with ==, not as
    // text.
    ASSERT_TRUE(Json::Parse(step.json, message, &error)) << "line " << step.line << ": " << error;
    if (step.toServer) {
      // Every reply to earlier messages must be matched before the next message goes in; an
      // unlisted reply fails here.
      ASSERT_EQ(next, sent.size()) << "before line " << step.line << ", the server also sent:\n"
                                   << unexpected();
      server.Handle(message, sent);
      continue;
    }
    // The transcript expects a reply the server has not sent.
    ASSERT_LT(next, sent.size()) << "line " << step.line << ": the server sent nothing more";
    EXPECT_EQ(sent[next], message) << "line " << step.line << ": the server sent\n"
                                   << sent[next].Write();
    ++next;
  }
  // No reply may remain unmatched, and each transcript must leave the server asking to exit with
  // status 0.
  EXPECT_EQ(next, sent.size()) << "at the end, the server also sent:\n" << unexpected();
  EXPECT_TRUE(server.ExitRequested());
  EXPECT_EQ(server.ExitStatus(), 0);
}

// Each transcript runs against its own fresh server, so none depends on another's state.
TEST(LanguageServer, Transcripts) {
  for (const char* name : {"session.transcript", "navigation.transcript", "errors.transcript"})
    RunTranscript(name);
}

// Every description names a family of the table: a renamed family leaves none behind.
TEST(LanguageServer, DescriptionsBelongToFamilies) {
  Dispatcher d;
  RegisterEngineCommands(d);
  RegisterAllCommands(d);
  // An empty string means no description is left without a family.
  EXPECT_EQ(StaleKeywordDescriptions(d), "");
  // The note for "pause" carries the description kept under "pausa=" and lists its whole family.
  EXPECT_EQ(TheTables().notes.at("pause").description, KeywordDescription("pausa="));
  EXPECT_EQ(TheTables().notes.at("pause").family, "pausa= pause= pausa pause delay");
}

// Scripts come from strangers: any bytes, and requests at every position of them, give answers
// and nothing else.
TEST(LanguageServer, SurvivesAnyScript) {
  // The fixed seed makes the random scripts the same on every run.
  std::mt19937 random(11);
  LanguageServer server(TheTables());
  std::vector<Json> sent;
  server.Handle(Json::Object({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}}), sent);
  const std::string uri = UriOfPath(kFixtures + "lsp_game/ruido.scp");
  for (int round = 0; round < 30; ++round) {
    // Each script has 0 to 299 bytes.
    std::string bytes(static_cast<size_t>(random() % 300), '\0');
    for (char& b : bytes)
      b = static_cast<char>(random() % 3 == 0 ? "\r\n,':#$| &"[random() % 10] : random() % 256);
    // The bytes go through the Windows-1252 conversion, as the protocol carries UTF-8 text.
    Json document = Json::Object({{"uri", uri}, {"text", Utf8FromCp1252(bytes)}});
    server.Handle(Json::Object({{"jsonrpc", "2.0"},
                                {"method", "textDocument/didOpen"},
                                {"params", Json::Object({{"textDocument", document}})}}),
                  sent);
    for (int line = 0; line < 6; ++line)
      for (int column = 0; column < 40; column += 3)
        for (const char* method :
             {"textDocument/completion", "textDocument/hover", "textDocument/definition",
              "textDocument/references", "textDocument/prepareRename", "textDocument/rename",
              "textDocument/documentSymbol"}) {
          // "newName" is sent with every method.
          Json params =
              Json::Object({{"textDocument", Json::Object({{"uri", uri}})},
                            {"position", Json::Object({{"line", line}, {"character", column}})},
                            {"newName", "novo"}});
          // Cleared so the check below counts only this request's replies.
          sent.clear();
          server.Handle(
              Json::Object({{"jsonrpc", "2.0"}, {"id", 1}, {"method", method}, {"params", params}}),
              sent);
          // Exactly one reply per request: neither silence nor extra messages.
          ASSERT_EQ(sent.size(), 1u) << method;
        }
  }
}

// ---- The stream ----

std::string Framed(const std::string& body) {
  // The length is the body's size in bytes.
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(LanguageServer, ServesFramedMessagesUntilExit) {
  // The hand-written length 44 is the byte count of the shutdown body that follows it. The message
  // with id 3 comes after "exit" and must go unanswered.
  std::istringstream in(
      Framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})") +
      // Header names are not case-sensitive, and other headers are skipped.
      "content-length: 44\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n" +
      R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})" + Framed("{not json") +
      Framed(R"({"jsonrpc":"2.0","method":"exit"})") + Framed(R"({"jsonrpc":"2.0","id":3})"));
  std::ostringstream out;
  LanguageServer server(TheTables());
  EXPECT_EQ(Serve(in, out, server), 0);
  std::string text = out.str();
  // Three replies: initialize, shutdown, and the parse error; nothing after "exit".
  EXPECT_EQ(text.find("Content-Length: "), 0u);
  EXPECT_NE(text.find(R"("id":2,"result":null)"), std::string::npos) << text;
  // An unparseable body gets a parse error with a null id, and serving goes on.
  EXPECT_NE(text.find(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700)"), std::string::npos)
      << text;
  EXPECT_EQ(text.find(R"("id":3)"), std::string::npos) << text;
}

// Each broken input ends serving with status 1.
TEST(LanguageServer, StreamEndsOnBrokenFraming) {
  struct Case {
    const char* what;
    std::string input;
  } cases[] = {
      {"end of input without exit", Framed(R"({"jsonrpc":"2.0","method":"initialized"})")},
      {"no length", "Content-Type: x\r\n\r\n{}"},
      {"a length that is no number", "Content-Length: 12a\r\n\r\n{}"},
      {"a length over the cap", "Content-Length: 99999999999\r\n\r\n"},
      {"a body shorter than its length", "Content-Length: 50\r\n\r\n{}"},
      {"a header line without end", "Content-Length: 2" + std::string(10000, ' ')},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    LanguageServer server(TheTables());
    EXPECT_EQ(Serve(in, out, server), 1) << c.what;
  }
}

// ---- JSON ----

TEST(LanguageServerJson, ReadsAndWritesValues) {
  Json j;
  ASSERT_TRUE(
      Json::Parse(R"( {"a":[1,-2.5,true,false,null],"s":"\u00e9\ud83d\ude00\n\"","o":{}} )", j));
  EXPECT_EQ(j["a"].Items().size(), 5u);
  EXPECT_EQ(j["a"].Items()[1].AsNumber(), -2.5);
  EXPECT_EQ(j["s"].AsString(), "\xC3\xA9\xF0\x9F\x98\x80\n\"");
  // Writing keeps the parsed key order, emits non-ASCII as raw UTF-8, escapes newline and quote,
  // and writes 1 with no decimals.
  EXPECT_EQ(j.Write(), R"({"a":[1,-2.5,true,false,null],"s":"é😀\n\"","o":{}})");
  // A missing key, even chained, gives a value whose string is empty.
  EXPECT_EQ(j["missing"]["deeper"].AsString(), "");
  // AsInt clamps into its range: 1e300 gives 100 and -5 gives 0.
  EXPECT_EQ(Json(1e300).AsInt(0, 100), 100);
  EXPECT_EQ(Json(-5).AsInt(0, 100), 0);
}

TEST(LanguageServerJson, RejectsWhatIsNotJson) {
  for (std::string text : {"", "{", "[1,]", "{\"a\" 1}", "01x", "\"\x01\"", "\"\xC3\"", "\"\\x\"",
                           "tru", "1 2", "\"\\u12\"", "-", "1.", "1e"}) {
    Json j;
    EXPECT_FALSE(Json::Parse(text, j)) << text;
  }
  Json j;
  // Nesting of 100 is accepted and 200 rejected.
  EXPECT_FALSE(Json::Parse(std::string(200, '[') + std::string(200, ']'), j)) << "too deep";
  EXPECT_TRUE(Json::Parse(std::string(100, '[') + std::string(100, ']'), j));
}

// ---- Windows-1252 at the boundary ----

TEST(LanguageServerText, EveryByteSurvivesTheRoundTrip) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  // All 256 byte values come back unchanged.
  EXPECT_EQ(Cp1252FromUtf8(Utf8FromCp1252(bytes)), bytes);
  // 0x80, 0xE7 and 0x9F map to their Windows-1252 characters.
  EXPECT_EQ(Utf8FromCp1252("\x80\xE7\x9F"), "€çŸ");
}

TEST(LanguageServerText, CharactersOutsideTheCodePageKeepTheirColumns) {
  // One byte per UTF-16 code unit: a character beyond the BMP counts two.
  EXPECT_EQ(Cp1252FromUtf8("a\xE2\x86\x92"
                           "b"),
            "a?b");
  EXPECT_EQ(Cp1252FromUtf8("a\xF0\x9F\x98\x80"
                           "b"),
            "a??b");
  EXPECT_EQ(Cp1252FromUtf8("a\xFF"
                           "b\xC3"),
            "a?b?");
}

TEST(LanguageServerText, FileUris) {
  // A space becomes %20 and "#" becomes %23.
  EXPECT_EQ(UriOfPath("/jogos/minha cena/a#b.scp"), "file:///jogos/minha%20cena/a%23b.scp");
  EXPECT_EQ(PathOfUri("file:///jogos/minha%20cena/a%23b.scp"), "/jogos/minha cena/a#b.scp");
  // A "localhost" authority is accepted; another host or a non-file scheme gives an empty path.
  EXPECT_EQ(PathOfUri("file://localhost/a/b.scp"), "/a/b.scp");
  EXPECT_EQ(PathOfUri("file://outro/a/b.scp"), "");
  EXPECT_EQ(PathOfUri("untitled:Untitled-1"), "");
}

// ---- Where the cursor stands ----

TEST(LanguageServerOutline, SlotUnderTheCursor) {
  Signatures signatures(TheTables().main.signatures.begin(), TheTables().main.signatures.end());
  // Each case gives a line with the cursor at its end, whether that spot is in text, and the kind
  // and typed prefix expected.
  struct Case {
    std::string line;
    bool inText;
    char kind;
    std::string typed;
  } cases[] = {
      {"  pau", false, 'w', "pau"},        {"| got", false, 'w', "got"},
      {"goto ini", false, 'l', "ini"},     {"gosub :ini", false, 's', ":ini"},
      {"ifreg= 5,1,fi", false, 'l', "fi"}, {"if= 5,1,goto,x", false, 'l', "x"},
      {"if= 5,1,pau", false, 'w', "pau"},  {"tela= pr", false, 'p', "pr"},
      {"reg= $po", false, 'r', "$po"},     {"msg= texto, com vírgula", true, 'w', ""},
      {"; comentário", true, 'w', ""},     {":rótulo", true, 'w', ""},
      {"'um texto", true, 'w', ""},        {"nada x,y", false, 'v', "y"},
  };
  for (const Case& c : cases) {
    CursorSlot slot = SlotAt(c.line, static_cast<int>(c.line.size()), signatures);
    EXPECT_EQ(slot.in_text, c.inText) << c.line;
    // Kind and prefix are checked only outside text.
    if (c.inText) continue;
    EXPECT_EQ(slot.kind, c.kind) << c.line;
    EXPECT_EQ(slot.typed, c.typed) << c.line;
  }
}

// Text blocks and gathered texts are no commands: their words are not tokens.
TEST(LanguageServerOutline, TextsAreNotCommands) {
  Signatures signatures(TheTables().main.signatures.begin(), TheTables().main.signatures.end());
  // "'um texto" through "goto nada'" is a quoted block; regtxt= gathers from "'outro" through
  // "fim'".
  ScriptOutline outline(
      {"'um texto", "goto nada'", "regtxt= 1,'outro", ":falso", "fim'", "goto a", ":a"},
      signatures);
  // Only the quoted block is listed, yet the regtxt= gathering still marks its lines as text.
  ASSERT_EQ(outline.blocks().size(), 1u);
  EXPECT_EQ(outline.blocks()[0].text, "um texto goto nada");
  EXPECT_TRUE(outline.InText(1));
  EXPECT_TRUE(outline.InText(3));
  EXPECT_FALSE(outline.InText(5));
  std::string words;
  for (const Token& t : outline.tokens())
    if (t.kind == 'w') words += t.text + " ";
  // Only regtxt= and the last goto are word tokens; the gotos inside texts give none.
  EXPECT_EQ(words, "regtxt= goto ");
  // A jump finds a label line inside a text as well.
  EXPECT_NE(outline.FindLabel("falso"), nullptr);
  EXPECT_NE(outline.FindLabel("a"), nullptr);
}

}  // namespace
}  // namespace varneth::lsp
