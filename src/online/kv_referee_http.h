// The referee's HTTP/1.1 face: its routes, the checks every request passes
// (the version, the code, the size and form of the body, the rate), and the
// server's start and stop. HTTPS when a certificate and key are given.
#pragma once

#include "kv_referee.h"

#include <memory>
#include <string>

struct TServerOptions {
  std::string Bind = "0.0.0.0";
  int Port = DefaultRefereePort;  // 0: any free port
  std::string Cert, Key;          // both, for HTTPS
  int Threads = 64;               // requests served at once; each waiting seat holds one
  int Rate = 20;                  // requests a second from one address or one code, on average
};

class TRefereeServer {
 public:
  TRefereeServer(TReferee& R, const TServerOptions& Options);
  ~TRefereeServer();
  // The port it listens on; raises when it cannot listen.
  int Port() const;
  // Serves until Stop; the request at hand is finished first.
  void Run();
  void Stop();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> Impl;
};
