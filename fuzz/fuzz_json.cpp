// The JSON parser: any bytes give a tree or a std::runtime_error, and a tree
// written out reads back as the same text.
#include "kv_json.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TJson Tree;
  try {
    Tree = ParseJson(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const std::runtime_error&) {
    return 0;
  }
  const std::string Text = WriteJson(Tree);
  if (WriteJson(ParseJson(Text)) != Text) std::abort();
  return 0;
}
