// A document with a layer table, layouts, blocks and a command line.
#pragma once

#include <gtest/gtest.h>

#include "VxCoreDoubles.h"

// Gives each test a fresh document whose layers, line types, layouts and blocks are test doubles,
// so a test can inspect what the document did to them. The parts go in first because the shortcut
// pointers are read back from the document, which owns the doubles.
class TVxDocFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Doc = std::make_unique<TVxDocument>();
    Doc->InstallPart(TVxDocPart::Layers, std::make_unique<TTestTable>());
    Doc->InstallPart(TVxDocPart::LineTypes, std::make_unique<TTestTable>());
    Doc->InstallPart(TVxDocPart::Layouts, std::make_unique<TTestLayouts>());
    Doc->InstallPart(TVxDocPart::Blocks, std::make_unique<TTestBlocks>());
    Doc->SetCmdLine(&CmdLine);
    // The cast is unchecked: it holds only while the type installed above for the same part
    // matches.
    Layers = static_cast<TTestTable*>(Doc->Part(TVxDocPart::Layers));
    LineTypes = static_cast<TTestTable*>(Doc->Part(TVxDocPart::LineTypes));
    Layouts = static_cast<TTestLayouts*>(Doc->Part(TVxDocPart::Layouts));
    Blocks = static_cast<TTestBlocks*>(Doc->Part(TVxDocPart::Blocks));
    // Read once here, so it does not follow a later change of the active layout.
    Model = Layouts->Active();
    Undo = Doc->UndoRedo();
  }

  // A registered entity added to the model's list (one undo step).
  TTestEntity* AddEntity() { return Model->Entities->Add(std::make_unique<TTestEntity>()); }

  std::unique_ptr<TVxDocument> Doc;
  TTestCmdLine CmdLine;
  TTestTable* Layers = nullptr;
  TTestTable* LineTypes = nullptr;
  TTestLayouts* Layouts = nullptr;
  TTestBlocks* Blocks = nullptr;
  TTestLayout* Model = nullptr;
  TVxUndoRedo* Undo = nullptr;
};
