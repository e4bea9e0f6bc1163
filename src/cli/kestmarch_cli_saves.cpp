// kestmarch-cli saves: every save of every campaign, newest first, described
// as the Load screen describes it, with its file.
#include "kestmarch_cli.h"
#include "kv_files.h"
#include "kv_ui_state.h"

#include <stdexcept>

#include <iostream>

int Saves(const std::vector<std::string>& Args) {
  if (Args.size() > 1) throw TUsageError("saves takes at most one folder");
  std::string Folder = Args.empty() ? UserFolder() : Args[0];
  if (!Folder.empty() && Folder.back() != '/') Folder += '/';
  if (!IsFolder(Folder)) throw std::runtime_error("No such folder: " + OneLine(Folder));
  for (const TSaveEntry& E : ListSaves(Folder)) std::cout << SaveSummary(E) << " / " << OneLine(E.File) << "\n";
  return 0;
}
