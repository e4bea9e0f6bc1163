#include "kv_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace {
// Objects up to this size are scanned: a table would not pay for itself.
constexpr size_t ScanLimit = 8;
}  // namespace

// A value written over an equal number, flag or text changes nothing a
// reader finds by name, though the member may move: it is not counted.
bool TJson::SameScalar(const TJson& A, const TJson& B) {
  if (A.Kind_ != B.Kind_) return false;
  switch (A.Kind_) {
    case JNull:
    case JFalse:
    case JTrue: return true;
    case JInt: return A.Int_ == B.Int_;
    case JString: return A.Body_->Text == B.Body_->Text;
    default: return false;
  }
}

TJson::TJson(std::string V) : Kind_(JString), Serial_(++Serials_), Body_(std::make_unique<TBody>()) {
  Body_->Text = std::move(V);
}

TJson::TJson(const TJson& O)
    : Kind_(O.Kind_), Int_(O.Int_), Serial_(++Serials_), Body_(O.Body_ ? std::make_unique<TBody>(*O.Body_) : nullptr) {}

// The node moved from is left null.
TJson::TJson(TJson&& O) noexcept
    : Kind_(O.Kind_), Int_(O.Int_), Serial_(++Serials_), Body_(std::move(O.Body_)) {
  // A number or a flag is copied; anything else is taken from the node moved from.
  if (Body_) ++Writes_;
  O.Kind_ = JNull;
  O.Int_ = 0;
}

TJson& TJson::operator=(const TJson& O) {
  TJson Copy(O);
  Swap(Copy);
  ++Writes_;
  Serial_ = ++Serials_;
  return *this;
}

TJson& TJson::operator=(TJson&& O) noexcept {
  if (this != &O) {
    TJson Taken(std::move(O));
    Swap(Taken);
  }
  ++Writes_;
  Serial_ = ++Serials_;
  return *this;
}

void TJson::Swap(TJson& O) noexcept {
  std::swap(Kind_, O.Kind_);
  std::swap(Int_, O.Int_);
  Body_.swap(O.Body_);
}

TJson TJson::Object() {
  TJson V;
  V.Kind_ = JObject;
  V.Body_ = std::make_unique<TBody>();
  return V;
}

TJson TJson::Array() {
  TJson V;
  V.Kind_ = JArray;
  V.Body_ = std::make_unique<TBody>();
  return V;
}

const std::string& TJson::Text() const {
  static const std::string None;
  return Kind_ == JString ? Body_->Text : None;
}

void TJson::Missing(size_t I) { throw std::out_of_range("JSON element " + std::to_string(I) + " is missing."); }

void TJson::Push(TJson V) {
  if (Kind_ != JArray) throw std::logic_error("Element pushed onto a value that is not an array.");
  ++Writes_;
  Body_->Items.push_back(std::move(V));
}

void TJson::Erase(size_t I) {
  std::as_const(*this).At(I);
  ++Writes_;
  if (Kind_ == JObject) {
    EraseMember(Body_->Order[I]);
  } else {
    Body_->Items.erase(Body_->Items.begin() + std::ptrdiff_t(I));
  }
}

void TJson::Reindex() {
  TBody& B = *Body_;
  B.Index.clear();
  if (B.Items.size() <= ScanLimit) return;
  size_t Slots = 16;
  while (Slots < 2 * B.Items.size()) Slots *= 2;
  B.Index.assign(Slots, 0);
  for (size_t I = 0; I < B.Items.size(); ++I) {
    size_t Slot = B.Members[I].Hash & (Slots - 1);
    while (B.Index[Slot] != 0) Slot = (Slot + 1) & (Slots - 1);
    B.Index[Slot] = uint32_t(I + 1);
  }
}

// Takes V's contents as the last member, in a new slot.
void TJson::Append(const TKey& K, TJson& V) {
  TBody& B = *Body_;
  ++B.Layout;
  B.Members.push_back({K.Hash, uint32_t(K.Name.size()), K.Head, std::string(K.Name)});
  B.Order.push_back(uint32_t(B.Items.size()));
  B.Items.emplace_back();
  B.Items.back().Swap(V);
  if (B.Items.size() <= ScanLimit) return;
  if (2 * B.Items.size() > B.Index.size()) {
    Reindex();
    return;
  }
  size_t Slot = K.Hash & (B.Index.size() - 1);
  while (B.Index[Slot] != 0) Slot = (Slot + 1) & (B.Index.size() - 1);
  B.Index[Slot] = uint32_t(B.Items.size());
}

// The slots after the one erased each step back one.
void TJson::EraseMember(size_t Slot) {
  TBody& B = *Body_;
  ++B.Layout;
  B.Items.erase(B.Items.begin() + std::ptrdiff_t(Slot));
  B.Members.erase(B.Members.begin() + std::ptrdiff_t(Slot));
  B.Order.erase(std::find(B.Order.begin(), B.Order.end(), uint32_t(Slot)));
  for (uint32_t& S : B.Order)
    if (S > Slot) --S;
  Reindex();
}

void TJson::Add(const TKey& K, TJson V) {
  if (Kind_ != JObject) throw std::logic_error("Member added to a value that is not an object.");
  if (SlotOf(K) >= 0) throw std::runtime_error("Duplicate member \"" + std::string(K.Name) + "\".");
  ++NamedWrites_[K.Hash % NameSlots];
  Append(K, V);
}

void TJson::Put(const TKey& K, TJson V) {
  const std::ptrdiff_t Found = SlotOf(K);
  if (Found < 0) {
    Add(K, std::move(V));
    return;
  }
  const uint32_t Slot = uint32_t(Found);
  TBody& B = *Body_;
  if (!SameScalar(B.Items[Slot], V)) ++NamedWrites_[K.Hash % NameSlots];
  B.Items[Slot].Swap(V);
  // The value stays in its slot; only its place in the order moves to the end.
  if (B.Order.back() == Slot) return;
  const auto At = std::find(B.Order.begin(), B.Order.end(), Slot);
  std::rotate(At, At + 1, B.Order.end());
}

void TJson::Set(const TKey& K, TJson V) {
  const std::ptrdiff_t Found = SlotOf(K);
  if (Found < 0) {
    Add(K, std::move(V));
    return;
  }
  if (!SameScalar(Body_->Items[size_t(Found)], V)) ++NamedWrites_[K.Hash % NameSlots];
  Body_->Items[size_t(Found)].Swap(V);
}

void TJson::Remove(const TKey& K) {
  const std::ptrdiff_t Found = SlotOf(K);
  if (Found < 0) return;
  ++NamedWrites_[K.Hash % NameSlots];
  EraseMember(size_t(Found));
}

namespace {

// Deeper documents are refused: the game's own never nest beyond six levels,
// and a hostile file must not make later recursive walks exhaust the stack.
constexpr size_t MaxDepth = 200;
// More values are refused too: the largest of the game's own files, the world
// book, holds about 40,000, and a file of tiny values would otherwise take
// hundreds of times its size in memory.
constexpr size_t MaxValues = size_t(1) << 19;

// Builds the tree from nlohmann's lexer events. Returning false stops the parse;
// the reason is kept in Error.
class TBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  TJson Root;
  std::string Error;

  bool null() override { return Value(TJson()); }
  bool boolean(bool V) override { return Value(TJson(V)); }
  bool number_integer(number_integer_t V) override { return Value(TJson(int64_t(V))); }
  bool number_unsigned(number_unsigned_t V) override {
    if (V > uint64_t(INT64_MAX)) return Fail("Number " + std::to_string(V) + " does not fit in 64 bits.");
    return Value(TJson(int64_t(V)));
  }
  bool number_float(number_float_t, const string_t& Token) override {
    if (Token.find_first_of(".eE") != std::string::npos)
      return Fail("Number " + Token + " is not a whole number.");
    return Fail("Number " + Token + " does not fit in 64 bits.");
  }
  bool string(string_t& V) override { return Value(TJson(std::move(V))); }
  bool binary(binary_t&) override { return Fail("Binary values are not JSON text."); }

  bool start_object(std::size_t) override { return Open(TJson::Object()); }
  bool key(string_t& K) override {
    TJson& Obj = *Stack.back();
    if (Obj.Find(TKey(K))) return Fail("Duplicate member \"" + K + "\".");
    PendingKey = std::move(K);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(TJson::Array()); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& Ex) override {
    std::string What = Ex.what();
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." becomes
    // "Malformed JSON at line 1, column 5: ...".
    size_t At = What.find("parse error ");
    if (At != std::string::npos) What.erase(0, At + 12);
    return Fail("Malformed JSON " + What);
  }

 private:
  std::vector<TJson*> Stack;
  std::string PendingKey;
  size_t Values = 0;

  bool Fail(std::string Msg) {
    if (Error.empty()) Error = std::move(Msg);
    return false;
  }

  // Places V where the parse stands and returns where it went.
  TJson* Place(TJson V) {
    if (Stack.empty()) {
      Root = std::move(V);
      return &Root;
    }
    TJson& Parent = *Stack.back();
    if (Parent.IsObject()) {
      Parent.Add(TKey(PendingKey), std::move(V));
    } else {
      Parent.Push(std::move(V));
    }
    return &Parent.At(Parent.Size() - 1);
  }

  bool Value(TJson V) {
    if (!Counted()) return false;
    Place(std::move(V));
    return true;
  }

  bool Open(TJson Container) {
    if (Stack.size() >= MaxDepth)
      return Fail("JSON text nests deeper than " + std::to_string(MaxDepth) + " levels.");
    if (!Counted()) return false;
    Stack.push_back(Place(std::move(Container)));
    return true;
  }

  bool Counted() {
    if (++Values <= MaxValues) return true;
    return Fail("JSON text holds more than " + std::to_string(MaxValues) + " values.");
  }

  bool Close() {
    Stack.pop_back();
    return true;
  }
};

}  // namespace

TJson ParseJson(std::string_view Text) {
  if (Text.find_first_not_of(" \t\r\n") == std::string_view::npos)
    throw std::runtime_error("Malformed JSON: the text is empty.");
  // JSON text never holds one; the parser would stop there and ignore the
  // rest, and a disk that lost a file often leaves it filled with them.
  const size_t Nul = Text.find('\0');
  if (Nul != std::string_view::npos)
    throw std::runtime_error("The file is damaged: a NUL byte at offset " + std::to_string(Nul) + ".");
  TBuilder Builder;
  bool Ok = nlohmann::json::sax_parse(Text.begin(), Text.end(), &Builder);
  if (!Ok) throw std::runtime_error(Builder.Error.empty() ? "Malformed JSON." : Builder.Error);
  return std::move(Builder.Root);
}

namespace {

// Where the text form goes: into a string, or straight into its hash, which
// spares building the text when only the hash is wanted.
struct TTextOut {
  std::string& Text;
  void operator()(char C) { Text += C; }
  void operator()(std::string_view V) { Text.append(V); }
};

struct THashOut {
  uint32_t Hash = KeyHash("", 0);
  void operator()(char C) { Hash = (Hash ^ static_cast<unsigned char>(C)) * 16777619u; }
  void operator()(std::string_view V) {
    for (char C : V) (*this)(C);
  }
};

template <class TOut>
void EmitString(std::string_view S, TOut& Out) {
  static const char Hex[] = "0123456789ABCDEF";
  Out('"');
  // Runs that need no escape go out whole.
  size_t Plain = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    const unsigned char B = static_cast<unsigned char>(S[I]);
    if (B >= 32 && B != '\\' && B != '"') continue;
    Out(S.substr(Plain, I - Plain));
    Plain = I + 1;
    switch (B) {
      case '\\': Out("\\\\"); break;
      case '"': Out("\\\""); break;
      case 8: Out("\\b"); break;
      case 9: Out("\\t"); break;
      case 10: Out("\\n"); break;
      case 12: Out("\\f"); break;
      case 13: Out("\\r"); break;
      default:
        Out("\\u00");
        Out(Hex[B >> 4]);
        Out(Hex[B & 15]);
    }
  }
  Out(S.substr(Plain));
  Out('"');
}

template <class TOut>
void Emit(const TJson& V, TOut& Out) {
  switch (V.Kind()) {
    case JNull: Out("null"); break;
    case JFalse: Out("false"); break;
    case JTrue: Out("true"); break;
    case JInt: {
      char Digits[24];
      const auto End = std::to_chars(Digits, Digits + sizeof Digits, V.Int()).ptr;
      Out(std::string_view(Digits, size_t(End - Digits)));
      break;
    }
    case JString: EmitString(V.Text(), Out); break;
    case JArray:
      Out('[');
      for (size_t I = 0; I < V.Size(); ++I) {
        if (I > 0) Out(", ");
        Emit(V.At(I), Out);
      }
      Out(']');
      break;
    case JObject:
      if (V.Size() == 0) {
        Out("{}");
        break;
      }
      Out("{ ");
      for (size_t I = 0; I < V.Size(); ++I) {
        if (I > 0) Out(", ");
        EmitString(V.KeyAt(I), Out);
        Out(" : ");
        Emit(V.At(I), Out);
      }
      Out(" }");
      break;
  }
}

std::string HexOf(uint32_t Hash) {
  char Buf[9];
  snprintf(Buf, sizeof Buf, "%08X", Hash);
  return Buf;
}

}  // namespace

void WriteJsonString(std::string_view S, std::string& Out) {
  TTextOut To{Out};
  EmitString(S, To);
}

void WriteJson(const TJson& V, std::string& Out) {
  TTextOut To{Out};
  Emit(V, To);
}

std::string WriteJson(const TJson& V) {
  std::string Out;
  WriteJson(V, Out);
  return Out;
}

std::string HashJson(const TJson& V) {
  THashOut To;
  Emit(V, To);
  return HexOf(To.Hash);
}

std::string HashText(std::string_view S) { return HexOf(KeyHash(S.data(), S.size())); }
