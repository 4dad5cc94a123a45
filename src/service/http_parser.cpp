// The incremental HTTP/1.1 request reader: a state machine over lines (the head, chunk sizes,
// trailers) and counted bytes (bodies), with every cap checked as the bytes arrive.
#include "service/http_parser.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace varneth::service {
namespace {

// ASCII-only folding that never consults the locale, so header names and tokens compare the same
// on every system; bytes outside A to Z pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

// Case-insensitive only for ASCII letters; the size check comes first, so std::equal never reads
// past the end of b.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

// RFC 9110's tchar: the characters of methods and header names.
bool IsTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // Setting bit 0x20 turns an upper-case letter into its lower-case one, so one range test covers
  // both cases; bytes such as '@', '[' or any byte from 0x80 up land outside a to z.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return IsTokenChar(c); });
}

// Only blanks and tabs are trimmed, the optional whitespace of HTTP; CR and LF stay and are
// refused elsewhere.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The comma-separated elements of a header's value, trimmed, empty ones left out.
std::vector<std::string_view> Elements(std::string_view value) {
  // Example: " a, ,b" yields "a" and "b"; an empty value or one of only commas yields an empty
  // list, which callers treat as absent.
  std::vector<std::string_view> out;
  while (true) {
    const auto comma = value.find(',');
    const std::string_view element = Trim(value.substr(0, comma));
    if (!element.empty()) out.push_back(element);
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace

// Repeated fields are joined with ", " in the order received, as HTTP allows for list headers; the
// name is compared exactly, so callers pass it in lower case to match the stored names. Returns
// nothing when the header is absent, and "" when it is present but empty.
std::optional<std::string> HttpRequest::Header(std::string_view name) const {
  std::optional<std::string> joined;
  for (const auto& [key, value] : headers) {
    if (key != name) continue;
    if (joined)
      *joined += ", " + value;
    else
      joined = value;
  }
  return joined;
}

HttpRequestParser::HttpRequestParser(HttpLimits limits, BodyPolicy takesBody)
    : limits_(limits), takesBody_(std::move(takesBody)) {}

// Readies the parser for the next request on the same connection; the request, the counters and
// any error all start afresh.
void HttpRequestParser::Reset() {
  state_ = State::kHead;
  request_ = HttpRequest();
  line_.clear();
  if (line_.capacity() > 4096) line_.shrink_to_fit();  // an idle connection holds little
  headLines_ = headBytes_ = 0;
  remaining_ = 0;
  started_ = false;
  errorStatus_ = 0;
  errorText_.clear();
}

// kError is sticky: every later Feed returns kError without consuming bytes until Reset.
HttpRequestParser::Status HttpRequestParser::Fail(int status, std::string text) {
  state_ = State::kError;
  errorStatus_ = status;
  errorText_ = std::move(text);
  return Status::kError;
}

// Appends up to the next LF to line_ and returns true only when a whole line is complete; without
// an LF it consumes all the data and waits for more. The cap covers bytes already buffered plus
// these plus the LF. Example: cap 2 takes "\r\n" (1 + 1), but "x\r\n" sets overCap and leaves `at`
// unmoved.
bool HttpRequestParser::TakeLine(std::string_view data, std::size_t& at, std::size_t cap,
                                 bool& overCap) {
  const auto end = data.find('\n', at);
  const std::size_t take = (end == std::string_view::npos ? data.size() : end) - at;
  // The line end counts too.
  if (line_.size() + take + (end == std::string_view::npos ? 0 : 1) > cap) {
    overCap = true;
    return false;
  }
  line_.append(data.substr(at, take));
  at += take;
  if (end == std::string_view::npos) return false;
  ++at;  // the LF
  return true;
}

// `used` tells the caller how many bytes were consumed; bytes after a finished request are left
// unread, so pipelined requests are fed again after Reset.
HttpRequestParser::Status HttpRequestParser::Feed(std::string_view data, std::size_t& used) {
  std::size_t at = 0;
  if (!data.empty() && state_ != State::kDone && state_ != State::kError) started_ = true;
  while (true) {
    switch (state_) {
      case State::kDone:
        used = at;
        return Status::kDone;
      case State::kError:
        used = at;
        return Status::kError;
      case State::kHead:
      case State::kTrailer: {
        bool over = false;
        // The cap passed is what remains of the whole header block's budget, so many short lines
        // cannot exceed maxHeaderBytes either.
        if (!TakeLine(data, at, limits_.maxHeaderBytes - headBytes_, over)) {
          used = at;
          if (over) return Fail(431, "header block too large");
          return Status::kNeedMore;
        }
        // Counts the line as received, including any CR, plus its LF, before the buffer is moved
        // out.
        headBytes_ += line_.size() + 1;
        std::string line = std::move(line_);
        line_.clear();
        // A bare LF is accepted as a line end; a CR anywhere else in the line, or a NUL, is
        // refused.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find('\r') != std::string::npos || line.find('\0') != std::string::npos) {
          used = at;
          return Fail(400, "bad character in the header block");
        }
        // Empty lines are not counted, so the blank line that ends the head never trips the limit.
        if (!line.empty() && ++headLines_ > limits_.maxHeaderLines) {
          used = at;
          return Fail(431, "too many header lines");
        }
        // Trailer lines are checked for bytes and caps, then dropped unparsed.
        const bool ok = state_ == State::kHead ? HeadLine(line) : true;
        if (!ok) {
          used = at;
          return Status::kError;
        }
        // In the head, the empty line is handled by HeadLine, whose EndOfHead picks the next
        // state.
        if (line.empty() && state_ == State::kTrailer) state_ = State::kDone;
        break;
      }
      case State::kChunkSize:
      case State::kChunkEnd: {
        bool over = false;
        // A chunk's data must be followed by exactly CRLF or LF, hence a cap of 2.
        const std::size_t cap = state_ == State::kChunkEnd ? 2 : limits_.maxChunkLine;
        if (!TakeLine(data, at, cap, over)) {
          used = at;
          if (over) return Fail(400, "bad chunk framing");
          return Status::kNeedMore;
        }
        std::string line = std::move(line_);
        line_.clear();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (state_ == State::kChunkEnd) {
          if (!line.empty()) {
            used = at;
            return Fail(400, "bad chunk framing");
          }
          state_ = State::kChunkSize;
          break;
        }
        if (!ChunkSizeLine(line)) {
          used = at;
          return Status::kError;
        }
        break;
      }
      case State::kLengthBody:
      case State::kChunkData: {
        // The announced bytes of a body, or of one chunk of it; a length body ends with them.
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, data.size() - at));
        request_.body.append(data.substr(at, take));
        at += take;
        remaining_ -= take;
        if (remaining_ == 0) {
          // A finished chunk still needs its line end before the next size line.
          state_ = state_ == State::kLengthBody ? State::kDone : State::kChunkEnd;
          break;
        }
        used = at;
        return Status::kNeedMore;
      }
    }
  }
}

bool HttpRequestParser::HeadLine(std::string_view line) {
  if (request_.method.empty()) {
    // Empty lines before the request line are tolerated (RFC 9112, 2.2).
    if (line.empty()) return true;
    // The request line needs two blanks; anything after the second belongs to the version, so an
    // extra blank makes the version check fail.
    const auto first = line.find(' ');
    const auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos) return Fail(400, "bad request line"), false;
    const std::string_view method = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, second - first - 1);
    const std::string_view version = line.substr(second + 1);
    if (!IsToken(method) || target.empty()) return Fail(400, "bad request line"), false;
    for (unsigned char c : target) {
      // Control bytes, blanks and DEL in the target are refused; other bytes, including those from
      // 0x80 up, are accepted.
      if (c <= 0x20 || c == 0x7F) return Fail(400, "bad request target"), false;
    }
    if (version == "HTTP/1.1") {
      request_.minorVersion = 1;
    } else if (version == "HTTP/1.0") {
      request_.minorVersion = 0;
    } else if (version.size() == 8 && version.starts_with("HTTP/") && version[6] == '.' &&
               std::isdigit(static_cast<unsigned char>(version[5])) &&
               std::isdigit(static_cast<unsigned char>(version[7]))) {
      return Fail(505, "HTTP version not supported"), false;
    } else {
      return Fail(400, "bad request line"), false;
    }
    // A non-empty method marks the request line as seen, so every later line is read as a header.
    request_.method = std::string(method);
    request_.target = std::string(target);
    return true;
  }
  if (line.empty()) return EndOfHead();
  if (line.front() == ' ' || line.front() == '\t')
    return Fail(400, "folded header lines are not accepted"), false;
  const auto colon = line.find(':');
  // The name must be a token, so "Host : x" (a blank before the colon) is refused.
  if (colon == std::string_view::npos || !IsToken(line.substr(0, colon)))
    return Fail(400, "bad header line"), false;
  const std::string_view value = Trim(line.substr(colon + 1));
  for (unsigned char c : value) {
    if ((c < 0x20 && c != '\t') || c == 0x7F) return Fail(400, "bad header value"), false;
  }
  // Names are stored in lower case and values trimmed; Header relies on the lower case.
  request_.headers.emplace_back(LowerCase(line.substr(0, colon)), std::string(value));
  return true;
}

bool HttpRequestParser::EndOfHead() {
  HttpRequest& r = request_;
  // HTTP/1.1 keeps the connection by default and HTTP/1.0 closes it; Connection tokens are applied
  // in order, and "keep-alive" only reopens a 1.0 connection.
  r.keepAlive = r.minorVersion >= 1;
  if (const auto connection = r.Header("connection")) {
    for (const std::string_view token : Elements(*connection)) {
      if (EqualsNoCase(token, "close")) r.keepAlive = false;
      if (EqualsNoCase(token, "keep-alive") && r.minorVersion == 0) r.keepAlive = true;
    }
  }
  // Only a value equal to "100-continue" as a whole, in any case, asks for an interim reply.
  if (const auto expect = r.Header("expect"))
    r.expectContinue = EqualsNoCase(Trim(*expect), "100-continue");

  // The body's framing. Both headers at once, or a length given twice differently, is how
  // requests are smuggled past a proxy: refused.
  const auto coding = r.Header("transfer-encoding");
  std::optional<std::uint64_t> length;
  // Every Content-Length field and every element in it must be the same number: "5, 5" gives 5,
  // "5, 6" is refused; a number past 64 bits fails from_chars and is refused too.
  for (const auto& [key, value] : r.headers) {
    if (key != "content-length") continue;
    for (const std::string_view element : Elements(value)) {
      std::uint64_t n = 0;
      const auto [end, ec] = std::from_chars(element.data(), element.data() + element.size(), n);
      if (ec != std::errc() || end != element.data() + element.size() || element.front() == '-' ||
          element.front() == '+')
        return Fail(400, "bad Content-Length"), false;
      if (length && *length != n) return Fail(400, "conflicting Content-Length"), false;
      length = n;
    }
    // A Content-Length header that is empty or only commas is refused rather than ignored.
    if (Elements(value).empty()) return Fail(400, "bad Content-Length"), false;
  }
  bool chunked = false;
  if (coding) {
    if (length) return Fail(400, "both Content-Length and Transfer-Encoding"), false;
    if (r.minorVersion == 0) return Fail(400, "Transfer-Encoding in HTTP/1.0"), false;
    const auto codings = Elements(*coding);
    // Only "chunked" on its own is read; a list such as "gzip, chunked" gets 501.
    if (codings.size() != 1 || !EqualsNoCase(codings.front(), "chunked"))
      return Fail(501, "transfer coding not supported"), false;
    chunked = true;
  }
  // "Content-Length: 0" is treated as no body: the request is done at once.
  const bool announced = chunked || (length && *length > 0);
  if (!announced) {
    state_ = State::kDone;
    return true;
  }
  // With no policy set, every announced body is read.
  if (takesBody_ && !takesBody_(r)) {
    // Answered without reading the body, which then stands between this request and any next
    // one: the connection closes after the reply.
    r.bodySkipped = true;
    r.keepAlive = false;
    state_ = State::kDone;
    return true;
  }
  if (chunked) {
    state_ = State::kChunkSize;
    return true;
  }
  // A length body is refused before any of it is read; chunked bodies are checked chunk by chunk.
  if (*length > limits_.maxBody) return Fail(413, "body too large"), false;
  remaining_ = *length;
  state_ = State::kLengthBody;
  return true;
}

bool HttpRequestParser::ChunkSizeLine(std::string_view line) {
  const auto semicolon = line.find(';');
  const std::string_view digits = Trim(line.substr(0, semicolon));
  std::uint64_t size = 0;
  // At most 15 hex digits keep the size below 2^60, so parsing cannot overflow; extensions after
  // ';' are ignored. Example: "1a;x=y" announces 26 bytes.
  if (digits.empty() || digits.size() > 15) return Fail(400, "bad chunk size"), false;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
  if (ec != std::errc() || end != digits.data() + digits.size())
    return Fail(400, "bad chunk size"), false;
  if (size == 0) {
    // The trailer: lines up to an empty one, under the head's caps, and then dropped.
    headLines_ = headBytes_ = 0;
    state_ = State::kTrailer;
    return true;
  }
  // Checked against what is left of maxBody after earlier chunks, so the cap holds for the whole
  // body; the subtraction cannot wrap because each earlier chunk passed this test.
  if (size > limits_.maxBody - request_.body.size()) return Fail(413, "body too large"), false;
  remaining_ = size;
  state_ = State::kChunkData;
  return true;
}

bool IsMultipart(std::string_view contentType) {
  // Only the media type before any ';' counts, compared without case.
  const std::string_view type = Trim(contentType.substr(0, contentType.find(';')));
  return EqualsNoCase(type, "multipart/form-data");
}

namespace {

// The value of the parameter `name` in "type; a=1; name="x"", unquoted, or nothing.
std::optional<std::string> Parameter(std::string_view header, std::string_view name) {
  // Scans the parameters from the first ';'. A quoted value drops backslash escapes: name="a\"b"
  // gives a"b. A parameter without '=' before the wanted one, or an unclosed quote, ends the
  // search with nothing. Keys compare without case.
  std::size_t at = header.find(';');
  while (at != std::string_view::npos && at < header.size()) {
    ++at;
    while (at < header.size() && (header[at] == ' ' || header[at] == '\t')) ++at;
    const auto eq = header.find('=', at);
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = Trim(header.substr(at, eq - at));
    std::string value;
    std::size_t next = eq + 1;
    if (next < header.size() && header[next] == '"') {
      ++next;
      while (next < header.size() && header[next] != '"') {
        if (header[next] == '\\' && next + 1 < header.size()) ++next;
        value += header[next++];
      }
      if (next >= header.size()) return std::nullopt;  // no closing quote
      ++next;
      next = header.find(';', next);
    } else {
      const auto semicolon = header.find(';', next);
      value = std::string(Trim(header.substr(next, semicolon - next)));
      next = semicolon;
    }
    if (EqualsNoCase(key, name)) return value;
    at = next;
  }
  return std::nullopt;
}

}  // namespace

std::optional<FieldMap> ParseMultipart(std::string_view contentType, std::string_view body,
                                       std::size_t maxParts) {
  if (!IsMultipart(contentType)) return std::nullopt;
  const auto boundary = Parameter(contentType, "boundary");
  // The boundary must be 1 to 200 bytes; any framing error below returns nothing rather than a
  // partial map.
  if (!boundary || boundary->empty() || boundary->size() > 200) return std::nullopt;
  const std::string delimiter = "--" + *boundary;
  const std::string between = "\r\n" + delimiter;
  FieldMap fields;
  // A preamble before the first delimiter is allowed and ignored.
  std::size_t at;
  if (body.starts_with(delimiter)) {
    at = delimiter.size();
  } else {
    at = body.find(between);
    if (at == std::string_view::npos) return std::nullopt;
    at += between.size();
  }
  for (std::size_t parts = 0;; ++parts) {
    // After a delimiter: "--" ends the body, a line end starts a part.
    if (body.substr(at).starts_with("--")) return fields;
    if (parts >= maxParts) return std::nullopt;
    const auto lineEnd = body.find("\r\n", at);
    // After a delimiter only blanks may precede its CRLF.
    if (lineEnd == std::string_view::npos || !Trim(body.substr(at, lineEnd - at)).empty())
      return std::nullopt;
    at = lineEnd + 2;
    // The part's headers, up to an empty line.
    const auto headEnd = body.find("\r\n\r\n", at - 2);
    // A part's header block is capped at 8192 bytes.
    if (headEnd == std::string_view::npos || headEnd + 2 - at > 8192) return std::nullopt;
    std::optional<std::string> name;
    std::string_view head = body.substr(at, headEnd + 2 - at);
    while (!head.empty()) {
      const auto end = head.find("\r\n");
      const std::string_view line = head.substr(0, end);
      head.remove_prefix(end == std::string_view::npos ? head.size() : end + 2);
      const auto colon = line.find(':');
      // Header lines without a colon are skipped, not refused.
      if (colon == std::string_view::npos) continue;
      if (EqualsNoCase(Trim(line.substr(0, colon)), "content-disposition"))
        name = Parameter(line.substr(colon + 1), "name");
    }
    at = headEnd + 4;
    const auto contentEnd = body.find(between, at);
    if (contentEnd == std::string_view::npos) return std::nullopt;
    // The value ends before the CRLF that precedes the next delimiter; parts without a name are
    // dropped, and emplace keeps the first of two equal names.
    if (name) fields.emplace(*name, std::string(body.substr(at, contentEnd - at)));
    at = contentEnd + between.size();
  }
}

}  // namespace varneth::service
