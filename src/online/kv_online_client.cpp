// Requests to a referee, through cpp-httplib.
#include "kv_online_client.h"

#include <atomic>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

// Member K of J, of kind Kind; raises when it is missing or of another kind.
TJson& Member(TJson& J, const char* K, TJsonKind Kind) {
  // Find is asked only of an object, so a J that is not an object, a missing K and a member of
  // another kind all end in the same runtime_error, which State turns into a 502.
  TJson* M = J.IsObject() ? J.Find(TKey(std::string_view(K))) : nullptr;
  if (!M || M->Kind() != Kind) throw std::runtime_error(std::string("no \"") + K + "\" of its kind");
  return *M;
}

}  // namespace

// Each Get and Post passes through Once, which may send a request a second time, and then through
// Checked, which turns the result into a body or a TOnlineError.
struct TOnlineClient::TImpl {
  std::unique_ptr<httplib::Client> Http;

  // Every request names this build's version. Authorization is added only for a non-empty code, so
  // Health and Host go out without one.
  httplib::Headers Headers(const std::string& Code) const {
    httplib::Headers H = {{VersionHeader, KV_VERSION}};
    if (!Code.empty()) H.emplace("Authorization", "Bearer " + Code);
    return H;
  }

  // The campaign's path for a seat code.
  static std::string PathOf(const std::string& Code, const std::string& Rest) {
    // The code is checked before anything is sent, so a mistyped code raises 401 without reaching
    // the referee. Only the campaign's id goes into the path; the whole code travels in the
    // header.
    TSeatCode Parts;
    if (!ReadSeatCode(Code, Parts)) throw TOnlineError(401, "That is not a seat code: it is the campaign's id, a dash and 32 letters and digits.");
    return "/campaigns/" + Parts.Campaign + Rest;
  }

  // Status 0 stands for no answer at all, so Lost() is true and the caller may try again. Any
  // answer outside 200 to 299 keeps the referee's own status.
  static std::string Checked(const httplib::Result& R) {
    // A certificate nobody vouches for is no passing loss of the referee: trying again will not help.
    if (!R && R.error() == httplib::Error::SSLServerVerification)
      throw TOnlineError(495, "The referee's certificate is not one this machine trusts. If its host made it, set "
                              "SSL_CERT_FILE to that certificate.");
    if (!R) throw TOnlineError(0, "The referee cannot be reached (" + httplib::to_string(R.error()) + ").");
    if (R->status >= 200 && R->status < 300) return R->body;
    std::string Why = "The referee answers " + std::to_string(R->status) + ".";
    // The referee's sentence is the "error" string of its JSON body. A body that is not JSON, or
    // that lacks that string, leaves the plain sentence naming the status.
    try {
      Why = nlohmann::json::parse(R->body).at("error").get<std::string>();
    } catch (const nlohmann::json::exception&) {
    }
    throw TOnlineError(R->status, Why);
  }

  // A connection kept open may have been closed by the referee just as a
  // request went out on it: such a request is sent once more, on a fresh one.
  // A decision sent twice is answered as taken, never taken twice.
  // A request cut off by Stop is not sent again.
  template <class TSend>
  httplib::Result Once(TSend Send) {
    httplib::Result R = Send();
    // Only a read or write failure is sent again, and only once. If the second send fails too,
    // that result goes to Checked and raises with status 0. A connection failure or a timeout is
    // never sent again.
    if (!R && !Stopped && (R.error() == httplib::Error::Read || R.error() == httplib::Error::Write)) R = Send();
    return R;
  }
  // Stop sets this from another thread while a request is under way, and Once reads it, so it is
  // atomic.
  std::atomic<bool> Stopped{false};
  std::string Get(const std::string& Path, const std::string& Code) {
    // The lambda captures Path and Code by reference. That holds because Once runs it, at most
    // twice, before Get returns.
    return Checked(Once([&] { return Http->Get(Path, Headers(Code)); }));
  }
  std::string Post(const std::string& Path, const std::string& Code, const std::string& Body) {
    return Checked(Once([&] { return Http->Post(Path, Headers(Code), Body, "application/json"); }));
  }
};

TOnlineClient::TOnlineClient(const std::string& Server) : Impl(std::make_unique<TImpl>()) {
  const bool Scheme = Server.find("://") != std::string::npos;
  Impl->Http = std::make_unique<httplib::Client>(Scheme ? Server : "http://" + Server);
  Impl->Http->set_connection_timeout(5, 0);
  // A wait is held open for WaitSeconds; the answer may take a little longer.
  Impl->Http->set_read_timeout(WaitSeconds + 10, 0);
  Impl->Http->set_write_timeout(5, 0);
  // Keep-alive reuses one connection across calls, which is why Once may meet a connection the
  // referee has already closed.
  Impl->Http->set_keep_alive(true);
}

// The destructor is defined here, where TImpl is complete, so the unique_ptr can delete it.
TOnlineClient::~TOnlineClient() = default;

std::string TOnlineClient::Health() {
  std::string Version;
  try {
    // A body that is not JSON, or that has no string "version", means the server is of another
    // kind, and that is answered as 502.
    Version = nlohmann::json::parse(Impl->Get("/health", "")).at("version").get<std::string>();
  } catch (const nlohmann::json::exception&) {
    throw TOnlineError(502, "That server is not a Kestmarch referee.");
  }
  // The two versions must be equal as text; any difference refuses.
  if (Version != KV_VERSION)
    throw TOnlineError(400, "The referee plays Kestmarch " + Version + "; this game is Kestmarch " + KV_VERSION +
                                ". Both must be the same version.");
  return Version;
}

TCreatedCampaign TOnlineClient::Host(const TOnlineSetup& Setup) {
  const nlohmann::json Body = {{"scenario", Setup.Scenario}, {"difficulty", Setup.Difficulty}, {"seed", Setup.Seed},
                               {"leaders", Setup.Leaders},   {"turnLimit", Setup.TurnLimit}};
  try {
    const nlohmann::json J = nlohmann::json::parse(Impl->Post("/campaigns", "", Body.dump()));
    TCreatedCampaign Made;
    Made.Id = J.at("campaign").get<std::string>();
    for (const auto& S : J.at("seats")) Made.Seats.push_back({S.at("fellowship").get<int64_t>(), S.at("code").get<std::string>()});
    Made.Spectator = J.at("spectator").get<std::string>();
    return Made;
  } catch (const nlohmann::json::exception& E) {
    throw TOnlineError(502, std::string("The referee's answer is not a new campaign: ") + E.what());
  }
}

TOnlineStatus TOnlineClient::Status(const std::string& Code) { return ReadStatus(Impl->Get(Impl->PathOf(Code, "/status"), Code)); }

TOnlineStatus TOnlineClient::Wait(const std::string& Code, int64_t Since) {
  // The referee holds this request open until the campaign passes Since or its wait ends. This is
  // why the read timeout is WaitSeconds + 10, that is 25 + 10 = 35 seconds.
  return ReadStatus(Impl->Get(Impl->PathOf(Code, "/events?since=" + std::to_string(Since)), Code));
}

TSeatState TOnlineClient::State(const std::string& Code) {
  const std::string Text = Impl->Get(Impl->PathOf(Code, "/state"), Code);
  TSeatState S;
  try {
    TJson J = ParseJson(Text);
    S.Version = Member(J, "version", JInt).Int();
    S.Hash = Member(J, "hash", JString).Text();
    const TJson& Lines = Member(J, "chronicle", JArray);
    for (size_t I = 0; I < Lines.Size(); ++I)
      if (Lines.At(I).Kind() == JString) S.Chronicle.push_back(Lines.At(I).Text());
    // The document is moved out of J, which is local to this block.
    S.Document = std::move(Member(J, "document", JObject));
  } catch (const std::exception& E) {
    throw TOnlineError(502, std::string("The referee's answer is not a campaign: ") + E.what());
  }
  // This check stands after the catch, so a mismatch raises its own sentence rather than the one
  // for an answer that is not a campaign.
  if (HashText(WriteJson(S.Document)) != S.Hash)
    throw TOnlineError(502, "The campaign received does not match the referee's hash: it was damaged on the way.");
  return S;
}

TDecisionAnswer TOnlineClient::Decide(const std::string& Code, int64_t Version, const TDecided& D) {
  std::string Line = DecisionLine(D);
  Line.pop_back();  // its line feed
  // The body is put together by hand, so the decision travels as the order log's line as it
  // stands, inside JSON.
  const std::string Body = "{\"version\":" + std::to_string(Version) + ",\"decision\":" + Line + "}";
  try {
    const nlohmann::json J = nlohmann::json::parse(Impl->Post(Impl->PathOf(Code, "/decisions"), Code, Body));
    // Repeated is true when the referee answers a decision it already took. This makes sending
    // again after a lost answer harmless.
    return {J.at("version").get<int64_t>(), J.at("outcome").get<std::string>(), J.at("repeated").get<bool>()};
  } catch (const nlohmann::json::exception& E) {
    throw TOnlineError(502, std::string("The referee's answer is not a decision's: ") + E.what());
  }
}

void TOnlineClient::Stop() {
  // Stopped is set before stop(), so Once sees it when the cut request fails and does not send
  // that request again.
  Impl->Stopped = true;
  Impl->Http->stop();
}
