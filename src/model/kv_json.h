// The JSON tree of the campaign document, its parser and its exact text form.
//
// Objects keep their members in the order they were added (a member put anew
// goes last). Each member keeps the slot it was added in, whatever its place
// in that order, so that putting one moves no value; the order is a list of
// slots beside them. Keys are found by comparing a precomputed 32-bit hash and
// the name's first eight bytes before the rest, and an object of more than a
// few members keeps a small hash table of its slots, so a field of a 30-member
// record is found in one or two probes. A node is small (a scalar needs no
// more); text and containers live in a body of their own. Numbers are whole
// 64-bit integers only: the game never stores a fraction, so the parser refuses one.
//
// Writes are counted (see Writes) so that figures derived from a document can
// be kept until something they read changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum TJsonKind : uint8_t { JNull, JFalse, JTrue, JInt, JString, JArray, JObject };

constexpr uint32_t KeyHash(const char* S, size_t Len) {
  uint32_t H = 2166136261u;
  for (size_t I = 0; I < Len; ++I) H = (H ^ static_cast<unsigned char>(S[I])) * 16777619u;
  return H;
}

// The first eight bytes of a name as one number, zero-padded.
constexpr uint64_t KeyHead(const char* S, size_t Len) {
  uint64_t H = 0;
  for (size_t I = 0; I < Len && I < 8; ++I) H |= uint64_t(static_cast<unsigned char>(S[I])) << (8 * I);
  return H;
}

// A member name with its hash; built from a string literal at no run-time cost.
struct TKey {
  std::string_view Name;
  uint32_t Hash;
  uint64_t Head;
  template <size_t L>
  constexpr TKey(const char (&S)[L]) : Name(S, L - 1), Hash(KeyHash(S, L - 1)), Head(KeyHead(S, L - 1)) {}
  explicit constexpr TKey(std::string_view S)
      : Name(S), Hash(KeyHash(S.data(), S.size())), Head(KeyHead(S.data(), S.size())) {}
};

class TJson {
 public:
  TJson() : Serial_(++Serials_) {}
  TJson(int64_t V) : Kind_(JInt), Int_(V), Serial_(++Serials_) {}
  TJson(int V) : TJson(int64_t(V)) {}
  TJson(bool V) : Kind_(V ? JTrue : JFalse), Serial_(++Serials_) {}
  TJson(std::string V);
  TJson(const char* V) : TJson(std::string(V)) {}
  TJson(const TJson& O);
  TJson(TJson&& O) noexcept;
  TJson& operator=(const TJson& O);
  TJson& operator=(TJson&& O) noexcept;
  ~TJson() = default;
  static TJson Object();
  static TJson Array();

  TJsonKind Kind() const { return Kind_; }
  bool IsObject() const { return Kind_ == JObject; }
  bool IsArray() const { return Kind_ == JArray; }
  bool IsInt() const { return Kind_ == JInt; }
  bool IsString() const { return Kind_ == JString; }
  int64_t Int() const { return Int_; }
  const std::string& Text() const;

  // Elements of an array, or member values of an object in their order, by
  // position. The writable forms count as a write: what is handed out may be changed.
  size_t Size() const { return Body_ ? Body_->Items.size() : 0; }
  TJson& At(size_t I) {
    ++Writes_;
    return const_cast<TJson&>(std::as_const(*this).At(I));
  }
  const TJson& At(size_t I) const {
    if (I >= Size()) Missing(I);
    return Body_->Items[Kind_ == JObject ? SlotAt(I) : I];
  }
  void Push(TJson V);
  void Erase(size_t I);
  // Room for Count elements or members, so that adding them moves nothing.
  void Reserve(size_t Count);

  // Members of an object.
  const std::string& KeyAt(size_t I) const { return Body_->Members[SlotAt(I)].Name; }
  TJson* Find(const TKey& K) {
    ++Writes_;
    return const_cast<TJson*>(std::as_const(*this).Find(K));
  }
  const TJson* Find(const TKey& K) const {
    std::ptrdiff_t I = SlotOf(K);
    return I < 0 ? nullptr : &Body_->Items[size_t(I)];
  }
  void Add(const TKey& K, TJson V);  // a member that exists is an error
  void Put(const TKey& K, TJson V);  // removes the member, then appends it
  void Set(const TKey& K, TJson V);  // replaces the member where it stands, or appends it
  void Remove(const TKey& K);

  // How many writes could have changed members named Keys, in any document:
  // the writes that change the value of a member by one of those names
  // (counted by hash modulo NameSlots, so a name sharing the slot counts too)
  // plus every write not made through a name (an element pushed, erased or
  // handed out writable, a node assigned or moved from). It only grows; while
  // it stays the same, nothing read through those names changed. The model
  // runs on one thread.
  static uint64_t Writes(std::initializer_list<TKey> Keys) {
    uint64_t Sum = Writes_;
    for (const TKey& K : Keys) Sum += NamedWrites_[K.Hash % NameSlots];
    return Sum;
  }
  // Names this node from its construction or last assignment to its end, so
  // that a new document at an old one's address is not mistaken for it.
  uint64_t Serial() const { return Serial_; }
  // Changes whenever an object's members are added or erased, which moves
  // them in memory: while it and the Serial stay the same, a member's value
  // stays at the address it had.
  uint64_t Layout() const { return Body_ ? Body_->Layout : 0; }

 private:
  struct TMember {
    uint32_t Hash;
    uint32_t Length;
    uint64_t Head;
    std::string Name;
    // Names are short: most differ in their hash or first eight bytes, and
    // the rest is shorter than a call to the library's comparison.
    bool Is(const TKey& K) const {
      if (Hash != K.Hash || Head != K.Head || Length != K.Name.size()) return false;
      for (size_t I = 8; I < Length; ++I)
        if (Name[I] != K.Name[I]) return false;
      return true;
    }
  };
  // What a string, array or object holds; an empty array or object has none
  // until something is added. An object's values and members are kept by
  // slot; Order lists the slots in member order, or is empty while that order
  // is the slots' own, as it is in every object until a member put anew moves
  // to the end. Index is open addressing by hash (slot + 1, 0 for empty),
  // empty for objects small enough to scan.
  struct TBody {
    std::string Text;
    std::vector<TJson> Items;
    std::vector<TMember> Members;
    std::vector<uint32_t> Order;
    std::vector<uint32_t> Index;
    uint64_t Layout = 0;
  };

  // Inline: every rule's field access ends here.
  std::ptrdiff_t SlotOf(const TKey& K) const {
    if (Kind_ != JObject || !Body_) return -1;
    const TBody& B = *Body_;
    if (B.Index.empty()) {
      const size_t Count = B.Members.size();
      for (size_t I = 0; I < Count; ++I)
        if (B.Members[I].Is(K)) return std::ptrdiff_t(I);
      return -1;
    }
    const size_t Mask = B.Index.size() - 1;
    for (size_t Slot = K.Hash & Mask;; Slot = (Slot + 1) & Mask) {
      const uint32_t At = B.Index[Slot];
      if (At == 0) return -1;
      if (B.Members[At - 1].Is(K)) return std::ptrdiff_t(At - 1);
    }
  }
  size_t SlotAt(size_t I) const { return Body_->Order.empty() ? I : Body_->Order[I]; }
  [[noreturn]] static void Missing(size_t I);
  TBody& Held();  // the body, made on the first addition
  void Reindex();
  void Append(const TKey& K, TJson& V);
  void EraseMember(size_t Slot);
  void Swap(TJson& O) noexcept;  // exchanges contents without counting a write
  static bool SameScalar(const TJson& A, const TJson& B);

  TJsonKind Kind_ = JNull;
  int64_t Int_ = 0;
  uint64_t Serial_;
  std::unique_ptr<TBody> Body_;  // for a string, an array or an object only

  inline static uint64_t Serials_ = 0;
  inline static uint64_t Writes_ = 0;
  // Enough slots that no two names the game writes share one.
  static constexpr size_t NameSlots = 4096;
  inline static uint64_t NamedWrites_[NameSlots] = {};
};

// Parses UTF-8 JSON text; raises std::runtime_error with a readable message.
TJson ParseJson(std::string_view Text);

// The compact text form that save files use and the checksum covers.
std::string WriteJson(const TJson& V);
void WriteJson(const TJson& V, std::string& Out);
void WriteJsonString(std::string_view S, std::string& Out);

// 32-bit FNV-1a of the bytes, as 8 upper-case hexadecimal digits.
std::string HashText(std::string_view S);
// HashText(WriteJson(V)) and WriteJson(V).size(), without writing the text.
struct TJsonMeasure {
  std::string Hash;
  size_t Bytes;
};
TJsonMeasure MeasureJson(const TJson& V);
// HashText(WriteJson(V)), without writing the text.
std::string HashJson(const TJson& V);
