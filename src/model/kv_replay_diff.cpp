// Document differences. A member the model writes with Put goes last in its
// record, so a month moves many members; an object's members are compared in
// place for as long as they keep their relative order, and the rest are moved
// last in the order the later document has them.
#include "kv_replay_diff.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// Appends one pointer token, escaping "~" as "~0" and "/" as "~1" character by character, so a
// member named "a/b~c" adds "/a~1b~0c"; Tokens undoes exactly this.
void AddToken(std::string& Path, std::string_view Name) {
  Path += '/';
  for (char C : Name) {
    if (C == '~')
      Path += "~0";
    else if (C == '/')
      Path += "~1";
    else
      Path += C;
  }
}

// A null Value gives [OP+PATH] and any other gives [OP+PATH, VALUE]; Apply tells the two forms
// apart by the array's size.
void Change(TJson& Changes, char Op, const std::string& Path, const TJson* Value) {
  TJson C = TJson::Array();
  C.Push(TJson(Op + Path));
  if (Value) C.Push(*Value);
  Changes.Push(std::move(C));
}

// A number is written as what it gained, which repeats from month to month
// (Body recovers by the same amount) and packs far smaller than the figure.
// Two numbers so far apart that the difference does not fit are set instead.
void Added(TJson& Changes, char Op, const std::string& Path, const TJson& From, const TJson& To) {
  int64_t Gain = 0;
  // On overflow the gain gives way to the value itself: "+" becomes "=" and "*" becomes ">", so
  // the member lands in the same place either way. From 40 to 47 writes ["+/x", 7]; from INT64_MIN
  // to 1 writes ["=/x", 1].
  if (__builtin_sub_overflow(To.Int(), From.Int(), &Gain)) {
    Change(Changes, Op == '+' ? '=' : '>', Path, &To);
    return;
  }
  const TJson Value(Gain);
  Change(Changes, Op, Path, &Value);
}

// Two values of one kind match when their numbers or texts are equal. Any other kind that is not a
// container is judged by its kind alone, and containers never match here.
bool SameScalar(const TJson& A, const TJson& B) {
  if (A.Kind() != B.Kind()) return false;
  if (A.IsInt()) return A.Int() == B.Int();
  if (A.IsString()) return A.Text() == B.Text();
  return !A.IsArray() && !A.IsObject();
}

bool IsContainer(const TJson& V) { return V.IsArray() || V.IsObject(); }

ptrdiff_t Position(const TJson& O, std::string_view Name) {
  for (size_t I = 0; I < O.Size(); ++I)
    if (O.KeyAt(I) == Name) return ptrdiff_t(I);
  return -1;
}

void Diff(const TJson& From, const TJson& To, std::string& Path, TJson& Changes);

void DiffObject(const TJson& From, const TJson& To, std::string& Path, TJson& Changes) {
  const size_t Mark = Path.size();
  // The members that kept their relative order stay where they are.
  size_t Kept = 0;
  while (Kept < To.Size() && Kept < From.Size() && From.KeyAt(Kept) == To.KeyAt(Kept)) ++Kept;
  const size_t InPlace = Kept;  // these stand at the same position in both
  // Members of From past the common prefix that To lacks are removed; those inside the prefix are
  // in To by construction.
  for (size_t I = InPlace; I < From.Size(); ++I) {
    if (To.Find(TKey(From.KeyAt(I)))) continue;
    AddToken(Path, From.KeyAt(I));
    Change(Changes, '-', Path, nullptr);
    Path.resize(Mark);
  }
  // Kept grows over the following members of To while their positions in From strictly rise; one
  // missing from From (-1) or found earlier stops it. From a b c d to a c b d: the prefix is a, c
  // extends it, b stops it, and moving b then d last gives a c d b, then a c b d.
  for (ptrdiff_t Last = ptrdiff_t(Kept) - 1; Kept < To.Size(); ++Kept) {
    const ptrdiff_t At = Position(From, To.KeyAt(Kept));
    if (At <= Last) break;
    Last = At;
  }
  for (size_t I = 0; I < To.Size(); ++I) {
    // Inside the prefix the earlier value is taken by position and past it by name. A member new
    // in To leaves Before null and falls to the last branch.
    const TJson* Before = I < InPlace ? &From.At(I) : From.Find(TKey(To.KeyAt(I)));
    AddToken(Path, To.KeyAt(I));
    if (I < Kept) {
      Diff(*Before, To.At(I), Path, Changes);
    } else if (Before && IsContainer(*Before) && Before->Kind() == To.At(I).Kind()) {
      // The move is written before the member's inner changes, so Apply moves it whole first; the
      // inner pointers name it by key, which the move leaves valid.
      Change(Changes, '>', Path, nullptr);
      Diff(*Before, To.At(I), Path, Changes);
    } else if (Before && Before->IsInt() && To.At(I).IsInt() && Before->Int() != To.At(I).Int()) {
      Added(Changes, '*', Path, *Before, To.At(I));
    } else {
      // A scalar already equal is only moved, with no value. A new member, a changed value or a
      // change of kind is set to To's value, which ">" creates when missing.
      Change(Changes, '>', Path, Before && SameScalar(*Before, To.At(I)) ? nullptr : &To.At(I));
    }
    Path.resize(Mark);
  }
}

void Diff(const TJson& From, const TJson& To, std::string& Path, TJson& Changes) {
  // List elements are matched only by index, so a list whose length changed is written whole, as
  // is any change of kind.
  if (From.Kind() != To.Kind() || (From.IsArray() && From.Size() != To.Size())) {
    Change(Changes, '=', Path, &To);
  } else if (From.IsObject()) {
    DiffObject(From, To, Path, Changes);
  } else if (From.IsArray()) {
    const size_t Mark = Path.size();
    for (size_t I = 0; I < To.Size(); ++I) {
      Path += '/';
      Path += std::to_string(I);
      Diff(From.At(I), To.At(I), Path, Changes);
      Path.resize(Mark);
    }
  } else if (From.IsInt()) {
    if (From.Int() != To.Int()) Added(Changes, '+', Path, From, To);
  } else if (!SameScalar(From, To)) {
    Change(Changes, '=', Path, &To);
  }
}

[[noreturn]] void Misfit(const std::string& Where, const char* Why) {
  throw std::runtime_error("the change at \"" + Where + "\" " + Why + ".");
}

// The tokens of a JSON pointer, unescaped.
std::vector<std::string> Tokens(const std::string& Pointer, const std::string& Where) {
  std::vector<std::string> Out;
  if (Pointer.empty()) return Out;
  if (Pointer[0] != '/') Misfit(Where, "is not a JSON pointer");
  // Each "/" opens a token, and the check above makes the first character one, so Out.back()
  // always exists. A "~" must be followed by "0" or "1"; a "~" at the very end reads as a space
  // and is refused.
  for (size_t I = 0; I < Pointer.size(); ++I) {
    const char C = Pointer[I];
    if (C == '/') {
      Out.emplace_back();
    } else if (C == '~') {
      const char E = I + 1 < Pointer.size() ? Pointer[++I] : ' ';
      if (E != '0' && E != '1') Misfit(Where, "holds a broken escape");
      Out.back() += E == '0' ? '~' : '/';
    } else {
      Out.back() += C;
    }
  }
  return Out;
}

TJson& Child(TJson& Node, const std::string& Token, const std::string& Where) {
  if (Node.IsObject()) {
    TJson* Member = Node.Find(TKey(Token));
    if (!Member) Misfit(Where, "names a member that is missing");
    return *Member;
  }
  if (!Node.IsArray()) Misfit(Where, "leads through a value that holds nothing");
  size_t Index = 0;
  // Only digits, nine at most, so std::stoul cannot overflow, and signs or spaces are refused
  // before it runs.
  if (Token.empty() || Token.size() > 9 || Token.find_first_not_of("0123456789") != std::string::npos)
    Misfit(Where, "gives an index that is not a number");
  Index = std::stoul(Token);
  if (Index >= Node.Size()) Misfit(Where, "gives an index past the list's end");
  return Node.At(Index);
}

int64_t Sum(const TJson& Number, const TJson* Gain, const std::string& Where) {
  if (!Number.IsInt() || !Gain || !Gain->IsInt()) Misfit(Where, "adds to something that is not a number");
  int64_t Out = 0;
  if (__builtin_add_overflow(Number.Int(), Gain->Int(), &Out)) Misfit(Where, "adds beyond what a number holds");
  return Out;
}

void Apply(TJson& Doc, const TJson& C) {
  if (!C.IsArray() || C.Size() < 1 || C.Size() > 2 || !C.At(0).IsString() || C.At(0).Text().empty())
    throw std::runtime_error("a change is not [WHERE] or [WHERE, VALUE].");
  const std::string& Where = C.At(0).Text();
  const char Op = Where[0];
  const TJson* Value = C.Size() == 2 ? &C.At(1) : nullptr;
  std::vector<std::string> Path = Tokens(Where.substr(1), Where);
  if (Path.empty()) {
    if (Op != '=' || !Value) Misfit(Where, "cannot change the document itself that way");
    Doc = *Value;
    return;
  }
  const std::string Last = Path.back();
  Path.pop_back();
  TJson* Parent = &Doc;
  for (const std::string& Token : Path) Parent = &Child(*Parent, Token, Where);
  // "=" and "+" go through Child, so they reach list elements as well as members but never create
  // anything; the kinds below need an object parent.
  if (Op == '=') {
    if (!Value) Misfit(Where, "has no value");
    Child(*Parent, Last, Where) = *Value;
    return;
  }
  if (Op == '+') {
    TJson& Number = Child(*Parent, Last, Where);
    Number = TJson(Sum(Number, Value, Where));
    return;
  }
  if (!Parent->IsObject()) Misfit(Where, "moves or removes something that is not a member");
  const TKey Key{std::string_view(Last)};
  if (Op == '-') {
    if (Value || !Parent->Find(Key)) Misfit(Where, "removes a member that is missing");
    Parent->Remove(Key);
  } else if (Op == '*') {
    TJson* Member = Parent->Find(Key);
    if (!Member) Misfit(Where, "adds to a member that is missing");
    Parent->Put(Key, TJson(Sum(*Member, Value, Where)));
  } else if (Op == '>') {
    TJson* Member = Parent->Find(Key);
    if (!Value && !Member) Misfit(Where, "moves a member that is missing");
    Parent->Put(Key, Value ? *Value : TJson(std::move(*Member)));
  } else {
    Misfit(Where, "has no known kind (=, +, >, * or -)");
  }
}

std::string Shown(const TJson* V) {
  if (!V) return "absent";
  std::string Text = WriteJson(*V);
  constexpr size_t Longest = 120;
  if (Text.size() > Longest) Text = Text.substr(0, Longest) + "...";
  return Text;
}

bool Differ(const TJson* E, const TJson* F, std::string& Path, TFieldDifference& D) {
  auto Found = [&](const TJson* Ex, const TJson* Fo) {
    // Found names the root "/" rather than the empty pointer and returns true, so every caller
    // returns at once with Path as D copied it.
    D = {false, Path.empty() ? "/" : Path, Shown(Ex), Shown(Fo)};
    return true;
  };
  if (!E || !F || E->Kind() != F->Kind()) return Found(E, F);
  if (!IsContainer(*E)) return SameScalar(*E, *F) ? false : Found(E, F);
  const size_t Mark = Path.size();
  const size_t Both = std::min(E->Size(), F->Size());
  // The loop covers the indices both sides share and, when sizes differ, one more, so the first
  // element or member only one side has is reported as absent.
  for (size_t I = 0; I <= Both && I < std::max(E->Size(), F->Size()); ++I) {
    if (E->IsArray()) {
      Path += '/';
      Path += std::to_string(I);
      if (Differ(I < E->Size() ? &E->At(I) : nullptr, I < F->Size() ? &F->At(I) : nullptr, Path, D)) return true;
    } else {
      // Members in another order differ in the text even when every value is the same.
      const std::string& Name = I < E->Size() ? E->KeyAt(I) : F->KeyAt(I);
      AddToken(Path, Name);
      const TJson* Theirs = F->Find(TKey(Name));
      const TJson* Ours = E->Find(TKey(Name));
      // A member that does not stand at the same index in F differs even when F holds it elsewhere
      // unchanged: {"a":1,"b":2} against {"b":2,"a":1} reports "/a", 1 and 1 (in another place).
      if (I >= F->Size() || F->KeyAt(I) != Name) {
        Found(Ours, Theirs);
        if (Theirs) D.Found += " (in another place)";
        return true;
      }
      if (Differ(Ours, Theirs, Path, D)) return true;
    }
    Path.resize(Mark);
  }
  return false;
}

}  // namespace

void DiffDocuments(const TJson& From, const TJson& To, TJson& Changes) {
  std::string Path;
  Diff(From, To, Path, Changes);
}

void ApplyChanges(TJson& Doc, const TJson& Changes) {
  if (!Changes.IsArray()) throw std::runtime_error("the changes are not a list.");
  // Each change applies to the document the previous ones left; the first that does not fit raises
  // with those before it already applied.
  for (size_t I = 0; I < Changes.Size(); ++I) Apply(Doc, Changes.At(I));
}

TFieldDifference FirstDifference(const TJson& Expected, const TJson& Found) {
  TFieldDifference D;
  std::string Path;
  Differ(&Expected, &Found, Path, D);
  return D;
}
