/*
 * Keeps keyed values in a flat slot array and resolves collisions by trying the following slots in
 * turn. The public calls go through DoPut, DoRemove and DoTryGetValue, which start at the home
 * slot worked out from GetHashCode and the capacity; the typed maps convert arguments and results
 * around them. A used slot stores its home slot, which depends on the capacity, so a change of
 * size must insert the entries again, as Rehash does. Object addresses are held as plain integers,
 * and nothing here deletes the objects.
 */
#include "VxHashMap.h"

#include <limits>
#include <utility>

#include "VxError.h"

int64_t StrHashCode(std::string_view S) {
  // Unsigned arithmetic gives the 32-bit wrap-around without overflow.
  uint32_t H = 0;
  // The cast makes bytes from 128 up count the same whether char is signed or not. "AB" gives 65 *
  // 33 + 66 = 2211.
  for (char C : S) H = H * 33u + static_cast<uint8_t>(C);
  const int64_t Signed = static_cast<int32_t>(H);
  // Taken in 64 bits: the magnitude of -2147483648 is representable here.
  return Signed < 0 ? -Signed : Signed;
}

namespace {

const std::string* AsString(const TVxHashValue& V) { return std::get_if<std::string>(&V); }

}  // namespace

// ---------------------------------------------------------------------------
// TVxHashMap

TVxHashMap::TVxHashMap(int32_t Capacity) { SetCapacity(Capacity < 0 ? 0 : Capacity); }

// Inside this destructor the virtual ReleaseValue resolves to this class, so a derived class that
// overrides the hook has to call Clear in its own destructor.
TVxHashMap::~TVxHashMap() { Clear(); }

void TVxHashMap::Clear() {
  // The hook runs while the slots are being walked, so it must not add to or remove from the map.
  for (const TVxHashMapItem& Item : FItems)
    if (Item.Hash >= 0) ReleaseValue(Item.Value);
  FItems.clear();
  FCount = 0;
}

bool TVxHashMap::Put(const TVxHashValue& Key, const TVxHashValue& Value, bool KeepExisting) {
  return DoPut(Key, Value, KeepExisting);
}

bool TVxHashMap::Remove(const TVxHashValue& Key) { return DoRemove(Key); }

void TVxHashMap::TryGetValue(const TVxHashValue& Key, bool& Found, TVxHashValue& Value) const {
  DoTryGetValue(Key, Found, Value);
}

TVxHashValue TVxHashMap::GetValue(const TVxHashValue& Key) const {
  bool Found = false;
  TVxHashValue Value;
  DoTryGetValue(Key, Found, Value);
  return Value;
}

int64_t TVxHashMap::GetHashCode(const TVxHashValue& Key) const {
  if (const int64_t* I = std::get_if<int64_t>(&Key)) return *I;
  if (const std::string* S = AsString(Key)) return StrHashCode(*S);
  return 0;
}

void TVxHashMap::ReleaseValue(const TVxHashValue&) {}

int32_t TVxHashMap::GetBucket(const TVxHashValue& Key) const {
  const int64_t Cap = Capacity();
  if (Cap <= 0) return 0;
  // Truncating remainder, in (-Cap, Cap); its magnitude is a slot index.
  // Any 64-bit hash (also the most negative one) is safe here.
  const int64_t R = GetHashCode(Key) % Cap;
  // With capacity 8, the hashes 13 and -13 both give slot 5.
  return static_cast<int32_t>(R < 0 ? -R : R);
}

int32_t TVxHashMap::FindSlot(const TVxHashValue& Key) const {
  const int32_t Cap = Capacity();
  if (Cap == 0) return -1;
  const int32_t Home = GetBucket(Key);
  // One turn through the table at most, as a full one has no empty slot to stop at. An empty slot
  // proves the key absent, but deleted slots are passed, since the key may lie behind them.
  for (int32_t I = 0; I < Cap; ++I) {
    const int32_t Slot = static_cast<int32_t>((static_cast<int64_t>(Home) + I) % Cap);
    const TVxHashMapItem& Item = FItems[Slot];
    if (Item.Hash == EmptySlot) return -1;
    if (Item.Hash == Home && Item.Key == Key) return Slot;
  }
  return -1;
}

bool TVxHashMap::DoPut(const TVxHashValue& Key, const TVxHashValue& Value, bool KeepExisting) {
  // Growth is decided before the key is looked up, so replacing a value in a full table also
  // enlarges it. The limit keeps 2 * FCount within 32 bits.
  if (FCount >= Capacity()) {
    if (FCount > std::numeric_limits<int32_t>::max() / 2) throw EVxError("Hash map is too large");
    Rehash(FCount == 0 ? 4 : 2 * FCount);
  }
  const int32_t Cap = Capacity();
  const int32_t Home = GetBucket(Key);
  int32_t FirstDeleted = -1;
  int32_t Stop = -1;
  bool Found = false;
  // The search goes on past deleted slots, or a key further along would be stored twice. If an
  // empty slot ends it, a new entry goes there and not into the deleted one.
  for (int32_t I = 0; I < Cap; ++I) {
    const int32_t Slot = static_cast<int32_t>((static_cast<int64_t>(Home) + I) % Cap);
    const TVxHashMapItem& Item = FItems[Slot];
    if (Item.Hash == EmptySlot) {
      Stop = Slot;
      break;
    }
    if (Item.Hash == Home && Item.Key == Key) {
      Stop = Slot;
      Found = true;
      break;
    }
    if (Item.Hash == DeletedSlot && FirstDeleted < 0) FirstDeleted = Slot;
  }
  if (Found && KeepExisting) return false;
  if (Stop < 0) {
    // The probe met neither an empty slot nor the key: the first deleted slot
    // of the path takes the entry.  One exists, as Count < capacity.
    if (FirstDeleted < 0) throw EVxError("Hash map is full");
    Stop = FirstDeleted;
  }
  TVxHashMapItem& Item = FItems[Stop];
  if (Found) {
    // Replace in place; the hook sees the old value after it has left.
    TVxHashValue Old = std::exchange(Item.Value, Value);
    ReleaseValue(Old);
    return true;
  }
  Item.Key = Key;
  Item.Value = Value;
  Item.Hash = Home;
  ++FCount;
  return true;
}

bool TVxHashMap::DoRemove(const TVxHashValue& Key) {
  const int32_t Slot = FindSlot(Key);
  if (Slot < 0) return false;
  TVxHashMapItem& Item = FItems[Slot];
  // An empty mark here would cut off keys stored further along the same path. Slot and count are
  // settled before the hook runs.
  Item.Hash = DeletedSlot;
  Item.Key = TVxHashValue();
  TVxHashValue Old = std::exchange(Item.Value, TVxHashValue());
  --FCount;
  ReleaseValue(Old);
  return true;
}

void TVxHashMap::DoTryGetValue(const TVxHashValue& Key, bool& Found, TVxHashValue& Value) const {
  const int32_t Slot = FindSlot(Key);
  Found = Slot >= 0;
  Value = Found ? FItems[Slot].Value : TVxHashValue();
}

void TVxHashMap::SetCapacity(int32_t N) {
  // Old entries are dropped without ReleaseValue, so a caller has to move them out or release them
  // first.
  FItems.assign(static_cast<size_t>(N < 0 ? 0 : N), TVxHashMapItem());
  FCount = 0;
}

void TVxHashMap::Rehash(int32_t N) {
  // A size no larger than the count is raised: 8 slots asked for 8 entries become 16. That leaves
  // room, so no Put below starts another Rehash.
  if (FCount >= N) {
    if (FCount > std::numeric_limits<int32_t>::max() / 2) throw EVxError("Hash map is too large");
    N = 2 * FCount;
  }
  std::vector<TVxHashMapItem> Old = std::move(FItems);
  SetCapacity(N);
  // Put works out the new home slots and counts up again from 0; deleted marks are not carried
  // over.
  for (TVxHashMapItem& Item : Old)
    if (Item.Hash >= 0) Put(Item.Key, Item.Value, false);
}

// ---------------------------------------------------------------------------
// TVxIntHashMap

bool TVxIntHashMap::AddObject(int64_t Key, const void* Object, bool KeepExisting) {
  return Put(Key, static_cast<int64_t>(reinterpret_cast<std::intptr_t>(Object)), KeepExisting);
}

bool TVxIntHashMap::RemoveKey(int64_t Key) { return Remove(Key); }

void* TVxIntHashMap::GetObject(int64_t Key) const {
  const TVxHashValue V = GetValue(Key);
  // A stored null address and an absent key both give nullptr.
  if (const int64_t* I = std::get_if<int64_t>(&V))
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(*I));
  return nullptr;
}

// ---------------------------------------------------------------------------
// TVxStrHashMap

bool TVxStrHashMap::AddObject(const std::string& Key, int64_t Value, bool KeepExisting) {
  return Put(Key, Value, KeepExisting);
}

int64_t TVxStrHashMap::GetObject(const std::string& Key) const {
  const TVxHashValue V = GetValue(Key);
  if (const int64_t* I = std::get_if<int64_t>(&V)) return *I;
  return 0;
}

int64_t TVxStrHashMap::GetHashCode(const TVxHashValue& Key) const {
  if (const std::string* S = AsString(Key)) return StrHashCode(*S);
  return TVxHashMap::GetHashCode(Key);
}

// ---------------------------------------------------------------------------
// TVxStrStrHashMap

bool TVxStrStrHashMap::AddString(const std::string& Key, const std::string& Value,
                                 bool KeepExisting) {
  return Put(Key, Value, KeepExisting);
}

std::string TVxStrStrHashMap::GetString(const std::string& Key) const {
  const TVxHashValue V = GetValue(Key);
  if (const std::string* S = AsString(V)) return *S;
  return std::string();
}

int64_t TVxStrStrHashMap::GetHashCode(const TVxHashValue& Key) const {
  if (const std::string* S = AsString(Key)) return StrHashCode(*S);
  return TVxHashMap::GetHashCode(Key);
}
