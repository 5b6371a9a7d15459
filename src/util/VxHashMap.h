// Open-addressing hash maps with linear probing.  One table serves every keyed
// lookup of the system: object identifiers to objects, command words to
// command factories, DXF handles and names, undo bookkeeping.  Keys and values
// are tagged values: nothing, a 64-bit integer (wide enough for an object
// address) or a string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A key or a value held by a map.  The integer is 64 bits wide so that object
// addresses and 64-bit numbers are kept whole.
using TVxHashValue = std::variant<std::monostate, int64_t, std::string>;

static_assert(sizeof(std::intptr_t) <= sizeof(int64_t),
              "an object address must fit the map's integer values");

// One slot of the table.
struct TVxHashMapItem {
  TVxHashValue Key;
  TVxHashValue Value;
  // -2: empty (never used since the last resize); -1: deleted;
  // 0 or more: used, holding the key's home slot index.
  int32_t Hash = -2;
};

// H := H*33 + byte over the bytes of S with 32-bit wrap-around; the result is
// the magnitude of the signed 32-bit H (so 0 .. 2147483648).
int64_t StrHashCode(std::string_view S);

class TVxHashMap {
 public:
  static constexpr int32_t EmptySlot = -2;
  static constexpr int32_t DeletedSlot = -1;

  // Count 0 and Capacity empty slots (a negative capacity counts as 0).
  explicit TVxHashMap(int32_t Capacity = 8);
  // Clears the map first.
  virtual ~TVxHashMap();

  TVxHashMap(const TVxHashMap&) = delete;
  TVxHashMap& operator=(const TVxHashMap&) = delete;

  // ReleaseValue for every used slot, then all slots are dropped (capacity 0);
  // the next Put grows the map again.
  void Clear();

  // Stores Value under Key.  An existing key keeps its value and the result
  // is False when KeepExisting is set; otherwise the value is replaced in
  // place and the result is True.
  virtual bool Put(const TVxHashValue& Key, const TVxHashValue& Value, bool KeepExisting);
  // Removes Key; False when it is not in the map.
  virtual bool Remove(const TVxHashValue& Key);
  // Found and the value, or Found False and an empty value.
  virtual void TryGetValue(const TVxHashValue& Key, bool& Found, TVxHashValue& Value) const;
  // The value, or an empty value when Key is absent.
  virtual TVxHashValue GetValue(const TVxHashValue& Key) const;

  int32_t Count() const { return FCount; }
  int32_t Capacity() const { return static_cast<int32_t>(FItems.size()); }
  const std::vector<TVxHashMapItem>& Items() const { return FItems; }

 protected:
  // The key as an integer: integer keys hash to themselves, string keys to
  // their StrHashCode, an empty key to 0.
  virtual int64_t GetHashCode(const TVxHashValue& Key) const;
  // Called with every value that leaves the map (overwritten, removed or
  // cleared).  Does nothing here.
  virtual void ReleaseValue(const TVxHashValue& Value);

  // Home slot of Key: the magnitude of the truncated remainder of its hash by
  // the capacity, always in 0 .. capacity-1 (0 for an empty table).
  int32_t GetBucket(const TVxHashValue& Key) const;
  // Slot that holds Key, or -1.
  int32_t FindSlot(const TVxHashValue& Key) const;
  bool DoPut(const TVxHashValue& Key, const TVxHashValue& Value, bool KeepExisting);
  bool DoRemove(const TVxHashValue& Key);
  void DoTryGetValue(const TVxHashValue& Key, bool& Found, TVxHashValue& Value) const;
  // N empty slots and Count 0.
  void SetCapacity(int32_t N);
  // Grows (or shrinks) to N slots, at least 2*Count, and inserts the used
  // slots again with Put in the order of the old slot array.
  void Rehash(int32_t N);

 private:
  std::vector<TVxHashMapItem> FItems;
  int32_t FCount = 0;
};

// Integer keys to object references.
class TVxIntHashMap : public TVxHashMap {
 public:
  using TVxHashMap::TVxHashMap;

  bool AddObject(int64_t Key, const void* Object, bool KeepExisting);
  bool RemoveKey(int64_t Key);
  // The object stored under Key, nullptr when absent.
  void* GetObject(int64_t Key) const;

  template <class T>
  T* GetObjectAs(int64_t Key) const {
    return static_cast<T*>(GetObject(Key));
  }
};

// Strings (compared with case) to object references or integers.
class TVxStrHashMap : public TVxHashMap {
 public:
  using TVxHashMap::TVxHashMap;

  // Stores an integer (or an address already turned into one).
  bool AddObject(const std::string& Key, int64_t Value, bool KeepExisting);
  // Stores the address of an object or of a function.
  template <class T>
  bool AddObject(const std::string& Key, T* Object, bool KeepExisting) {
    return AddObject(Key, static_cast<int64_t>(reinterpret_cast<std::intptr_t>(Object)),
                     KeepExisting);
  }
  // The stored integer (an object address), 0 when absent.
  int64_t GetObject(const std::string& Key) const;

  template <class T>
  T* GetObjectAs(const std::string& Key) const {
    return reinterpret_cast<T*>(static_cast<std::intptr_t>(GetObject(Key)));
  }

 protected:
  int64_t GetHashCode(const TVxHashValue& Key) const override;
};

// Strings (compared with case) to strings.
class TVxStrStrHashMap : public TVxHashMap {
 public:
  using TVxHashMap::TVxHashMap;

  bool AddString(const std::string& Key, const std::string& Value, bool KeepExisting);
  // The stored string, empty when absent.
  std::string GetString(const std::string& Key) const;

 protected:
  int64_t GetHashCode(const TVxHashValue& Key) const override;
};
