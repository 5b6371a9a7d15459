// The images of objects an undo step keeps.  A step on a million entities
// keeps a million images of a hundred bytes: they are gathered into packs of
// about a megabyte, each compressed as one image is (its size, then a zlib
// stream at the default level), instead of a zlib stream of their own each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TVxObject;

// Where an image is kept: its pack and the bytes within it; no pack for no
// image.
struct TVxImageRef {
  int32_t Pack = -1;
  uint32_t Offset = 0;
  uint32_t Size = 0;
};

class TVxImagePacks {
 public:
  // A pack is sealed once its images reach this many bytes (an image larger
  // than that makes a pack of its own).
  static constexpr size_t PackBytesWanted = size_t{1} << 20;
  // Sealed packs not compressed yet are compressed together once they hold
  // this much.
  static constexpr size_t PendingBytesAllowed = size_t{64} << 20;

  TVxImagePacks() = default;
  TVxImagePacks(const TVxImagePacks&) = delete;
  TVxImagePacks& operator=(const TVxImagePacks&) = delete;

  // Writes Obj's image into the open pack (no image for nullptr).  Raises
  // when Obj cannot be written or memory runs out; nothing is kept then.
  TVxImageRef Store(const TVxObject* Obj);
  // Loads the image into Obj; False for no image or no object.
  bool Load(const TVxImageRef& Ref, TVxObject* Obj);
  // Gives up an image (Ref then names none); a pack that keeps no image any
  // more is freed.
  void Release(TVxImageRef& Ref);
  // Closes the open pack.  Once the sealed packs not compressed yet reach
  // PendingBytesAllowed they are compressed.
  void Seal();
  // Seals, then compresses every pack not compressed yet, the packs shared
  // out among the processors.  Out of memory, the packs stay readable as
  // they are and are compressed with the next ones.
  void Compress();
  // Lets go of the pack kept inflated for reading.
  void DropReadCache();

  // The packs holding images, their bytes as kept, and the bytes of the
  // pack kept inflated for reading (for tests and figures).
  int32_t PackCount() const;
  int64_t Bytes() const;
  int64_t ReadCacheBytes() const { return static_cast<int64_t>(FReadBytes.capacity()); }

 private:
  struct TPack {
    std::string Raw;    // sealed, not compressed yet
    std::string Data;   // compressed
    uint32_t Refs = 0;  // the images kept in it
  };
  struct TBytes {
    const uint8_t* Data;
    size_t Size;
  };
  // The bytes of pack Index as stored: a pack not compressed yet as it is,
  // the others from the one pack kept inflated (the records of a step are
  // replayed in the order of their packs, or in the opposite one).
  TBytes PackBytes(int32_t Index);
  void FreePack(int32_t Index);

  std::vector<TPack> FPacks;
  int32_t FOpenPack = -1;
  std::string FOpenBytes;
  size_t FPendingBytes = 0;
  int32_t FReadPack = -1;
  std::vector<uint8_t> FReadBytes;
};
