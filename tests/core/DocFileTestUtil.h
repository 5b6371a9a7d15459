// Shared helpers of the drawing-file tests: a scratch folder, whole-file
// reads and the bytes of a document's native record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "VxDocFile.h"
#include "VxTempDir.h"
#include "VxDocument.h"
#include "VxLayers.h"
#include "VxLayouts.h"
#include "VxStreams.h"
#include "VxUndo.h"

namespace docfile_test {

using Bytes = std::vector<uint8_t>;

inline Bytes NativeBytes(const TVxDocument& Doc) {
  TMemoryStream S;
  Doc.SaveToStream(S);
  return Bytes(S.Memory(), S.Memory() + S.Size());
}

inline std::string ReadWholeFile(const std::filesystem::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::filesystem::path& P, const std::string& Data) {
  std::ofstream Out(P, std::ios::binary | std::ios::trunc);
  Out.write(Data.data(), static_cast<std::streamsize>(Data.size()));
}

// A drawing with something of its own in every part the files carry: a
// further layer made active, a further paper layout with its own plot
// settings, the second layout active with its viewport placed by hand.
inline void FillDrawing(TVxDocument& Doc) {
  auto Layer = std::make_unique<TVxLayer>();
  Layer->SetName("墙体");
  TVxLayer* Added = Doc.Layers()->Add(std::move(Layer));
  ASSERT_NE(Added, nullptr);
  ASSERT_TRUE(Doc.Layers()->SetActiveItem(Added));
  ASSERT_TRUE(Doc.Layouts()->AddLayout("布局3", false));
  TVxLayout* Paper = Doc.Layouts()->GetItem(Doc.Layouts()->Count() - 1);
  TVxPlotConfig Config = Paper->PlotConfig();
  Config.PrinterName = "Plotter";
  Config.CopiesNumber = 2;
  Config.PlotWindow = TRect2D{-10, 5, 90.5, 55};
  Paper->SetPlotConfig(Config);
  ASSERT_TRUE(Doc.Layouts()->SetActiveIndex(1));
  // A viewport frame placed by hand, showing a model window of its own.
  TVxViewPort* VP = Doc.Layouts()->GetItem(1)->GetViewPort();
  ASSERT_NE(VP, nullptr);
  VP->SetCenterAndSize(TPoint2D{100, 80}, 120, 60);
  VP->FitViewToRect(TRect2D{-5, -5, 55, 25});
}

// Records every progress report of a document.
struct TProgressLog {
  std::vector<std::pair<int32_t, int32_t>> Reports;
  void Attach(TVxDocument& Doc) {
    Doc.OnProgress = [this](TVxObject*, int32_t P, int32_t Max, const std::string&) {
      Reports.emplace_back(P, Max);
    };
  }
  std::vector<int32_t> Values() const {
    std::vector<int32_t> V;
    for (const auto& R : Reports) V.push_back(R.first);
    return V;
  }
};

class TScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    Scratch = std::make_unique<TVxTempDir>(std::string("vx_docfile_") + Info->test_suite_name() +
                                           "_" + Info->name());
    Dir = Scratch->Path();
  }
  void TearDown() override { Scratch.reset(); }
  std::string PathOf(const std::string& Name) const { return (Dir / Name).string(); }

  std::unique_ptr<TVxTempDir> Scratch;
  std::filesystem::path Dir;
};

}  // namespace docfile_test
