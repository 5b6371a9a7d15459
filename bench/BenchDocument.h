// A new document shown on the windowless panel of BenchPanel.h, with its
// drafting aids off.
#pragma once

#include <memory>

#include "BenchPanel.h"
#include "BenchQtApp.h"
#include "VxActions.h"
#include "VxDocument.h"
#include "VxDrafting.h"
#include "VxEntityList.h"
#include "VxLayout.h"
#include "VxLayouts.h"

// A new document shown on the windowless panel, with grid, snap, ortho,
// polar tracking and object snap off: its active layout and entity list.
struct TBenchDocument {
  TBenchCmdLine CmdLine;
  TBenchPanel Panel;
  std::unique_ptr<TVxDocument> Doc;
  TVxLayout* Layout = nullptr;
  TVxEntities* List = nullptr;

  TBenchDocument() {
    BenchQtApp();
    VxRegisterAll();
    Doc = std::make_unique<TVxDocument>();
    Doc->SetCmdLine(&CmdLine);
    Doc->SetDrawPanel(&Panel);
    Layout = Doc->Layouts()->Active();
    for (TVxDraftingFlag Flag :
         {TVxDraftingFlag::GridOn, TVxDraftingFlag::SnapOn, TVxDraftingFlag::OrthoOn,
          TVxDraftingFlag::PolarOn, TVxDraftingFlag::OSnapOn})
      Layout->SetDraftingFlag(Flag, false);
    List = dynamic_cast<TVxEntities*>(Layout->GetEntities());
  }
};
