/*
 * Runs kestmarch-cli through the shell with each argument single-quoted and standard error
 * redirected, reads all of standard output, and turns the wait status into an exit code.
 */
#include "cli_run.h"

#include <cstdio>
#include <sys/wait.h>

namespace {

std::string Quote(const std::string& S) {
  std::string Q = "'";
  // A single quote closes the quoting, adds an escaped quote and reopens, so it's becomes
  // 'it'\''s'.
  for (char C : S) Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Q + "'";
}

}  // namespace

TCliRun Cli(const std::vector<std::string>& Args, const std::string& ErrFile) {
  std::string Line = KV_CLI;
  for (const auto& A : Args) Line += " " + Quote(A);
  Line += " 2>" + Quote(ErrFile);
  FILE* Pipe = popen(Line.c_str(), "r");
  std::string Out;
  char Buf[4096];
  for (size_t Got; (Got = fread(Buf, 1, sizeof Buf, Pipe)) > 0;) Out.append(Buf, Got);
  const int Status = pclose(Pipe);
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Out};
}
