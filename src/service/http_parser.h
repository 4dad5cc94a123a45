// HTTP/1.1 requests read incrementally from bytes as they arrive, with a cap on everything that a
// client could make the service hold: the header block's lines and bytes, and the body whatever
// its framing. Pure: no sockets, so that tests drive it on bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/handler.h"

namespace varneth::service {

struct HttpLimits {
  std::size_t maxHeaderLines = 100;            // the request line and the header lines
  std::size_t maxHeaderBytes = 64 * 1024;      // all of them, line ends included
  std::size_t maxBody = std::size_t{1} << 20;  // the decoded body, whatever its framing
  std::size_t maxChunkLine = 1024;             // a chunk's size line, extensions included
};

struct HttpRequest {
  std::string method;                                        // as sent: "GET", "POST", "HEAD"...
  std::string target;                                        // as sent: "/path?query"
  int minorVersion = 1;                                      // HTTP/1.0 or HTTP/1.1
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case, in order
  std::string body;                                          // decoded (chunks joined)
  bool keepAlive = true;        // the connection may serve another request after this one
  bool expectContinue = false;  // "Expect: 100-continue"
  bool bodySkipped = false;     // a body was announced but not read: the connection must close

  // The values of every header of that (lower-case) name, joined by ", ", or nothing.
  std::optional<std::string> Header(std::string_view name) const;
};

class HttpRequestParser {
 public:
  enum class Status {
    kNeedMore,  // every byte given was consumed; the request is not complete yet
    kDone,      // a request is complete: Request(); bytes after it were not consumed
    kError,     // the request is refused: ErrorStatus(); the connection must close
  };

  // Called once the head is read when a body is announced: false leaves the body unread (the
  // request completes at once, with `bodySkipped`). Without it every body is read.
  using BodyPolicy = std::function<bool(const HttpRequest&)>;

  explicit HttpRequestParser(HttpLimits limits = {}, BodyPolicy takesBody = {});

  // Reads from `data`, stopping at the end of one request or at an error; `used` is the number
  // of bytes consumed. After kDone, Reset() and give it the bytes that were not consumed.
  Status Feed(std::string_view data, std::size_t& used);

  // Ready for the next request on the same connection.
  void Reset();

  const HttpRequest& Request() const { return request_; }
  HttpRequest& Request() { return request_; }
  // 400 bad framing, 413 body over the cap, 431 header block over its caps, 501 an unknown
  // transfer coding, 505 an HTTP version other than 1.x.
  int ErrorStatus() const { return errorStatus_; }
  std::string_view ErrorText() const { return errorText_; }

  // Some byte of this request has arrived (the header time limit runs).
  bool Started() const { return started_; }
  // The head is read and the body is being read (the body time limit runs; a 100 Continue is
  // due when the client expects one).
  bool InBody() const {
    return state_ == State::kLengthBody || state_ == State::kChunkSize ||
           state_ == State::kChunkData || state_ == State::kChunkEnd || state_ == State::kTrailer;
  }

 private:
  enum class State {
    kHead,
    kLengthBody,
    kChunkSize,
    kChunkData,
    kChunkEnd,
    kTrailer,
    kDone,
    kError
  };

  Status Fail(int status, std::string text);
  // One complete line of the head (without its line end); false on error.
  bool HeadLine(std::string_view line);
  // The head is complete: decides the body's framing.
  bool EndOfHead();
  bool ChunkSizeLine(std::string_view line);
  // Takes the bytes of one line into line_; true when it is complete (its end consumed).
  bool TakeLine(std::string_view data, std::size_t& at, std::size_t cap, bool& overCap);

  HttpLimits limits_;
  BodyPolicy takesBody_;
  State state_ = State::kHead;
  HttpRequest request_;
  std::string line_;             // the line being read
  std::size_t headLines_ = 0;    // lines of the head so far (or of the trailer)
  std::size_t headBytes_ = 0;    // bytes of the head so far (or of the trailer)
  std::uint64_t remaining_ = 0;  // of the Content-Length body, or of the current chunk
  bool started_ = false;
  int errorStatus_ = 0;
  std::string errorText_;
};

// The fields of a multipart/form-data body by name (the first of two equal names wins); nothing
// when the body is not multipart or is malformed. At most `maxParts` parts.
std::optional<FieldMap> ParseMultipart(std::string_view contentType, std::string_view body,
                                       std::size_t maxParts = 100);

// True when the content type names multipart/form-data.
bool IsMultipart(std::string_view contentType);

}  // namespace varneth::service
