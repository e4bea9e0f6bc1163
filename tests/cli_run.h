// kestmarch-cli run from the tests as a script would run it.
#pragma once

#include <string>
#include <vector>

struct TCliRun {
  int Code;  // the exit status, or -1 when the program did not exit
  std::string Out;
};

// Runs kestmarch-cli with the arguments, each quoted for the shell, and keeps
// what it prints; standard error goes to ErrFile.
TCliRun Cli(const std::vector<std::string>& Args, const std::string& ErrFile = "/dev/null");
