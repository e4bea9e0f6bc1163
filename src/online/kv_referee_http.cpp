// The referee's routes. A request is answered with JSON; a refusal with its
// status and {"error": sentence}, and nothing else.
#include "kv_referee_http.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

// Sets the status and a JSON body; every answer of the routes, refusals included, goes through
// here.
void Answer(httplib::Response& Res, int Status, const std::string& Body) {
  Res.status = Status;
  Res.set_content(Body, "application/json");
}

// Builds the refusal body as the one-member object {"error": Why} through nlohmann::json, so
// quotes in Why come out escaped.
void Refuse(httplib::Response& Res, int Status, const std::string& Why) {
  Answer(Res, Status, nlohmann::json({{"error", Why}}).dump());
}

// Tokens refill at Rate a second up to twice that; a request takes one.
class TRateLimit {
 public:
  explicit TRateLimit(int R) : Rate(R) {}
  bool Take(const std::string& Who) {
    const std::lock_guard<std::mutex> Hold(Lock);
    const TClock::time_point Now = TClock::now();
    // Forgotten once idle long enough to have filled up again, so that many addresses cannot fill the memory.
    if (Buckets.size() > 10000)
      for (auto It = Buckets.begin(); It != Buckets.end();)
        It = Now - It->second.Last > std::chrono::seconds(10) ? Buckets.erase(It) : std::next(It);
    // A requester seen for the first time starts full: at Rate 20 a new address may send 40
    // requests at once before being held to 20 a second.
    auto [It, New] = Buckets.try_emplace(Who, TBucket{2.0 * Rate, Now});
    TBucket& B = It->second;
    // The refill is in proportion to the time since the last call: at Rate 20, a bucket idle for
    // 0.5 s gains 10 tokens, capped at 40. Last moves on every call, refused or not.
    B.Tokens = std::min(2.0 * Rate, B.Tokens + std::chrono::duration<double>(Now - B.Last).count() * Rate);
    B.Last = Now;
    // Below one token the request is refused and nothing is taken, so refused requests do not push
    // the bucket below zero.
    if (B.Tokens < 1) return false;
    B.Tokens -= 1;
    return true;
  }

 private:
  struct TBucket {
    double Tokens;
    TClock::time_point Last;
  };
  const int Rate;
  std::mutex Lock;
  // Keyed by whatever string the caller passes: the remote address for ByAddress, the seat code's
  // secret for ByCode.
  std::map<std::string, TBucket> Buckets;
};

// The request's body as JSON holding exactly the members Known; raises TRefusal(400).
nlohmann::json Body(const httplib::Request& Req, const std::set<std::string>& Known) {
  nlohmann::json J;
  try {
    J = nlohmann::json::parse(Req.body);
  } catch (const nlohmann::json::exception&) {
    throw TRefusal(400, "The request's body is not JSON.");
  }
  if (!J.is_object()) throw TRefusal(400, "The request's body is not a JSON object.");
  // Any unknown member refuses the whole request, naming the first one met; missing members are
  // left for each route to judge.
  for (const auto& Member : J.items())
    if (!Known.count(Member.key())) throw TRefusal(400, "The request has a field this referee does not know: \"" + Member.key() + "\".");
  return J;
}

// Returns Default only when Key is absent; a member that is present but not an integer, such as
// 3.5 or "3", is refused rather than defaulted.
int64_t Whole(const nlohmann::json& J, const char* Key, int64_t Default) {
  if (!J.contains(Key)) return Default;
  if (!J[Key].is_number_integer()) throw TRefusal(400, std::string("\"") + Key + "\" is a whole number.");
  return J[Key].get<int64_t>();
}

}  // namespace

// Owns the server, the two rate limits and the clock thread; Running is shared between that thread
// and Stop.
struct TRefereeServer::TImpl {
  TReferee& Referee;
  TServerOptions Options;
  std::unique_ptr<httplib::Server> Http;
  TRateLimit ByAddress, ByCode;
  int BoundPort = -1;
  std::atomic<bool> Running{true};
  std::thread Clock;

  TImpl(TReferee& R, const TServerOptions& O) : Referee(R), Options(O), ByAddress(O.Rate), ByCode(O.Rate) {}

  // The seat the request's code opens in campaign Id.
  int64_t Seat(const httplib::Request& Req, const std::string& Id) {
    // The header must read "Bearer " followed by a seat code; a missing header gives an empty
    // string and fails the prefix test.
    const std::string Auth = Req.get_header_value("Authorization");
    const std::string Bearer = "Bearer ";
    TSeatCode Code;
    // A readable code for a different campaign gets the same 401 as an unreadable one, before the
    // referee is asked.
    if (Auth.compare(0, Bearer.size(), Bearer) != 0 || !ReadSeatCode(Auth.substr(Bearer.size()), Code) || Code.Campaign != Id)
      throw TRefusal(401, "That code opens no seat of this campaign.");
    // The per-code limit is charged before the referee checks the secret, so requests with a wrong
    // secret are limited too.
    if (!ByCode.Take(Code.Secret)) throw TRefusal(429, "Too many requests with this code: wait a moment.");
    return Referee.Seat(Id, Code.Secret);
  }

  void Routes() {
    httplib::Server& S = *Http;
    S.set_payload_max_length(MostRequestBytes);
    S.set_read_timeout(5, 0);
    S.set_write_timeout(5, 0);
    S.set_keep_alive_timeout(10);
    const int Threads = Options.Threads;
    S.new_task_queue = [Threads] { return new httplib::ThreadPool(size_t(Threads)); };
    // Runs before any route: the address limit first, so even a request of the wrong version costs
    // a token; then the version header, which /health alone need not carry.
    S.set_pre_routing_handler([this](const httplib::Request& Req, httplib::Response& Res) {
      if (!ByAddress.Take(Req.remote_addr)) {
        Refuse(Res, 429, "Too many requests from this address: wait a moment.");
        return httplib::Server::HandlerResponse::Handled;
      }
      const std::string Version = Req.get_header_value(VersionHeader);
      if (Req.path != "/health" && Version != KV_VERSION) {
        Refuse(Res, 400, "This referee plays Kestmarch " + std::string(KV_VERSION) + "; the request comes from " +
                             (Version.empty() ? std::string("an unknown version") : "Kestmarch " + Version) +
                             ". Both must be the same version.");
        return httplib::Server::HandlerResponse::Handled;
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    S.set_error_handler([](const httplib::Request&, httplib::Response& Res) {
      // A refusal already written by a route or by the exception handler keeps its body; only
      // bodiless errors are given one here.
      if (!Res.body.empty()) return;
      // A body over the limit is answered as 400 rather than 413, with the limit in whole KB,
      // rounded down.
      if (Res.status == 413) Refuse(Res, 400, "The request's body is larger than " + std::to_string(MostRequestBytes / 1024) + " KB.");
      else if (Res.status == 404) Refuse(Res, 404, "The referee has no such address.");
      else Refuse(Res, Res.status, "The referee cannot answer that request.");
    });
    S.set_exception_handler([](const httplib::Request&, httplib::Response& Res, std::exception_ptr Raised) {
      try {
        // TRefusal is caught before std::exception, which it derives from through runtime_error,
        // so a refusal keeps its own status; any other failure becomes 500.
        std::rethrow_exception(Raised);
      } catch (const TRefusal& R) {
        Refuse(Res, R.Status, R.what());
      } catch (const std::exception& E) {
        Refuse(Res, 500, std::string("The referee failed: ") + E.what());
      } catch (...) {
        Refuse(Res, 500, "The referee failed.");
      }
    });

    // Needs no code and no version header, so a client of any version can learn which version this
    // referee plays.
    S.Get("/health", [](const httplib::Request&, httplib::Response& Res) {
      Answer(Res, 200, nlohmann::json({{"ok", true}, {"version", KV_VERSION}}).dump());
    });
    S.Post("/campaigns", [this](const httplib::Request& Req, httplib::Response& Res) {
      // Only these five members are accepted; scenario, difficulty and seed fall back to
      // TOnlineSetup's defaults, turnLimit to 0.
      const nlohmann::json J = Body(Req, {"scenario", "difficulty", "seed", "leaders", "turnLimit"});
      TOnlineSetup Setup;
      Setup.Scenario = Whole(J, "scenario", Setup.Scenario);
      Setup.Difficulty = Whole(J, "difficulty", Setup.Difficulty);
      Setup.Seed = Whole(J, "seed", Setup.Seed);
      Setup.TurnLimit = Whole(J, "turnLimit", 0);
      // leaders is the one member that must be present, as an array of integers; an empty array
      // passes here and is left to the referee.
      if (!J.contains("leaders") || !J["leaders"].is_array()) throw TRefusal(400, "\"leaders\" lists the persons' leaders.");
      for (const auto& L : J["leaders"]) {
        if (!L.is_number_integer()) throw TRefusal(400, "\"leaders\" lists the persons' leaders by number.");
        Setup.Leaders.push_back(L.get<int64_t>());
      }
      const TCreatedCampaign Made = Referee.Create(Setup);
      nlohmann::json Seats = nlohmann::json::array();
      for (const auto& [Fid, Code] : Made.Seats) Seats.push_back({{"fellowship", Fid}, {"code", Code}});
      Answer(Res, 201, nlohmann::json({{"campaign", Made.Id}, {"seats", Seats}, {"spectator", Made.Spectator}}).dump());
    });
    // The campaign id is one to 32 lowercase hex digits; any other path falls through to the error
    // handler's 404.
    const std::string Campaign = "/campaigns/([0-9a-f]{1,32})";
    S.Get(Campaign + "/status", [this](const httplib::Request& Req, httplib::Response& Res) {
      const std::string Id = Req.matches[1];
      Answer(Res, 200, StatusText(Referee.Status(Id, Seat(Req, Id))));
    });
    S.Get(Campaign + "/state", [this](const httplib::Request& Req, httplib::Response& Res) {
      const std::string Id = Req.matches[1];
      Answer(Res, 200, Referee.State(Id, Seat(Req, Id)));
    });
    S.Get(Campaign + "/events", [this](const httplib::Request& Req, httplib::Response& Res) {
      const std::string Id = Req.matches[1];
      const int64_t Seated = Seat(Req, Id);
      int64_t Since = 0;
      const std::string Asked = Req.get_param_value("since");
      try {
        size_t Used = 0;
        // since is required: an empty value makes stoll throw, and trailing text such as "12x"
        // leaves Used at 2, short of 3; both become the 400 below.
        Since = std::stoll(Asked, &Used);
        if (Used != Asked.size()) throw std::invalid_argument(Asked);
      } catch (const std::exception&) {
        throw TRefusal(400, "\"since\" is the version last seen, a whole number.");
      }
      // Holds this pool thread until the campaign passes Since or WaitSeconds run out, which is
      // why each waiting seat takes one of Options.Threads.
      Answer(Res, 200, StatusText(Referee.WaitFor(Id, Seated, Since, std::chrono::seconds(WaitSeconds))));
    });
    S.Post(Campaign + "/decisions", [this](const httplib::Request& Req, httplib::Response& Res) {
      const std::string Id = Req.matches[1];
      const int64_t Seated = Seat(Req, Id);
      const nlohmann::json J = Body(Req, {"version", "decision"});
      if (!J.contains("version") || !J.contains("decision")) throw TRefusal(400, "A decision needs \"version\" and \"decision\".");
      // The default of 0 is never used: the check above has made sure version is present.
      const int64_t Version = Whole(J, "version", 0);
      TWireDecision D;
      try {
        // The decision is re-serialised for ReadDecision, whose runtime_error becomes a 400 naming
        // what it found wrong.
        D = ReadDecision(J["decision"].dump());
      } catch (const std::runtime_error& E) {
        throw TRefusal(400, std::string("That is not a decision: ") + E.what());
      }
      const TDecisionAnswer A = Referee.Decide(Id, Seated, Version, D.Taken());
      Answer(Res, 200, nlohmann::json({{"version", A.Version}, {"outcome", A.Outcome}, {"repeated", A.Repeated}}).dump());
    });
  }
};

TRefereeServer::TRefereeServer(TReferee& R, const TServerOptions& Options) : Impl(std::make_unique<TImpl>(R, Options)) {
  // Only one of the two is refused; neither gives plain HTTP, both give HTTPS.
  if (Options.Cert.empty() != Options.Key.empty()) throw std::runtime_error("HTTPS needs both --cert and --key.");
  if (!Options.Cert.empty()) {
    Impl->Http = std::make_unique<httplib::SSLServer>(Options.Cert.c_str(), Options.Key.c_str());
    if (!Impl->Http->is_valid()) throw std::runtime_error("The certificate or key cannot be read: " + Options.Cert + ", " + Options.Key + ".");
  } else {
    Impl->Http = std::make_unique<httplib::Server>();
  }
  Impl->Routes();
  // With Port 0 the system chooses and bind_to_any_port returns the port it got; otherwise
  // bind_to_port's success maps to the asked port or to -1, which is refused below.
  Impl->BoundPort = Options.Port == 0 ? Impl->Http->bind_to_any_port(Options.Bind)
                                      : (Impl->Http->bind_to_port(Options.Bind, Options.Port) ? Options.Port : -1);
  if (Impl->BoundPort < 0)
    throw std::runtime_error("The referee cannot listen on " + Options.Bind + " port " + std::to_string(Options.Port) + ".");
}

TRefereeServer::~TRefereeServer() {
  // Stop ends the clock loop and the server before the thread is joined; the thread is not
  // joinable when Run was never called.
  Stop();
  if (Impl->Clock.joinable()) Impl->Clock.join();
}

int TRefereeServer::Port() const { return Impl->BoundPort; }

void TRefereeServer::Run() {
  // Turn limits are looked at once a second.
  Impl->Clock = std::thread([this] {
    while (Impl->Running) {
      Impl->Referee.StandInForLate(TClock::now());
      // The second is slept in tenths so that Stop is noticed within about 100 ms rather than a
      // whole second.
      for (int Tenth = 0; Tenth < 10 && Impl->Running; ++Tenth) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  // Blocks the caller until Stop; the clock thread runs beside it.
  Impl->Http->listen_after_bind();
}

void TRefereeServer::Stop() {
  Impl->Running = false;
  // Close wakes the requests held in WaitFor, so pool threads can finish before the server stops.
  Impl->Referee.Close();
  Impl->Http->stop();
}
