// kestmarch: the game program. Run holds the whole application; whatever
// escapes it is reported on standard error with the exit code 1.
#include "kv_ui_state.h"

#include <cstdio>
#include <exception>

int main(int Argc, char** Argv) {
  try {
    return Run(Argc, Argv);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "Kestmarch: %s\n", E.what());
  } catch (...) {
    std::fprintf(stderr, "Kestmarch: an unknown error ended the game.\n");
  }
  return 1;
}
