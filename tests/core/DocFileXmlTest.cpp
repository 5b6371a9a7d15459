#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "VxBlocks.h"
#include "DocFileTestUtil.h"
#include "VxStrings.h"
#include "VxError.h"
#include "VxXml.h"

using namespace docfile_test;

namespace {

class DocFileXml : public TScratchDir {
 protected:
  // The saved file of Doc as text.
  std::string SavedText(TVxDocument& Doc, const std::string& Name = "d.xml") {
    const std::string File = PathOf(Name);
    EXPECT_TRUE(Doc.SaveToXmlFile(File));
    return ReadWholeFile(File);
  }
  // Edits the saved tree of Source and writes it as a file.
  std::string EditedFile(TVxDocument& Source, const std::function<void(TVxXmlNode&)>& Edit) {
    TVxXMLDocument Xml;
    Xml.SetFormatted(true);
    Source.SaveToXml(Xml.Root());
    Edit(*Xml.Root());
    const std::string File = PathOf("edited.xml");
    Xml.SaveToFile(File);
    return File;
  }
};

TEST_F(DocFileXml, DeclarationRootAttributesIndentAndLineEnds) {
  TVxDocument Doc;
  const std::string Text = SavedText(Doc);
  const std::string Head =
      "<?xml version=\"1.0\"?>\r\n"
      "<Document TypeID=\"0\" IsDocRegister=\"True\" ID=\"0\" Mark=\"VexelCAD\" Ver=\"0\" "
      "IDSeed=\"512\">\r\n"
      "  <Layers ";
  EXPECT_EQ(Text.substr(0, Head.size()), Head);
  EXPECT_NE(Text.find("\r\n    <Layer "), std::string::npos);
  // Every line ends with CR LF.
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\n') {
      ASSERT_TRUE(I > 0 && Text[I - 1] == '\r') << "bare line feed at " << I;
    }
  }
  ASSERT_GE(Text.size(), 2u);
  EXPECT_EQ(Text.substr(Text.size() - 13), "</Document>\r\n");

  // The parts in file order.
  TVxXMLDocument Xml;
  Doc.SaveToXml(Xml.Root());
  std::vector<std::string> Names;
  for (const auto& Child : Xml.Root()->Children()) Names.push_back(Child->Name());
  std::vector<std::string> Expected;
  for (int32_t I = 0; I < VxFilePartCount; ++I) Expected.push_back(VxFilePartName(I));
  EXPECT_EQ(Names, Expected);
}

TEST_F(DocFileXml, RoundTripSavesTheSameFile) {
  TVxDocument Doc;
  FillDrawing(Doc);
  const std::string First = SavedText(Doc, "a.xml");
  TVxDocument Copy;
  ASSERT_TRUE(Copy.LoadFromXmlFile(PathOf("a.xml")));
  EXPECT_EQ(SavedText(Copy, "b.xml"), First);
  EXPECT_EQ(Copy.IDSeed(), Doc.IDSeed());
  EXPECT_EQ(Copy.Layers()->Active()->Name(), "墙体");
  EXPECT_EQ(Copy.UndoRedo()->GetUndoCount(), 0);
  EXPECT_TRUE(Copy.IsObjectHeld(Copy.Layers()));
}

TEST_F(DocFileXml, ProgressOfSaveAndLoad) {
  TVxDocument Doc;
  // Without blocks: the block table reports its own steps (BlocksTest).
  Doc.Blocks()->Clear();
  TProgressLog Save;
  Save.Attach(Doc);
  SavedText(Doc);
  const std::vector<int32_t> Steps{15, 30, 100, -1};
  EXPECT_EQ(Save.Values(), Steps);
  TVxDocument Other;
  TProgressLog Load;
  Load.Attach(Other);
  ASSERT_TRUE(Other.LoadFromXmlFile(PathOf("d.xml")));
  EXPECT_EQ(Load.Values(), Steps);
  for (const auto& R : Load.Reports) EXPECT_EQ(R.second, 100);
}

TEST_F(DocFileXml, RootChecks) {
  TVxDocument Source;
  FillDrawing(Source);
  struct TCase {
    const char* Name;
    std::function<void(TVxXmlNode&)> Edit;
    bool Accepted;
  } Cases[] = {
      {"another product's mark", [](TVxXmlNode& R) { R.SetAttribute("Mark", "OtherCAD"); }, true},
      {"IDSeed 0", [](TVxXmlNode& R) { R.SetAttribute("IDSeed", "0"); }, true},
      {"empty mark", [](TVxXmlNode& R) { R.SetAttribute("Mark", ""); }, false},
      {"no mark",
       [](TVxXmlNode& R) {
         R.SetAttributes("TypeID=\"0\" IsDocRegister=\"True\" ID=\"0\" Ver=\"0\" IDSeed=\"600\"");
       },
       false},
      {"negative Ver", [](TVxXmlNode& R) { R.SetAttribute("Ver", "-1"); }, false},
      {"Ver no number", [](TVxXmlNode& R) { R.SetAttribute("Ver", "v1"); }, false},
      {"no IDSeed",
       [](TVxXmlNode& R) {
         R.SetAttributes(
             "TypeID=\"0\" IsDocRegister=\"True\" ID=\"0\" Mark=\"VexelCAD\" Ver=\"0\"");
       },
       false},
      {"negative IDSeed", [](TVxXmlNode& R) { R.SetAttribute("IDSeed", "-5"); }, false},
  };
  for (const auto& C : Cases) {
    const std::string File = EditedFile(Source, C.Edit);
    TVxDocument Doc;
    ASSERT_TRUE(Doc.Layouts()->AddLayout("kept", false));
    ASSERT_TRUE(Doc.Layers()->SetActiveIndex(1));  // one undo step
    const Bytes Before = NativeBytes(Doc);
    const int32_t Seed = Doc.IDSeed();
    EXPECT_EQ(Doc.LoadFromXmlFile(File), C.Accepted) << C.Name;
    if (C.Accepted) {
      EXPECT_EQ(Doc.Layers()->Active()->Name(), "墙体") << C.Name;
    } else {
      // Nothing changed, the seed included.
      EXPECT_EQ(Doc.IDSeed(), Seed) << C.Name;
      EXPECT_EQ(NativeBytes(Doc), Before) << C.Name;
      EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), 1) << C.Name;
    }
  }
}

TEST_F(DocFileXml, ChildrenInAnyOrderAndLetterCase) {
  TVxDocument Source;
  FillDrawing(Source);
  const std::string File = EditedFile(Source, [](TVxXmlNode& Root) {
    // Reverse the children and spell their names in capitals.
    std::vector<TVxXmlNode*> Children;
    for (const auto& C : Root.Children()) Children.push_back(C.get());
    for (auto It = Children.rbegin(); It != Children.rend(); ++It) {
      std::string Name = (*It)->Name();
      for (char& Ch : Name) Ch = static_cast<char>(std::toupper(static_cast<unsigned char>(Ch)));
      (*It)->SetName(Name);
      Root.AddNode(*It);
    }
  });
  TVxDocument Doc;
  ASSERT_TRUE(Doc.LoadFromXmlFile(File));
  EXPECT_EQ(NativeBytes(Doc), NativeBytes(Source));
}

TEST_F(DocFileXml, MissingLayoutsKeepTheirContentAndRegistration) {
  TVxDocument Source;
  FillDrawing(Source);
  const std::string File =
      EditedFile(Source, [](TVxXmlNode& Root) { delete Root.GetChildByName("Layouts"); });
  TVxDocument Doc;
  ASSERT_TRUE(Doc.Layouts()->AddLayout("mine", false));
  const int32_t Count = Doc.Layouts()->Count();
  ASSERT_TRUE(Doc.LoadFromXmlFile(File));
  // The tables are the file's, the layouts still this drawing's.
  EXPECT_EQ(Doc.Layers()->Active()->Name(), "墙体");
  ASSERT_EQ(Doc.Layouts()->Count(), Count);
  EXPECT_EQ(Doc.Layouts()->GetItem(Count - 1)->Name(), "mine");
  for (int32_t I = 0; I < Count; ++I) EXPECT_TRUE(Doc.IsObjectHeld(Doc.Layouts()->GetItem(I))) << I;
  // Their changes are recorded again.
  Doc.Layouts()->GetItem(Count - 1)->SetName("renamed");
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), 1);
}

TEST_F(DocFileXml, FailuresLeaveTheDrawingAsItWas) {
  TVxDocument Source;
  FillDrawing(Source);
  // A bad number deep inside the layouts, after every table, in a file
  // whose options record is not registered (the read takes that record
  // before it fails).
  const std::string BadWindow = EditedFile(Source, [](TVxXmlNode& Root) {
    Root.GetChildByName("Options")->SetAttribute("IsDocRegister", "False");
    TVxXmlNode* Layouts = Root.GetChildByName("Layouts");
    TVxXmlNode* Layout = Layouts->GetChild(Layouts->GetChildCount() - 1);
    Layout->GetChildByName("PlotConfig")->SetAttribute("PlotWindow", "(1,x)~(2,3)");
  });
  TVxDocument Doc;
  ASSERT_TRUE(Doc.Layouts()->AddLayout("kept", false));
  ASSERT_TRUE(Doc.Layers()->SetActiveIndex(1));  // one undo step
  const Bytes Before = NativeBytes(Doc);
  TProgressLog Log;
  Log.Attach(Doc);
  EXPECT_FALSE(Doc.LoadFromXmlFile(BadWindow));
  EXPECT_EQ(NativeBytes(Doc), Before);
  EXPECT_EQ(Doc.UndoRedo()->GetUndoCount(), 1);
  EXPECT_EQ(Doc.State(), 0);
  ASSERT_FALSE(Log.Values().empty());
  EXPECT_EQ(Log.Values().back(), -1);

  // A file cut short is no well-formed XML: the reader's error reaches the
  // caller and nothing changed.
  const std::string Cut = PathOf("cut.xml");
  const std::string Whole = ReadWholeFile(BadWindow);
  WriteWholeFile(Cut, Whole.substr(0, Whole.size() / 2));
  EXPECT_THROW(Doc.LoadFromXmlFile(Cut), EVxError);
  EXPECT_EQ(NativeBytes(Doc), Before);
  EXPECT_FALSE(Doc.LoadFromXmlFile(PathOf("missing.xml")));
}

}  // namespace

namespace {

// Every node named Entities under Node.
void ForEachEntityList(TVxXmlNode& Node, const std::function<void(TVxXmlNode&)>& Visit) {
  if (vxtext::SameText(Node.Name(), "Entities")) Visit(Node);
  for (const auto& Child : Node.Children()) ForEachEntityList(*Child, Visit);
}

std::vector<std::string> LogLines(TVxDocument& Doc, const std::function<void()>& Run) {
  std::vector<std::string> Lines;
  Doc.OnPrompt = [&](TVxObject*, const std::string& Text, TVxPromptKind Kind) {
    if (Kind == pkLog) Lines.push_back(Text);
  };
  Run();
  Doc.OnPrompt = nullptr;
  return Lines;
}

}  // namespace

// Entity elements of kinds the program does not know are skipped, and the
// command line says how many of which kind were; a file without such
// elements says nothing, neither does the next file read.
TEST_F(DocFileXml, SkippedEntityKindsAreLogged) {
  TVxDocument Source;
  FillDrawing(Source);
  int32_t Lists = 0;
  const std::string File = EditedFile(Source, [&](TVxXmlNode& Root) {
    ForEachEntityList(Root, [&](TVxXmlNode& Entities) {
      if (Lists++ > 0) return;  // the model's list
      for (const char* TypeID : {"9999", "8888", "9999", "x", "9999", "8888", ""}) {
        TVxXmlNode* E = Entities.AddChild();
        E->SetName("Entity");
        if (*TypeID) E->SetAttribute("TypeID", TypeID);
      }
    });
  });
  ASSERT_GT(Lists, 0);
  TVxDocument Doc;
  bool Loaded = false;
  const std::vector<std::string> Lines = LogLines(Doc, [&] { Loaded = Doc.LoadFromXmlFile(File); });
  ASSERT_TRUE(Loaded);
  // What was skipped is lost to a save over the file: the drawing is read
  // in part.
  const std::string InPart = "文件\"" + File +
                             "\"：7 个实体未读入（类型未知、数值超出范围或无法读取）；"
                             "已尽可能读取。请用另一个文件名保存图形，以保留原文件。";
  EXPECT_EQ(Lines, (std::vector<std::string>{"已跳过 1 个类型无效的实体 (TypeID \"\").",
                                             "已跳过 1 个类型无效的实体 (TypeID \"x\").",
                                             "已跳过 2 个未知类型的实体 (TypeID 8888).",
                                             "已跳过 3 个未知类型的实体 (TypeID 9999).", InPart}));
  EXPECT_EQ(Doc.LastFileWarning(), InPart);
  // Nothing skipped: nothing said, also right after a file that had some,
  // in either form (a native record of an unknown kind cannot be skipped:
  // the file is refused).
  const std::string Clean = PathOf("clean.xml");
  ASSERT_TRUE(Source.SaveToXmlFile(Clean));
  EXPECT_TRUE(LogLines(Doc, [&] { EXPECT_TRUE(Doc.LoadFromXmlFile(Clean)); }).empty());
  EXPECT_TRUE(Doc.LastFileWarning().empty());
  ASSERT_TRUE(LogLines(Doc, [&] { Loaded = Doc.LoadFromXmlFile(File); }).size() == 5u);
  const std::string Native = PathOf("clean.velm");
  ASSERT_TRUE(Source.SaveToFile(Native));
  EXPECT_TRUE(LogLines(Doc, [&] { EXPECT_TRUE(Doc.LoadFromFile(Native)); }).empty());
  EXPECT_TRUE(Doc.LastFileWarning().empty());
}
