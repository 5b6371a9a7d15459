#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "VxImagePacks.h"
#include "VxObject.h"
#include "VxStreams.h"

namespace {

// An object whose image is its bytes: Count bytes made from Seed, record
// like (runs of small numbers and text), so that they compress.
class TBlob : public TVxObject {
 public:
  TBlob() = default;
  TBlob(size_t Count, uint32_t Seed) : FBytes(Count) {
    for (size_t I = 0; I < Count; ++I)
      FBytes[I] = static_cast<uint8_t>(I % 16 < 8 ? (Seed + I / 16) & 0x3F : 'a' + (I + Seed) % 5);
  }
  void SaveToStream(TStream& Stream) const override {
    StreamWriteInteger(Stream, static_cast<int32_t>(FBytes.size()));
    Stream.WriteBuffer(FBytes.data(), static_cast<int64_t>(FBytes.size()));
  }
  void LoadFromStream(TStream& Stream) override {
    FBytes.assign(static_cast<size_t>(StreamReadInteger(Stream)), 0);
    Stream.ReadBuffer(FBytes.data(), static_cast<int64_t>(FBytes.size()));
  }
  const std::vector<uint8_t>& Bytes() const { return FBytes; }

 private:
  std::vector<uint8_t> FBytes;
};

std::vector<uint8_t> Loaded(TVxImagePacks& Packs, const TVxImageRef& Ref) {
  TBlob B;
  EXPECT_TRUE(Packs.Load(Ref, &B));
  return B.Bytes();
}

// Images of every size are gathered into packs of about a megabyte (one
// larger than that alone in a pack of its own), and read back exactly
// before and after compression, in any order, one pack kept inflated.
TEST(VxImagePacks, ImagesAreGatheredIntoPacksAndReadBackExactly) {
  TVxImagePacks Packs;
  std::deque<TBlob> Blobs;  // objects stay where they are made
  // 3,000 images of 30 to 1,000 bytes, one of 3 MB in the middle.
  for (uint32_t I = 0; I < 3000; ++I)
    Blobs.emplace_back(I == 1500 ? size_t{3} << 20 : 30 + (I * 331) % 970, I);
  std::vector<TVxImageRef> Refs;
  int64_t Raw = 0;
  for (const TBlob& B : Blobs) {
    Refs.push_back(Packs.Store(&B));
    Raw += 4 + static_cast<int64_t>(B.Bytes().size());
  }
  EXPECT_EQ(Packs.Bytes(), Raw);
  // 1.5 MB of small images and the large one: a pack on either side of
  // the large one's own.
  EXPECT_EQ(Packs.PackCount(), 3);
  EXPECT_NE(Refs[1499].Pack, Refs[1500].Pack);
  EXPECT_NE(Refs[1500].Pack, Refs[1501].Pack);
  for (size_t I : {size_t{0}, size_t{1500}, size_t{2999}})
    EXPECT_EQ(Loaded(Packs, Refs[I]), Blobs[I].Bytes()) << I;

  Packs.Compress();
  EXPECT_EQ(Packs.PackCount(), 3);
  EXPECT_LT(Packs.Bytes(), Raw / 4);
  for (size_t I = Blobs.size(); I-- > 0;) ASSERT_EQ(Loaded(Packs, Refs[I]), Blobs[I].Bytes()) << I;
  // The pack read last is kept inflated, and let go on demand.
  EXPECT_GT(Packs.ReadCacheBytes(), 0);
  EXPECT_LE(Packs.ReadCacheBytes(), int64_t{4} << 20);
  Packs.DropReadCache();
  EXPECT_EQ(Packs.ReadCacheBytes(), 0);
  for (size_t I = 0; I < Blobs.size(); I += 7) ASSERT_EQ(Loaded(Packs, Refs[I]), Blobs[I].Bytes());

  // No object, no image.
  const TVxImageRef None = Packs.Store(nullptr);
  EXPECT_EQ(None.Pack, -1);
  TBlob B;
  EXPECT_FALSE(Packs.Load(None, &B));
  EXPECT_FALSE(Packs.Load(Refs[0], nullptr));
}

// A pack is freed with the last image it keeps, and its place is taken by
// the next pack; the open pack is kept while images are written into it.
TEST(VxImagePacks, APackGoesWithItsLastImage) {
  TVxImagePacks Packs;
  const TBlob Large(700000, 1), Small(100, 2);
  TVxImageRef A = Packs.Store(&Large);
  TVxImageRef B = Packs.Store(&Large);  // does not fit beside A
  ASSERT_NE(A.Pack, B.Pack);
  const int32_t First = A.Pack;
  Packs.Compress();
  const int64_t Both = Packs.Bytes();
  Packs.Release(A);
  EXPECT_EQ(A.Pack, -1);
  EXPECT_EQ(Packs.PackCount(), 1);
  EXPECT_LT(Packs.Bytes(), Both);
  Packs.Release(A);  // no image: nothing happens
  EXPECT_EQ(Packs.PackCount(), 1);
  // The freed pack's place takes the next one.
  TVxImageRef C = Packs.Store(&Small);
  EXPECT_EQ(C.Pack, First);
  // An open pack whose only image went keeps taking images.
  Packs.Release(C);
  TVxImageRef D = Packs.Store(&Small);
  EXPECT_EQ(D.Pack, First);
  EXPECT_EQ(Loaded(Packs, D), Small.Bytes());
  EXPECT_EQ(Loaded(Packs, B), Large.Bytes());
  Packs.Release(B);
  Packs.Release(D);
  Packs.Compress();
  EXPECT_EQ(Packs.PackCount(), 0);
  EXPECT_EQ(Packs.Bytes(), 0);
}

// Sealed packs are compressed by themselves once they hold 64 MB, so that
// a step of many images never keeps much uncompressed.
TEST(VxImagePacks, SealedPacksAreCompressedEverySixtyFourMegabytes) {
  TVxImagePacks Packs;
  const TBlob Image(size_t{1} << 20, 3);
  std::vector<TVxImageRef> Refs;
  int64_t Most = 0;
  for (int I = 0; I < 100; ++I) {
    Refs.push_back(Packs.Store(&Image));
    Most = std::max(Most, Packs.Bytes());
  }
  EXPECT_LT(Most, int64_t{66} << 20);
  EXPECT_LT(Packs.Bytes(), int64_t{40} << 20);
  EXPECT_EQ(Packs.PackCount(), 100);
  EXPECT_EQ(Loaded(Packs, Refs[3]), Image.Bytes());
  EXPECT_EQ(Loaded(Packs, Refs[99]), Image.Bytes());
}

}  // namespace
