// What changed in the campaign document between two moments, written so that
// the later document can be rebuilt from the earlier one exactly, member
// order and all (the checksum covers the order), and the first field in which
// two documents part, for a reader who must find where a replay went astray.
#pragma once

#include "kv_json.h"

#include <string>

// The changes that turn From into To, appended to the array Changes. Each is
// an array [WHERE, VALUE] or [WHERE] with WHERE a JSON pointer prefixed by
// what happens there: "=" the value is replaced where it stands, "+" the
// number there gains VALUE, ">" the member goes last in its object (with
// VALUE: set to it, created if missing; without: moved as it is), "*" the
// number goes last and gains VALUE, "-" the member is removed.
void DiffDocuments(const TJson& From, const TJson& To, TJson& Changes);

// Applies changes made by DiffDocuments; raises std::runtime_error when one
// does not fit the document (a pointer leading nowhere, a malformed change).
void ApplyChanges(TJson& Doc, const TJson& Changes);

// The first field, in the order of the text form, where Found parts from
// Expected: its JSON pointer and both values in text form ("absent" for a
// member one of them lacks). Empty Path and Same set when they are equal.
struct TFieldDifference {
  bool Same = true;
  std::string Path, Expected, Found;
};
TFieldDifference FirstDifference(const TJson& Expected, const TJson& Found);
