#include "VxImagePacks.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "VxError.h"
#include "VxObject.h"
#include "VxStreams.h"
#include "util/VxWorkers.h"

namespace {

// The stream an image is written to or read from: its memory is kept for the
// next image of the thread (a step on a million entities writes a million
// images of a hundred bytes).
class TImageScratch final : public TMemoryStream {
 protected:
  int64_t Realloc(int64_t NewCapacity) override {
    if (NewCapacity <= Capacity()) return Capacity();
    return RoundToBlock(NewCapacity, Size(), 8192);
  }
};

// One scratch stream per thread, lent out to one image at a time (an
// object that wrote or read an image of another while its own is made
// takes a stream of its own).
class TScratchLease {
 public:
  TScratchLease() {
    if (!Busy) {
      Busy = true;
      FStream = &Shared;
      FStream->SetSize(0);
    } else {
      FOwn = std::make_unique<TImageScratch>();
      FStream = FOwn.get();
    }
  }
  ~TScratchLease() {
    if (!FOwn) Busy = false;
  }
  TScratchLease(const TScratchLease&) = delete;
  TScratchLease& operator=(const TScratchLease&) = delete;
  TMemoryStream& Stream() { return *FStream; }

 private:
  static thread_local TImageScratch Shared;
  static thread_local bool Busy;
  std::unique_ptr<TImageScratch> FOwn;
  TMemoryStream* FStream = nullptr;
};

thread_local TImageScratch TScratchLease::Shared;
thread_local bool TScratchLease::Busy = false;

}  // namespace

TVxImageRef TVxImagePacks::Store(const TVxObject* Obj) {
  TVxImageRef Ref;
  if (!Obj) return Ref;
  TScratchLease Lease;
  TMemoryStream& Stream = Lease.Stream();
  Obj->SaveToStream(Stream);
  const auto Size = static_cast<size_t>(Stream.Size());
  if (Size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw EVxError("Stream write error");
  if (FOpenPack >= 0 && !FOpenBytes.empty() && FOpenBytes.size() + Size > PackBytesWanted) Seal();
  if (FOpenPack < 0) {
    // A pack that keeps no image any more takes the new one's place.
    for (size_t I = 0; I < FPacks.size() && FOpenPack < 0; ++I)
      if (FPacks[I].Refs == 0 && FPacks[I].Data.empty() && FPacks[I].Raw.empty())
        FOpenPack = static_cast<int32_t>(I);
    if (FOpenPack < 0) {
      FPacks.emplace_back();
      FOpenPack = static_cast<int32_t>(FPacks.size() - 1);
    }
    if (FReadPack == FOpenPack) FReadPack = -1;
    FOpenBytes.clear();
  }
  Ref.Pack = FOpenPack;
  Ref.Offset = static_cast<uint32_t>(FOpenBytes.size());
  Ref.Size = static_cast<uint32_t>(Size);
  FOpenBytes.append(reinterpret_cast<const char*>(Stream.Memory()), Size);
  ++FPacks[static_cast<size_t>(FOpenPack)].Refs;
  return Ref;
}

void TVxImagePacks::Seal() {
  if (FOpenPack < 0) return;
  TPack& Pack = FPacks[static_cast<size_t>(FOpenPack)];
  const int32_t Index = FOpenPack;
  FOpenPack = -1;
  if (Pack.Refs == 0) {
    FreePack(Index);
  } else {
    Pack.Raw = std::move(FOpenBytes);
    Pack.Raw.shrink_to_fit();
    FPendingBytes += Pack.Raw.size();
  }
  FOpenBytes = std::string();
  // A step on many objects compresses its packs a few at a time, so that
  // what it holds uncompressed stays small.
  if (FPendingBytes >= PendingBytesAllowed) Compress();
}

void TVxImagePacks::Compress() {
  Seal();
  std::vector<TPack*> Pending;
  try {
    for (TPack& P : FPacks)
      if (!P.Raw.empty()) Pending.push_back(&P);
  } catch (...) {
    // No memory even for the list: everything stays as it is.
    return;
  }
  FPendingBytes = 0;
  if (Pending.empty()) return;
  // Each pack is compressed on its own: the packs are shared out among the
  // processors.
  const auto Parts =
      static_cast<int32_t>(std::min<size_t>(Pending.size(), static_cast<size_t>(VxWorkerCount())));
  try {
    VxRunParts(Parts, [&](int32_t Part) {
      for (size_t I = static_cast<size_t>(Part); I < Pending.size();
           I += static_cast<size_t>(Parts)) {
        TPack& P = *Pending[I];
        std::string Data;
        CompressImage(reinterpret_cast<const uint8_t*>(P.Raw.data()),
                      static_cast<int64_t>(P.Raw.size()), Data);
        Data.shrink_to_fit();
        P.Data = std::move(Data);
        std::string().swap(P.Raw);
      }
    });
  } catch (...) {
    // No memory to compress with: the packs not compressed stay readable
    // as they are, and are tried again with the next ones.
    for (TPack* P : Pending) FPendingBytes += P->Raw.size();
  }
}

void TVxImagePacks::DropReadCache() {
  FReadPack = -1;
  std::vector<uint8_t>().swap(FReadBytes);
}

TVxImagePacks::TBytes TVxImagePacks::PackBytes(int32_t Index) {
  if (Index == FOpenPack) Seal();
  const TPack& Pack = FPacks.at(static_cast<size_t>(Index));
  if (!Pack.Raw.empty())
    return TBytes{reinterpret_cast<const uint8_t*>(Pack.Raw.data()), Pack.Raw.size()};
  if (Index != FReadPack) {
    FReadPack = -1;
    DecompressImage(Pack.Data, FReadBytes);
    FReadPack = Index;
  }
  return TBytes{FReadBytes.data(), FReadBytes.size()};
}

bool TVxImagePacks::Load(const TVxImageRef& Ref, TVxObject* Obj) {
  if (!Obj || Ref.Pack < 0) return false;
  const TBytes Bytes = PackBytes(Ref.Pack);
  if (Ref.Offset > Bytes.Size || Ref.Size > Bytes.Size - Ref.Offset)
    throw EVxError("Stream read error");
  TScratchLease Lease;
  TMemoryStream& Stream = Lease.Stream();
  Stream.WriteBuffer(Bytes.Data + Ref.Offset, Ref.Size);
  Stream.SetPosition(0);
  Obj->LoadFromStream(Stream);
  return true;
}

void TVxImagePacks::Release(TVxImageRef& Ref) {
  if (Ref.Pack < 0) return;
  const int32_t Index = Ref.Pack;
  Ref = TVxImageRef{};
  TPack& Pack = FPacks.at(static_cast<size_t>(Index));
  if (Pack.Refs > 0 && --Pack.Refs == 0 && Index != FOpenPack) FreePack(Index);
}

void TVxImagePacks::FreePack(int32_t Index) {
  TPack& Pack = FPacks[static_cast<size_t>(Index)];
  FPendingBytes -= std::min(FPendingBytes, Pack.Raw.size());
  std::string().swap(Pack.Raw);
  std::string().swap(Pack.Data);
  if (Index == FReadPack) DropReadCache();
}

int32_t TVxImagePacks::PackCount() const {
  int32_t N = 0;
  for (const TPack& P : FPacks) N += P.Refs > 0 ? 1 : 0;
  return N;
}

int64_t TVxImagePacks::Bytes() const {
  int64_t N = 0;
  for (const TPack& P : FPacks) N += static_cast<int64_t>(P.Data.size() + P.Raw.size());
  return N + static_cast<int64_t>(FOpenBytes.size());
}
