#include "kv_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <numeric>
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
  return V;
}

TJson TJson::Array() {
  TJson V;
  V.Kind_ = JArray;
  return V;
}

TJson::TBody& TJson::Held() {
  if (!Body_) Body_ = std::make_unique<TBody>();
  return *Body_;
}

const std::string& TJson::Text() const {
  static const std::string None;
  return Kind_ == JString ? Body_->Text : None;
}

void TJson::Missing(size_t I) { throw std::out_of_range("JSON element " + std::to_string(I) + " is missing."); }

void TJson::Push(TJson V) {
  if (Kind_ != JArray) throw std::logic_error("Element pushed onto a value that is not an array.");
  ++Writes_;
  Held().Items.push_back(std::move(V));
}

void TJson::Reserve(size_t Count) {
  if (Count == 0 || (Kind_ != JArray && Kind_ != JObject)) return;
  TBody& B = Held();
  B.Items.reserve(Count);
  if (Kind_ == JObject) B.Members.reserve(Count);
}

void TJson::Erase(size_t I) {
  std::as_const(*this).At(I);
  ++Writes_;
  if (Kind_ == JObject) {
    EraseMember(SlotAt(I));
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
  TBody& B = Held();
  ++B.Layout;
  B.Members.push_back({K.Hash, uint32_t(K.Name.size()), K.Head, std::string(K.Name)});
  if (!B.Order.empty()) B.Order.push_back(uint32_t(B.Items.size()));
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

// The slots after the one erased each step back one (which keeps an order
// that is the slots' own so).
void TJson::EraseMember(size_t Slot) {
  TBody& B = *Body_;
  ++B.Layout;
  B.Items.erase(B.Items.begin() + std::ptrdiff_t(Slot));
  B.Members.erase(B.Members.begin() + std::ptrdiff_t(Slot));
  if (!B.Order.empty()) {
    B.Order.erase(std::find(B.Order.begin(), B.Order.end(), uint32_t(Slot)));
    for (uint32_t& S : B.Order)
      if (S > Slot) --S;
  }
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
  if (SlotAt(B.Items.size() - 1) == Slot) return;
  if (B.Order.empty()) {
    B.Order.resize(B.Items.size());
    std::iota(B.Order.begin(), B.Order.end(), 0u);
  }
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
// the reason is kept in Error. The values of the containers still open wait on
// one stack, and a container is built when it closes, when its size is known:
// each then takes one allocation per list rather than one per doubling.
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

  bool start_object(std::size_t) override { return Open(true); }
  bool key(string_t& K) override {
    PendingKey = std::move(K);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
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
  // A container still open: whether it is an object, where its values start
  // on the stack, and its own name in the object around it.
  struct TOpen {
    bool Object;
    size_t From;
    std::string Key;
  };
  std::vector<TOpen> Opened;
  std::vector<TJson> Values;
  std::vector<std::string> Keys;  // beside Values: each one's name, empty in an array
  std::string PendingKey;
  size_t Counted = 0;

  bool Fail(std::string Msg) {
    if (Error.empty()) Error = std::move(Msg);
    return false;
  }

  bool Count() {
    if (++Counted <= MaxValues) return true;
    return Fail("JSON text holds more than " + std::to_string(MaxValues) + " values.");
  }

  void Place(TJson V, std::string Key) {
    if (Opened.empty()) {
      Root = std::move(V);
      return;
    }
    Keys.push_back(std::move(Key));
    Values.push_back(std::move(V));
  }

  bool Value(TJson V) {
    if (!Count()) return false;
    Place(std::move(V), std::move(PendingKey));
    return true;
  }

  bool Open(bool Object) {
    if (Opened.size() >= MaxDepth)
      return Fail("JSON text nests deeper than " + std::to_string(MaxDepth) + " levels.");
    if (!Count()) return false;
    Opened.push_back({Object, Values.size(), std::move(PendingKey)});
    return true;
  }

  bool Close() {
    TOpen Done = std::move(Opened.back());
    Opened.pop_back();
    TJson Container = Done.Object ? TJson::Object() : TJson::Array();
    Container.Reserve(Values.size() - Done.From);
    for (size_t I = Done.From; I < Values.size(); ++I) {
      if (!Done.Object) {
        Container.Push(std::move(Values[I]));
        continue;
      }
      Container.Add(TKey(Keys[I]), std::move(Values[I]));  // raises on a duplicate member
    }
    Values.resize(Done.From);
    Keys.resize(Done.From);
    Place(std::move(Container), std::move(Done.Key));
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
  size_t Bytes = 0;
  void operator()(char C) {
    Hash = (Hash ^ static_cast<unsigned char>(C)) * 16777619u;
    ++Bytes;
  }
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

TJsonMeasure MeasureJson(const TJson& V) {
  THashOut To;
  Emit(V, To);
  return {HexOf(To.Hash), To.Bytes};
}

std::string HashJson(const TJson& V) { return MeasureJson(V).Hash; }

std::string HashText(std::string_view S) { return HexOf(KeyHash(S.data(), S.size())); }
