// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/api_server.h"

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "core/catalogue/param_catalogue.h"
#include "service/token.h"
#include "service/web_files.h"

namespace rb482::service {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using nlohmann::json;
using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;

namespace {

constexpr char kCookieName[] = "rb482d_token";
constexpr char kTokenHeader[] = "X-RB482-Token";
constexpr char kApi[] = "/api/v1/";

// Matches the end of the name, case included. Since Make sends nosniff, a script or style sheet
// whose ending is missing here would be refused by browsers.
const char* ContentType(std::string_view name) {
  auto ends = [&](std::string_view s) {
    return name.size() >= s.size() && name.substr(name.size() - s.size()) == s;
  };
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".js")) return "text/javascript; charset=utf-8";
  if (ends(".css")) return "text/css; charset=utf-8";
  if (ends(".json")) return "application/json";
  if (ends(".svg")) return "image/svg+xml";
  if (ends(".png")) return "image/png";
  return "application/octet-stream";
}

// The value of `key` in a query string, undecoded (tokens are hex).
std::string QueryValue(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    // The character after the key must be '=', so a longer parameter name that begins with the key
    // does not match. The first match wins.
    if (part.size() > key.size() && part.substr(0, key.size()) == key && part[key.size()] == '=')
      return std::string(part.substr(key.size() + 1));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return {};
}

// Cookies are separated by a semicolon and usually a space, so leading spaces are dropped before
// the name is compared: "a=1; b=2" yields "2" for b.
std::string CookieValue(std::string_view cookies, std::string_view name) {
  while (!cookies.empty()) {
    const size_t semi = cookies.find(';');
    std::string_view part = cookies.substr(0, semi);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    if (part.size() > name.size() && part.substr(0, name.size()) == name &&
        part[name.size()] == '=')
      return std::string(part.substr(name.size() + 1));
    if (semi == std::string_view::npos) break;
    cookies.remove_prefix(semi + 1);
  }
  return {};
}

// The enumerators serve as HTTP status numbers, so a new RoomStatus needs a value that is valid as
// one.
int HttpCode(RoomStatus s) { return static_cast<int>(s); }

// %XX in a path segment ("CH%201%20delay"); nullopt for a broken escape or a NUL.
std::optional<std::string> PercentDecoded(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Both digits are checked before std::stoi sees them, because it would throw on a non-hex
    // start and accept a single digit. A name ending in "%4" is refused here.
    if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
      return std::nullopt;
    // "%20" gives 0x20, a space; the loop then skips the two digits.
    const char c = char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
    if (c == '\0') return std::nullopt;
    out += c;
    i += 2;
  }
  return out;
}

// A catalogue entry as the API lists it, with the value the processor holds.
json CatalogueJson(const ParamEntry& e, const json& value) {
  json p{{"name", e.en},          {"name_zh", e.zh},  {"module", e.module_name},
         {"module_id", e.module}, {"param", e.param}, {"kind", ParamKindName(e.kind)},
         {"min", e.min},          {"max", e.max},     {"step", e.step},
         {"unit", e.unit},        {"value", value}};
  // Optional fields are left out rather than sent as null, so clients should test for their
  // presence.
  if (!e.choices.empty()) p["choices"] = e.choices;
  if (e.cap != VolumeCap::kNone)
    p["capped_by"] = e.cap == VolumeCap::kMic ? "maximum mic volume" : "maximum music volume";
  return p;
}

// One named write waiting for a worker; later writes to the same name replace its value
// and wait with it, so a flood of moves costs one write per worker turn.
struct PendingWrite {
  // Guarded by coalesce_mu while the job is in the pending map; the last value stored before a
  // worker takes the job is the one written.
  json value;
  // One callback per merged request; they all receive the result of the single write.
  std::vector<std::function<void(const RoomResult&)>> done;
};

}  // namespace

// State shared by three kinds of thread: one runs ioc and with it the sockets, the pool's workers
// make the calls that change the room, and Broadcast runs wherever the room reports a change.
// Workers and Broadcast reach the sockets by posting to an executor, not by touching sessions
// directly.
struct ApiServer::Impl {
  Impl(Room& r, ServerOptions o) : room(r), opt(std::move(o)), pool(size_t(opt.workers)) {
    // The option can demand a token on loopback, but it cannot waive one on another address.
    token_required = opt.require_token || !IsLoopbackAddress(opt.address);
  }

  void Log(const std::string& s) const {
    if (opt.log) opt.log(s);
  }

  Room& room;
  ServerOptions opt;
  bool token_required = false;
  std::optional<tcp::acceptor> acceptor;
  std::vector<std::thread> threads;
  asio::thread_pool pool;
  // Jobs posted to the pool and not yet finished, compared with max_queued in Busy. A write merged
  // into a pending one adds nothing.
  std::atomic<size_t> queued{0};
  // Sessions count themselves in their constructors and destructors, HTTP and WebSocket alike, and
  // Accept compares the sum with max_connections.
  std::atomic<int> connections{0};
  uint16_t port = 0;
  int subscription = 0;

  // Guards the map and the contents of the jobs in it.
  std::mutex coalesce_mu;
  std::map<std::string, std::shared_ptr<PendingWrite>> pending;

  // WebSocket clients, told of every change.
  struct WsSession;
  // Guards the session set and the batching state below it, up to last_batch. The timer is not
  // covered: it is used on the ioc thread.
  std::mutex ws_mu;
  // Owning pointers: a session in the set stays alive until Drop or Stop takes it out.
  std::set<std::shared_ptr<WsSession>> ws_sessions;
  std::chrono::steady_clock::time_point last_meters{};
  json batch = json::object();  // changes not yet sent
  bool batch_scheduled = false;
  std::chrono::steady_clock::time_point last_batch{};
  // Last, so that it goes first: the handlers it destroys may still reach the members above.
  // No concurrency hint of 1 although one thread runs it: with that hint, work posted from
  // the workers waited milliseconds for the thread to notice it.
  asio::io_context ioc;
  asio::steady_timer batch_timer{ioc};

  // --- access ---------------------------------------------------------------------------

  enum class Access { kOpen, kHeader, kCookie, kNone };

  // Tries the token header, then a bearer token, then the cookie. The kind of access is returned
  // because browsers attach cookies by themselves, so SameOrigin is stricter with them.
  Access Authenticate(const Request& req, std::string_view query) const {
    if (!token_required) return Access::kOpen;
    if (auto it = req.find(kTokenHeader);
        it != req.end() && SameToken(std::string(it->value()), opt.token))
      return Access::kHeader;
    if (auto it = req.find(http::field::authorization); it != req.end()) {
      const std::string v(it->value());
      if (v.rfind("Bearer ", 0) == 0 && SameToken(v.substr(7), opt.token)) return Access::kHeader;
    }
    if (auto it = req.find(http::field::cookie);
        it != req.end() && SameToken(CookieValue(it->value(), kCookieName), opt.token))
      return Access::kCookie;
    (void)query;
    return Access::kNone;
  }

  // A browser tells where a page came from; a write or an events socket from another
  // origin is refused. On loopback without a token the Host must name loopback too, so that a
  // page whose name was pointed at 127.0.0.1 cannot reach the service.
  bool SameOrigin(const Request& req, Access access, bool write) const {
    const std::string host(req[http::field::host]);
    if (!token_required) {
      // Cuts off the port, so "localhost:8080" is compared as "localhost".
      const size_t colon = host.rfind(':');
      const std::string name = host.substr(0, colon == std::string::npos ? host.size() : colon);
      if (name != "127.0.0.1" && name != "localhost" && name != "[::1]") return false;
    }
    auto it = req.find(http::field::origin);
    // Programs such as scripts usually send no Origin, and may write with a header token. A write
    // that rests on the cookie must name its origin.
    if (it == req.end()) return !(write && access == Access::kCookie);
    // Scheme, host and port must all match; a page served over https is therefore another origin.
    return it->value() == "http://" + host;
  }

  // --- responses ------------------------------------------------------------------------

  static Response Make(const Request& req, int status, std::string body, const char* type) {
    Response res{http::int_to_status(unsigned(status)), req.version()};
    res.set(http::field::server, "rb482d/" RB482_VERSION);
    res.set(http::field::content_type, type);
    res.set(http::field::cache_control, "no-store");
    res.set("X-Content-Type-Options", "nosniff");
    res.set("X-Frame-Options", "DENY");
    res.keep_alive(req.keep_alive());
    res.body() = std::move(body);
    // Sets Content-Length from the body, so it has to follow the assignment of the body.
    res.prepare_payload();
    return res;
  }
  static Response Json(const Request& req, int status, const json& body) {
    return Make(req, status, body.dump(), "application/json");
  }
  static Response Error(const Request& req, int status, const std::string& message) {
    return Json(req, status, json{{"error", message}});
  }
  // A failed result becomes an error reply with the room's own status; a message on a successful
  // one is passed on beside the value.
  static Response FromResult(const Request& req, const std::string& name, const RoomResult& r) {
    if (!r.Ok()) return Error(req, HttpCode(r.status), r.message);
    json body{{"name", name}, {"value", r.value}};
    if (!r.message.empty()) body["message"] = r.message;
    return Json(req, 200, body);
  }

  // --- work on the workers ----------------------------------------------------------------

  using Reply = std::function<void(Response)>;

  bool Busy() const { return queued.load() >= opt.max_queued; }

  // The reply is called on the worker thread, so a caller that owns a socket must hop back to its
  // own executor, as OnRead's callback does. The job stops counting before the reply is made.
  void RunLater(std::function<Response()> work, Reply reply) {
    ++queued;
    asio::post(pool, [this, work = std::move(work), reply = std::move(reply)] {
      Response r = work();
      --queued;
      reply(std::move(r));
    });
  }

  void QueueWrite(const Request& req, const std::string& name, json value, Reply reply) {
    // The request belongs to OnRead and is gone when a worker answers, so the callback keeps the
    // two properties that Make reads, version and keep-alive, and rebuilds a bare request from
    // them.
    auto answer = [req_version = req.version(), keep = req.keep_alive(), name,
                   reply](const RoomResult& r) {
      Request shape;
      shape.version(req_version);
      shape.keep_alive(keep);
      reply(FromResult(shape, name, r));
    };
    std::shared_ptr<PendingWrite> job;
    {
      std::lock_guard lk(coalesce_mu);
      // A job for this name has not started yet, so this request joins it. If 40, 41 and 42 arrive
      // for volume/music before a worker is free, the room gets one write of 42 and three clients
      // get its result.
      if (auto it = pending.find(name); it != pending.end()) {
        it->second->value = std::move(value);
        it->second->done.push_back(std::move(answer));
        return;
      }
      job = std::make_shared<PendingWrite>();
      job->value = std::move(value);
      job->done.push_back(std::move(answer));
      pending[name] = job;
    }
    ++queued;
    asio::post(pool, [this, name, job] {
      json value;
      {
        std::lock_guard lk(coalesce_mu);
        // Removing the job and reading its value happen under one lock. A request that comes later
        // finds no entry and starts a new job, so none is lost, and the callbacks below can be
        // walked without the lock.
        if (auto it = pending.find(name); it != pending.end() && it->second == job)
          pending.erase(it);
        value = job->value;
      }
      // Runs without coalesce_mu, so requests can go on queueing while the processor is being
      // waited for.
      const RoomResult r = room.Write(name, value);
      --queued;
      for (auto& d : job->done) d(r);
    });
  }

  // --- routes ---------------------------------------------------------------------------

  static std::optional<json> Body(const Request& req) {
    // Parsing with exceptions off marks bad input, an empty body included, as discarded, which
    // becomes nullopt and then a 400.
    json j = json::parse(req.body(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
  }

  static json StatusOf(const json& s) {
    json out = json::object();
    // On a const object, operator[] may not be used with a missing key, so the snapshot must hold
    // these names, and "values" must hold "pitch".
    for (const char* k :
         {"link", "model", "command_set", "mcu", "dsp", "mode", "input", "meters", "version"})
      out[k] = s[k];
    out["pitch"] = s["values"]["pitch"];
    return out;
  }

  // The name must be known to the room, which Route checks first. The limits describe the value to
  // clients; a PUT is handed to Room::Write without being compared with them here, so changing one
  // changes the description alone.
  static json ParamOf(const std::string& name, const json& state) {
    json p{{"name", name}, {"value", state["values"][name]}};
    if (name.rfind("volume/", 0) == 0) {
      p["type"] = "integer";
      p["min"] = 0;
      // The maximum follows the room's current limit where there is one, else 99.
      p["max"] = state["maxima"].contains(name) ? state["maxima"][name] : json(99);
    } else if (name.rfind("mute/", 0) == 0) {
      p["type"] = "boolean";
    } else if (name == "pitch") {
      p["type"] = "integer";
      p["min"] = -5;
      p["max"] = 5;
      p["unit"] = "semitone";
    } else if (name == "gate") {
      p["type"] = "integer";
      p["min"] = 0;
      p["max"] = 100;
    } else if (name == "source") {
      p["type"] = "string";
      p["values"] = state["sources"];
    }
    return p;
  }

  // Answers at once (reply called before returning) or later from a worker.
  void Route(const Request& req, Reply reply) {
    const std::string_view target(req.target().data(), req.target().size());
    const size_t q = target.find('?');
    const std::string path(target.substr(0, q));
    const std::string_view query = q == std::string_view::npos ? "" : target.substr(q + 1);
    // Anything but GET and HEAD counts as a write, so an unusual method gets the stricter checks.
    const bool write = req.method() != http::verb::get && req.method() != http::verb::head;

    // Access comes before routing, so a client without the token gets 401 whether or not the path
    // exists.
    Access access = Authenticate(req, query);
    if (access == Access::kNone) {
      // The link shown at start carries the token once; it becomes a cookie.
      const std::string given = QueryValue(query, "token");
      if (!given.empty() && SameToken(given, opt.token) && !write) {
        Response res = Make(req, 303, "", "text/plain");
        // Redirects to the path without its query, so the token does not stay in the address the
        // browser shows.
        res.set(http::field::location, path.empty() ? "/" : path);
        // HttpOnly hides the cookie from page scripts, and SameSite=Strict keeps the browser from
        // sending it with requests that other sites start.
        res.set(http::field::set_cookie,
                std::string(kCookieName) + "=" + opt.token + "; HttpOnly; SameSite=Strict; Path=/");
        return reply(std::move(res));
      }
      return reply(Error(req, 401, "the token is missing or wrong"));
    }
    if (!SameOrigin(req, access, write)) return reply(Error(req, 403, "cross-origin request"));

    // Outside the API prefix are the files of the web remote. The name is compared with the
    // entries of WebFiles, so no path from the request is opened on disk here.
    if (path.rfind(kApi, 0) != 0) {
      if (write) return reply(Error(req, 405, "the web remote's files are read only"));
      const std::string name = path == "/" ? "index.html" : path.substr(1);
      for (const WebFile& f : WebFiles()) {
        if (f.name != name) continue;
        Response res = Make(req, 200, std::string(f.bytes), ContentType(name));
        // Only our own files and sockets: nothing from elsewhere runs in the page.
        res.set("Content-Security-Policy",
                "default-src 'self'; connect-src 'self'; frame-ancestors 'none'");
        return reply(std::move(res));
      }
      return reply(Error(req, 404, "not found"));
    }
    // sizeof counts the terminating NUL, hence the minus one: "/api/v1/volume/music" leaves
    // "volume/music".
    const std::string api = path.substr(sizeof kApi - 1);
    std::vector<std::string> parts;
    // The condition allows at == size, so even an empty rest yields one empty part and parts[0]
    // exists. A trailing slash likewise gives an empty last part.
    for (size_t at = 0; at <= api.size();) {
      const size_t slash = api.find('/', at);
      parts.push_back(api.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
      if (slash == std::string::npos) break;
      at = slash + 1;
    }
    const std::string& head = parts[0];
    const bool get = req.method() == http::verb::get;
    const bool put = req.method() == http::verb::put;
    const bool post = req.method() == http::verb::post;
    // Refused before anything is queued, which bounds the waiting work. Reads are still answered
    // when the workers are behind.
    if (write && Busy()) return reply(Error(req, 503, "too many requests waiting"));

    if (head == "openapi.json" && get && parts.size() == 1) {
      for (const WebFile& f : WebFiles())
        if (f.name == "openapi.json")
          return reply(Make(req, 200, std::string(f.bytes), "application/json"));
    }
    if (head == "status" && get && parts.size() == 1)
      return reply(Json(req, 200, StatusOf(room.Snapshot())));
    if (head == "state" && get && parts.size() == 1) return reply(Json(req, 200, room.Snapshot()));

    // The named values: /params, /params/NAME (NAME as "volume/music" or "volume.music"),
    // and the short forms /volume/CH, /mute/CH, /pitch, /gate, /source.
    std::string name;
    if (head == "params") {
      if (parts.size() == 1 && get) {
        // One snapshot for the whole list, so its values belong to the same moment.
        const json s = room.Snapshot();
        json list = json::array();
        for (const ParamEntry& e : ParamCatalogue())
          list.push_back(CatalogueJson(e, s["params"][e.en]));
        return reply(Json(req, 200, json{{"params", list}}));
      }
      // The split is undone because a name may hold slashes itself: params/volume/music becomes
      // "volume/music" again. Escapes are decoded afterwards, "CH%201%20delay" to "CH 1 delay".
      std::string joined;
      for (size_t i = 1; i < parts.size(); ++i) joined += (i > 1 ? "/" : "") + parts[i];
      const auto decoded = PercentDecoded(joined);
      if (!decoded) return reply(Error(req, 400, "a broken %-escape in the name"));
      // A catalogue name ("Music Vol", "CH 1 delay"), else one of the short names.
      if (const ParamEntry* e = FindParamByName(*decoded)) {
        if (get) return reply(Json(req, 200, CatalogueJson(*e, room.Snapshot()["params"][e->en])));
        if (!put) return reply(Error(req, 405, "use GET or PUT"));
        const auto body = Body(req);
        if (!body || !body->is_object() || !body->contains("value"))
          return reply(Error(req, 400, "the body must be {\"value\": ...}"));
        // Queued under the catalogue's own spelling, the same key that the snapshot is read with.
        return QueueWrite(req, e->en, (*body)["value"], std::move(reply));
      }
      name = *decoded;
      // Dots are turned into slashes after the catalogue lookup, which has seen the name as the
      // client wrote it.
      std::replace(name.begin(), name.end(), '.', '/');
    } else if ((head == "volume" || head == "mute") && parts.size() == 2) {
      name = head + "/" + parts[1];
    } else if ((head == "pitch" || head == "gate" || head == "source") && parts.size() == 1) {
      name = head;
    }
    // The short forms and /params/NAME meet here. With no name set, the request falls through to
    // the other resources and at last to the final 404.
    if (!name.empty()) {
      if (!room.Knows(name)) return reply(Error(req, 404, "no value named " + name));
      if (get) return reply(Json(req, 200, ParamOf(name, room.Snapshot())));
      if (!put) return reply(Error(req, 405, "use GET or PUT"));
      const auto body = Body(req);
      if (!body || !body->is_object() || !body->contains("value"))
        return reply(Error(req, 400, "the body must be {\"value\": ...}"));
      return QueueWrite(req, name, (*body)["value"], std::move(reply));
    }

    if (head == "modes") {
      // POST /modes/M2/load, POST /modes/M2/save
      int n = 0;
      if (parts.size() == 3 && parts[1].size() == 2 && (parts[1][0] == 'M' || parts[1][0] == 'm'))
        n = parts[1][1] - '0';
      // A path that does not have three parts leaves n at 0, and the test of n comes first, so
      // parts[2] is not read when it does not exist. "M2" gives '2' - '0' = 2.
      if (n < 1 || n > 4 || (parts[2] != "load" && parts[2] != "save"))
        return reply(Error(req, 404, "modes are /modes/M1..M4/load or save"));
      if (!post) return reply(Error(req, 405, "use POST"));
      const bool load = parts[2] == "load";
      // Loading and saving are done by a worker, so the thread that serves the sockets does not
      // wait for them.
      return RunLater(
          [this, n, load, version = req.version(), keep = req.keep_alive()] {
            const RoomResult r = load ? room.LoadMode(n) : room.SaveMode(n);
            Request shape;
            shape.version(version);
            shape.keep_alive(keep);
            return FromResult(shape, "mode", r);
          },
          std::move(reply));
    }
    if (head == "scenes") {
      if (parts.size() == 1 && get)
        return reply(Json(req, 200, json{{"scenes", room.Snapshot()["scenes"]}}));
      int n = 0;
      // A one-character part gives a single digit; other characters fall outside 1 to 6 and end in
      // the 404 below.
      if (parts.size() == 3 && parts[2] == "run" && parts[1].size() == 1) n = parts[1][0] - '0';
      if (n < 1 || n > 6) return reply(Error(req, 404, "scenes are /scenes/1..6/run"));
      if (!post) return reply(Error(req, 405, "use POST"));
      return RunLater(
          [this, n, version = req.version(), keep = req.keep_alive()] {
            Request shape;
            shape.version(version);
            shape.keep_alive(keep);
            return FromResult(shape, "scene", room.RunScene(n));
          },
          std::move(reply));
    }
    if (head == "plugs") {
      if (parts.size() == 1 && get)
        return reply(Json(req, 200, json{{"plugs", room.Snapshot()["plugs"]}}));
      int node = 0;
      if (parts.size() == 2) {
        try {
          size_t used = 0;
          node = std::stoi(parts[1], &used);
          // std::stoi stops at the first character that is no digit, so "12x" uses 2 of 3
          // characters and is refused. Text without a number, or one too large, throws and also
          // ends as 0.
          if (used != parts[1].size()) node = 0;
        } catch (...) {
          node = 0;
        }
      }
      if (node <= 0) return reply(Error(req, 404, "plugs are /plugs/NODE"));
      if (!put) return reply(Error(req, 405, "use PUT"));
      const auto body = Body(req);
      if (!body || !body->is_object() || !(*body)["value"].is_number_integer())
        return reply(Error(req, 400, "the body must be {\"value\": N}"));
      const int value = (*body)["value"].get<int>();
      return RunLater(
          [this, node, value, version = req.version(), keep = req.keep_alive()] {
            Request shape;
            shape.version(version);
            shape.keep_alive(keep);
            return FromResult(shape, "plug", room.SetPlug(node, value));
          },
          std::move(reply));
    }
    if (head == "mode-file" && parts.size() == 1) {
      // Reading the current mode file is answered on the socket thread, while a PUT goes to a
      // worker.
      if (get) {
        std::vector<uint8_t> file;
        const RoomResult r = room.ModeFile(file);
        if (!r.Ok()) return reply(Error(req, HttpCode(r.status), r.message));
        Response res =
            Make(req, 200, std::string(file.begin(), file.end()), "application/octet-stream");
        res.set(http::field::content_disposition, "attachment; filename=\"current.mode\"");
        return reply(std::move(res));
      }
      if (!put) return reply(Error(req, 405, "use GET or PUT"));
      // Copied out of the request, which does not live until the worker runs.
      std::vector<uint8_t> file(req.body().begin(), req.body().end());
      return RunLater(
          [this, file = std::move(file), version = req.version(), keep = req.keep_alive()] {
            Request shape;
            shape.version(version);
            shape.keep_alive(keep);
            const RoomResult r = room.PushModeFile(file);
            if (!r.Ok()) return Error(shape, HttpCode(r.status), r.message);
            // The room's value is the whole body here, without the name and value wrapper of
            // FromResult.
            return Json(shape, 200, r.value);
          },
          std::move(reply));
    }
    return reply(Error(req, 404, "no such resource"));
  }

  // --- sessions ---------------------------------------------------------------------------

  struct HttpSession : std::enable_shared_from_this<HttpSession> {
    // The session is kept alive by the handlers that hold it. When no read, write or reply is
    // outstanding, it is destroyed and its connection count given back.
    HttpSession(Impl& s, tcp::socket&& socket) : server(s), stream(std::move(socket)) {
      ++server.connections;
    }
    ~HttpSession() { --server.connections; }

    void Read() {
      // A Beast parser handles a single message, so each request on a kept connection gets a new
      // one, and the limits must be set again. The buffer stays, as it may already hold the start
      // of the next request.
      parser.emplace();
      parser->body_limit(server.opt.max_body);
      parser->header_limit(8 * 1024);
      // Covers the whole read, including the idle time before the next request on a kept
      // connection.
      stream.expires_after(server.opt.request_timeout);
      http::async_read(
          stream, buffer, *parser,
          [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
      // No complete request exists to answer, so a bare HTTP/1.1 one stands in. Keep-alive is off
      // because the rest of the oversized message is still unread and would be taken for a new
      // request.
      if (ec == http::error::body_limit || ec == http::error::header_limit) {
        Request shape;
        shape.version(11);
        shape.keep_alive(false);
        return Send(Error(shape, 413, "the request is too large"));
      }
      // Also the normal end, when the client closes the connection or the deadline passes.
      if (ec) return Close();
      Request req = parser->release();
      if (websocket::is_upgrade(req)) {
        const std::string_view target(req.target().data(), req.target().size());
        const std::string path(target.substr(0, target.find('?')));
        // The token link works for plain requests alone; when a token is required, a socket must
        // bring it in a header or the cookie.
        const Access a = server.Authenticate(req, "");
        if (path != "/api/v1/events") return Send(Error(req, 404, "no such socket"));
        if (a == Access::kNone) return Send(Error(req, 401, "the token is missing or wrong"));
        // Checked as a write, so a socket opened with the cookie must name its origin.
        if (!server.SameOrigin(req, a, true)) return Send(Error(req, 403, "cross-origin request"));
        // Ends the HTTP deadline; WsSession::Run sets the timeouts for the long-lived connection.
        stream.expires_never();
        return server.StartWebSocket(stream.release_socket(), std::move(req));
      }
      // The reply may come from a worker thread: it hops back onto this session's strand.
      server.Route(req, [self = shared_from_this()](Response res) {
        asio::post(self->stream.get_executor(),
                   [self, res = std::move(res)]() mutable { self->Send(std::move(res)); });
      });
    }

    void Send(Response res) {
      // The message must outlive the asynchronous write, so the completion handler shares
      // ownership of it.
      auto shared = std::make_shared<Response>(std::move(res));
      // A fresh deadline for the write, so time spent waiting for a worker is not charged to it.
      stream.expires_after(server.opt.request_timeout);
      http::async_write(stream, *shared,
                        [self = shared_from_this(), shared](beast::error_code ec, size_t) {
                          // The next request is read after this answer is out, so one connection
                          // has one request in work and replies keep their order.
                          if (ec || !shared->keep_alive()) return self->Close();
                          self->Read();
                        });
    }

    void Close() {
      beast::error_code ec;
      // Shuts down the sending side and ignores errors, since the peer may be gone already. The
      // socket itself closes when the last handler lets go of the session.
      stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    Impl& server;
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
  };

  struct WsSession : std::enable_shared_from_this<WsSession> {
    WsSession(Impl& s, tcp::socket&& socket) : server(s), ws(std::move(socket)) {
      ++server.connections;
    }
    ~WsSession() { --server.connections; }

    void Run(Request req) {
      ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
      ws.read_message_max(server.opt.max_ws_message);
      ws.async_accept(req, [self = shared_from_this()](beast::error_code ec) {
        if (ec) return;
        {
          std::lock_guard lk(self->server.ws_mu);
          // Registered before the snapshot is taken, so a change between the two is not missed.
          // Its batch is posted to this strand and runs after this handler, so the snapshot still
          // goes out first; a change may then repeat what the snapshot had.
          self->server.ws_sessions.insert(self);
        }
        json snap = self->server.room.Snapshot();
        self->Push(std::make_shared<const std::string>(
            json{{"type", "snapshot"}, {"state", snap}}.dump()));
        self->Read();
      });
    }

    void Read() {
      // A read must stay outstanding for Beast to handle control frames, and its error is how a
      // closed or lost connection is noticed.
      ws.async_read(in, [self = shared_from_this()](beast::error_code ec, size_t) {
        if (ec) return self->Drop();
        // Clients have nothing to say on this socket but pings, answered by the library.
        self->in.consume(self->in.size());
        self->Read();
      });
    }

    // On this session's strand.
    void Push(std::shared_ptr<const std::string> msg) {
      if (dropped) return;
      // The count includes the message being written, since it leaves the queue when its write
      // completes.
      if (out.size() >= server.opt.max_ws_backlog) {
        // A client that cannot keep up is dropped rather than holding memory for it.
        server.Log("a slow events client was dropped");
        return Drop();
      }
      out.push_back(std::move(msg));
      // Beast allows one write at a time on a stream. A size of 1 means none was running;
      // otherwise the running write's handler goes on with the queue.
      if (out.size() == 1) Write();
    }

    void Write() {
      ws.text(true);
      ws.async_write(asio::buffer(*out.front()),
                     [self = shared_from_this()](beast::error_code ec, size_t) {
                       if (ec) return self->Drop();
                       // Popped on completion, not before, because the write reads from this
                       // string.
                       self->out.pop_front();
                       if (!self->out.empty()) self->Write();
                     });
    }

    void Drop() {
      // A failed read, a failed write and a full backlog can all lead here, so a second call does
      // nothing.
      if (dropped) return;
      dropped = true;
      {
        std::lock_guard lk(server.ws_mu);
        // This may release the set's ownership of the session; the handler that called Drop still
        // holds a pointer, so the object lasts until it returns.
        server.ws_sessions.erase(shared_from_this());
      }
      // Makes the outstanding read and write finish with an error, which frees the references
      // their handlers hold.
      beast::get_lowest_layer(ws).close();
    }

    Impl& server;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer in;
    // Messages are shared pointers because one batch text serves all clients.
    std::deque<std::shared_ptr<const std::string>> out;
    bool dropped = false;
  };

  // Until the handshake succeeds, the pending accept handler is the session's owner; after that it
  // joins ws_sessions.
  void StartWebSocket(tcp::socket socket, Request req) {
    auto s = std::make_shared<WsSession>(*this, std::move(socket));
    s->Run(std::move(req));
  }

  // Changes reach the clients in batches at most every batch_interval: the first change
  // after a quiet time goes out at once, the ones that follow it within the interval are
  // merged into one message, so that a drag costs a bounded number of messages per client.
  void Broadcast(const json& change) {
    // Meters alone at most every meter_interval.
    const bool meters_only =
        change.contains("meters") &&
        std::all_of(change.items().begin(), change.items().end(),
                    [](const auto& kv) { return kv.key() == "meters" || kv.key() == "version"; });
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lk(ws_mu);
    // Nothing is collected without clients, since a new one starts from a full snapshot.
    if (ws_sessions.empty()) return;
    // A meter reading that comes too soon is discarded, not kept for later.
    if (meters_only && now - last_meters < opt.meter_interval) return;
    if (change.contains("meters")) last_meters = now;
    // Values and params are merged key by key: a change of pitch followed by one of gate leaves
    // both in the batch, where plain assignment would lose pitch. Other keys are replaced whole.
    for (auto it = change.begin(); it != change.end(); ++it) {
      if ((it.key() == "values" || it.key() == "params") && batch.contains(it.key()))
        batch[it.key()].update(*it);
      else
        batch[it.key()] = *it;
    }
    // One timer wait is enough: the change is already in the batch, which goes out when the wait
    // ends.
    if (batch_scheduled) return;
    batch_scheduled = true;
    // With an interval of 50 ms and the last batch at 1000 ms, a change at 1010 is due at 1050,
    // while one at 1200 goes out at once.
    const auto due = std::max(now, last_batch + opt.batch_interval);
    // The timer is not to be shared between threads, so it is set on the ioc thread and not by the
    // caller.
    asio::post(ioc, [this, due] {
      batch_timer.expires_at(due);
      batch_timer.async_wait([this](beast::error_code ec) {
        if (!ec) SendBatch();
      });
    });
  }

  // On the server's thread.
  void SendBatch() {
    std::vector<std::shared_ptr<WsSession>> targets;
    json msg;
    {
      // The batch and the client list are taken in one step, and building the text and posting it
      // happen without the lock, so Broadcast is not held up.
      std::lock_guard lk(ws_mu);
      batch_scheduled = false;
      last_batch = std::chrono::steady_clock::now();
      msg = std::move(batch);
      batch = json::object();
      targets.assign(ws_sessions.begin(), ws_sessions.end());
    }
    if (msg.empty() || targets.empty()) return;
    // Added after the test for an empty message, which it would otherwise defeat.
    msg["type"] = "change";
    auto text = std::make_shared<const std::string>(msg.dump());
    // Push changes the session's queue, so it must run on that session's strand.
    for (auto& s : targets) asio::post(s->ws.get_executor(), [s, text] { s->Push(text); });
  }

  void Accept() {
    // Each connection gets a strand of its own, on which its handlers run one after another.
    acceptor->async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket s) {
      // The acceptor was closed, so the loop ends instead of asking again.
      if (ec == asio::error::operation_aborted) return;
      if (!ec) {
        // Over the limit the socket is closed without an answer, and accepting goes on so that
        // room freed later can be used.
        if (connections.load() >= opt.max_connections) {
          beast::error_code ignored;
          s.close(ignored);
        } else {
          std::make_shared<HttpSession>(*this, std::move(s))->Read();
        }
      }
      Accept();
    });
  }
};

ApiServer::ApiServer(Room& room, ServerOptions options)
    : impl_(std::make_unique<Impl>(room, std::move(options))) {}

// Stop returns early if nothing is running, so an explicit call before destruction does no harm.
ApiServer::~ApiServer() { Stop(); }

bool ApiServer::Start(std::string& error) {
  Impl& s = *impl_;
  // Refuses to listen with a token shorter than 32 characters where one is required, before a
  // socket is opened.
  if (s.token_required && s.opt.token.size() < 32) {
    error = "a listener that needs the token has none";
    return false;
  }
  beast::error_code ec;
  // make_address parses numeric addresses and does no name lookup, so "localhost" is translated
  // first.
  const auto address = asio::ip::make_address(
      s.opt.address == "localhost" ? std::string("127.0.0.1") : s.opt.address, ec);
  if (ec) {
    error = "bad listen address " + s.opt.address;
    return false;
  }
  s.acceptor.emplace(s.ioc);
  const tcp::endpoint ep(address, s.opt.port);
  s.acceptor->open(ep.protocol(), ec);
  // Must be set before bind. The chain of tests stops at the first failure, so the message below
  // reports that one.
  if (!ec) s.acceptor->set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) s.acceptor->bind(ep, ec);
  if (!ec) s.acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + s.opt.address + ":" + std::to_string(s.opt.port) + ": " +
            ec.message();
    s.acceptor.reset();
    return false;
  }
  // With port 0 the system chooses one, so the real number is read back for Port.
  s.port = s.acceptor->local_endpoint().port();
  // The callback refers to Impl, so Stop has to unsubscribe before Impl goes.
  s.subscription = s.room.Subscribe([&s](const json& change) { s.Broadcast(change); });
  // The first accept is started before the thread, because run returns at once when ioc has no
  // work.
  s.Accept();
  // One thread serves every socket: the work that waits (for the processor) runs on the
  // workers, and one thread spares the hand-overs between threads that cost more than the
  // sockets themselves.
  s.threads.emplace_back([&s] { s.ioc.run(); });
  return true;
}

// The order matters: first no new changes, then the socket thread ends, then the workers finish
// what is queued. Their replies are posted to a stopped ioc and do not run.
void ApiServer::Stop() {
  Impl& s = *impl_;
  if (s.threads.empty()) return;
  s.room.Unsubscribe(s.subscription);
  s.ioc.stop();
  for (auto& t : s.threads) t.join();
  s.threads.clear();
  s.pool.join();
  {
    std::lock_guard lk(s.ws_mu);
    // Session destructors count down in Impl, so the sessions are released while it still exists.
    s.ws_sessions.clear();
  }
  s.acceptor.reset();
}

uint16_t ApiServer::Port() const { return impl_->port; }
bool ApiServer::TokenRequired() const { return impl_->token_required; }

}  // namespace rb482::service
