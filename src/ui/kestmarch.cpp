// kestmarch: the game program. Run holds the whole application; whatever
// escapes it is reported on standard error with the exit code 1.
#include "kv_ui_state.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

const char* const Help =
    "usage: kestmarch [--load SAVE | --replay LOG | --online CODE@SERVER] | --help | --version\n"
    "\n"
    "Kestmarch, a turn-based strategy game for up to seven people sharing one machine.\n"
    "\n"
    "  --load SAVE  continue the campaign saved in SAVE\n"
    "  --replay LOG watch the campaign recorded in the order log LOG\n"
    "  --online CODE@SERVER  play the seat CODE of the campaign the referee at SERVER keeps\n"
    "  --help       print this text and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Keys: Tab and Return choose, the digits are menu shortcuts, Escape goes back,\n"
    "F5 quicksaves, F9 quickloads, F11 switches fullscreen.\n"
    "Settings and saves live in ~/.local/share/Kestmarch/Kestmarch/.\n";

}  // namespace

int main(int Argc, char** Argv) {
  // Both answers come before any window or sound device is opened.
  if (Argc == 2 && std::strcmp(Argv[1], "--help") == 0) {
    std::fputs(Help, stdout);
    return 0;
  }
  if (Argc == 2 && std::strcmp(Argv[1], "--version") == 0) {
    std::printf("kestmarch %s\n", KV_VERSION);
    return 0;
  }
  try {
    return Run(Argc, Argv);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "Kestmarch: %s\n", E.what());
  } catch (...) {
    std::fprintf(stderr, "Kestmarch: an unknown error ended the game.\n");
  }
  return 1;
}
