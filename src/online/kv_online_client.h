// A seat's side of online play: the requests a game or kestmarch-cli makes of
// a referee. Each call is one request; a refusal raises TOnlineError with the
// referee's sentence, and a referee out of reach raises it with Lost set, so
// that the caller keeps what it was sending and tries again.
#pragma once

#include "kv_online_wire.h"

#include <memory>
#include <stdexcept>
#include <string>

struct TOnlineError : std::runtime_error {
  int Status;  // the referee's status; 0 when it could not be reached
  TOnlineError(int S, const std::string& Why) : std::runtime_error(Why), Status(S) {}
  bool Lost() const { return Status == 0; }
};

// The campaign as a seat holds it: checked against the referee's hash.
struct TSeatState {
  int64_t Version = 0;
  std::string Hash;
  TJson Document;
  std::vector<std::string> Chronicle;
};

class TOnlineClient {
 public:
  // Server: "http://host:port", "https://host" or "host:port".
  explicit TOnlineClient(const std::string& Server);
  ~TOnlineClient();
  TOnlineClient(const TOnlineClient&) = delete;
  TOnlineClient& operator=(const TOnlineClient&) = delete;

  // The referee's version; raises when it plays another than this build's.
  std::string Health();
  TCreatedCampaign Host(const TOnlineSetup& Setup);
  TOnlineStatus Status(const std::string& Code);
  // The status once the campaign passes version Since, or after the referee's wait.
  TOnlineStatus Wait(const std::string& Code, int64_t Since);
  // Raises when the document does not match the referee's hash.
  TSeatState State(const std::string& Code);
  TDecisionAnswer Decide(const std::string& Code, int64_t Version, const TDecided& D);
  // Ends the request under way from another thread (it raises as a lost referee would).
  void Stop();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};
