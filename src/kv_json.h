// The JSON tree of the campaign document, its parser and its exact text form.
//
// Objects keep their members in the order they were added; keys are found by
// comparing a precomputed 32-bit hash before the text, and an object of more
// than a few members keeps a small hash table of its members' positions, so a
// field of a 30-member record is found in one or two probes. Numbers are whole
// 64-bit integers only: the game never stores a fraction, so the parser refuses one.
//
// Writes are counted (see Writes) so that figures derived from a document can
// be kept until something they read changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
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

// A member name with its hash; built from a string literal at no run-time cost.
struct TKey {
  std::string_view Name;
  uint32_t Hash;
  template <size_t L>
  constexpr TKey(const char (&S)[L]) : Name(S, L - 1), Hash(KeyHash(S, L - 1)) {}
  explicit constexpr TKey(std::string_view S) : Name(S), Hash(KeyHash(S.data(), S.size())) {}
};

class TJson {
 public:
  TJson() : Serial_(++Serials_) {}
  TJson(int64_t V) : Kind_(JInt), Int_(V), Serial_(++Serials_) {}
  TJson(int V) : TJson(int64_t(V)) {}
  TJson(bool V) : Kind_(V ? JTrue : JFalse), Serial_(++Serials_) {}
  TJson(std::string V) : Kind_(JString), Text_(std::move(V)), Serial_(++Serials_) {}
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
  const std::string& Text() const { return Text_; }

  // Elements of an array, or member values of an object, by position. The
  // writable forms count as a write: what is handed out may be changed.
  size_t Size() const { return Items_.size(); }
  TJson& At(size_t I) {
    ++Writes_;
    return const_cast<TJson&>(std::as_const(*this).At(I));
  }
  const TJson& At(size_t I) const;
  void Push(TJson V);
  void Erase(size_t I);

  // Members of an object.
  const std::string& KeyAt(size_t I) const { return Keys_[I]; }
  TJson* Find(const TKey& K) {
    ++Writes_;
    return const_cast<TJson*>(std::as_const(*this).Find(K));
  }
  const TJson* Find(const TKey& K) const {
    std::ptrdiff_t I = IndexOf(K);
    return I < 0 ? nullptr : &Items_[size_t(I)];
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

 private:
  // Inline: every rule's field access ends here.
  std::ptrdiff_t IndexOf(const TKey& K) const {
    if (Index_.empty()) {
      const size_t Count = Hashes_.size();
      for (size_t I = 0; I < Count; ++I)
        if (Hashes_[I] == K.Hash && SameName(Keys_[I], K.Name)) return std::ptrdiff_t(I);
      return -1;
    }
    const size_t Mask = Index_.size() - 1;
    for (size_t Slot = K.Hash & Mask;; Slot = (Slot + 1) & Mask) {
      const uint32_t At = Index_[Slot];
      if (At == 0) return -1;
      if (Hashes_[At - 1] == K.Hash && SameName(Keys_[At - 1], K.Name)) return std::ptrdiff_t(At - 1);
    }
  }
  // Names are short: comparing them here costs less than a call to the library's.
  static bool SameName(const std::string& A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (size_t I = 0; I < B.size(); ++I)
      if (A[I] != B[I]) return false;
    return true;
  }
  void Reindex();
  void Append(const TKey& K, TJson& V);
  void EraseMember(size_t I);
  void Swap(TJson& O) noexcept;  // exchanges contents without counting a write
  static bool SameScalar(const TJson& A, const TJson& B);

  TJsonKind Kind_ = JNull;
  int64_t Int_ = 0;
  std::string Text_;
  std::vector<TJson> Items_;  // array elements, or member values of an object
  std::vector<std::string> Keys_;
  std::vector<uint32_t> Hashes_;
  // Open addressing by hash: position + 1 of each member, 0 for an empty slot;
  // empty for objects small enough to scan.
  std::vector<uint32_t> Index_;
  uint64_t Serial_;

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
// HashText(WriteJson(V)), without writing the text.
std::string HashJson(const TJson& V);
