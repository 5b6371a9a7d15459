#include "VxXml.h"
#include "VxFailingNew.h"
#include "VxTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "VxError.h"

namespace {

const std::string Decl = "<?xml version=\"1.0\"?>";

std::string Save(const TVxXMLDocument& Doc) {
  std::ostringstream Out;
  Doc.SaveToStream(Out);
  return Out.str();
}

void Load(TVxXMLDocument& Doc, const std::string& Text) {
  std::istringstream In(Text);
  Doc.LoadFromStream(In);
}

// Same names, attribute texts and structure (trees here are shallow).
void ExpectSameTree(const TVxXmlNode& A, const TVxXmlNode& B) {
  EXPECT_EQ(A.Name(), B.Name());
  EXPECT_EQ(A.Attributes(), B.Attributes());
  ASSERT_EQ(A.GetChildCount(), B.GetChildCount()) << A.Name();
  for (int32_t I = 0; I < A.GetChildCount(); ++I) ExpectSameTree(*A.GetChild(I), *B.GetChild(I));
}

}  // namespace

// ---------------------------------------------------------------------------
// Attributes

TEST(VxXmlNode, SetAttributeEscapesAndGetAttributeRestores) {
  struct {
    std::string Value;
    std::string Stored;
  } Cases[] = {
      {"a\"b<c>", "a&#34;b&#60;c&#62;"},
      {"a&b", "a&amp;b"},
      {"R&D &quot; &#65;", "R&amp;D &amp;quot; &amp;#65;"},
      {"line1\r\nline2", "line1&#13;&#10;line2"},
      {"tab\there", "tab&#9;here"},
      {std::string("nul\0x", 5), "nul&#0;x"},
      {"中文图层", "中文图层"},
      {"", ""},
  };
  for (const auto& C : Cases) {
    TVxXmlNode Node;
    Node.SetAttribute("Text", C.Value);
    EXPECT_EQ(Node.Attributes(), "Text=\"" + C.Stored + "\"");
    EXPECT_EQ(Node.GetAttribute("TEXT"), C.Value);
    EXPECT_EQ(Node.GetAttribute("text"), C.Value);
    EXPECT_TRUE(Node.HasAttribute("tExt"));
    // The one look-up answers the same, escaped or not.
    std::string_view Found = "stale";
    std::string Scratch;
    EXPECT_TRUE(Node.FindAttributeValue("TeXT", Found, Scratch));
    EXPECT_EQ(Found, C.Value);
    EXPECT_FALSE(Node.FindAttributeValue("Tex", Found, Scratch));
    EXPECT_TRUE(Found.empty());
  }
}

TEST(VxXmlNode, SetAttributeReplacesInPlaceOrAppends) {
  TVxXmlNode Node;
  Node.SetAttribute("Name", "L1");
  Node.SetAttribute("Color", "7");
  Node.SetAttribute("Layer", "0");
  EXPECT_EQ(Node.Attributes(), "Name=\"L1\" Color=\"7\" Layer=\"0\"");
  Node.SetAttribute("Color", "5");
  EXPECT_EQ(Node.Attributes(), "Name=\"L1\" Color=\"5\" Layer=\"0\"");
  Node.SetAttribute("color", "12");
  EXPECT_EQ(Node.Attributes(), "Name=\"L1\" color=\"12\" Layer=\"0\"");
  EXPECT_EQ(Node.GetAttribute("COLOR"), "12");

  // Appending after a text that already ends with a blank adds no second one.
  TVxXmlNode Other;
  Other.SetAttributes("A=\"1\" ");
  Other.SetAttribute("B", "2");
  EXPECT_EQ(Other.Attributes(), "A=\"1\" B=\"2\"");
}

TEST(VxXmlNode, LookupMatchesWholeNamesOnly) {
  TVxXmlNode Node;
  Node.SetAttribute("TypeID", "14");
  Node.SetAttribute("ID", "3");
  EXPECT_EQ(Node.GetAttribute("ID"), "3");
  EXPECT_EQ(Node.GetAttribute("TypeID"), "14");
  EXPECT_FALSE(Node.HasAttribute("Type"));

  // Text inside a value that looks like an attribute is never taken for one.
  TVxXmlNode Tricky;
  Tricky.SetAttribute("Note", "x Color=");
  EXPECT_EQ(Tricky.Attributes(), "Note=\"x Color=\"");
  EXPECT_FALSE(Tricky.HasAttribute("Color"));
  EXPECT_EQ(Tricky.GetAttribute("Color"), "");
  Tricky.SetAttribute("Color", "5");
  EXPECT_EQ(Tricky.Attributes(), "Note=\"x Color=\" Color=\"5\"");
  EXPECT_EQ(Tricky.GetAttribute("color"), "5");
  EXPECT_EQ(Tricky.GetAttribute("Note"), "x Color=");
}

TEST(VxXmlNode, LookupsInAnyOrderAndTheFirstOfRepeatedNames) {
  // Searches start where the last one found its attribute: asked in any
  // order, after changes, or for names that are absent, every answer is
  // the same as a search from the front.
  TVxXmlNode Node;
  Node.SetAttributes("A=\"1\" B=\"2\" C=\"3\" D=\"4\"");
  const std::pair<const char*, const char*> Asked[] = {{"C", "3"}, {"C", "3"}, {"D", "4"},
                                                       {"A", "1"}, {"B", "2"}, {"X", ""},
                                                       {"b", "2"}, {"A", "1"}, {"D", "4"}};
  for (const auto& [Name, Want] : Asked) EXPECT_EQ(Node.GetAttribute(Name), Want) << Name;
  Node.GetAttribute("D");
  Node.SetAttribute("A", "long value moving the others");
  EXPECT_EQ(Node.GetAttribute("C"), "3");
  EXPECT_EQ(Node.GetAttribute("A"), "long value moving the others");
  Node.SetAttributes("Z=\"9\"");
  EXPECT_EQ(Node.GetAttribute("Z"), "9");
  EXPECT_FALSE(Node.HasAttribute("D"));
  // A raw text that repeats a name answers with its first occurrence,
  // wherever the last search ended.
  Node.SetAttributes("K=\"first\" L=\"x\" K=\"second\"");
  EXPECT_EQ(Node.GetAttribute("L"), "x");
  EXPECT_EQ(Node.GetAttribute("K"), "first");
  EXPECT_EQ(Node.GetAttribute("K"), "first");
}

TEST(VxXmlReader, ManyAttributesAndARepeatedNameFarDown) {
  // Element texts of many attributes read and look up as a few do; a name
  // repeated after many others is refused as one repeated early is.
  std::string Attrs;
  for (int I = 0; I < 100; ++I)
    Attrs += " a" + std::to_string(I) + "=\"" + std::to_string(I) + "\"";
  TVxXMLDocument Doc;
  Load(Doc, Decl + "<R" + Attrs + "/>");
  for (int I : {99, 0, 50, 33, 99})
    EXPECT_EQ(Doc.Root()->GetAttribute("A" + std::to_string(I)), std::to_string(I));
  EXPECT_FALSE(Doc.Root()->HasAttribute("a100"));
  for (const std::string& Repeated : {std::string(" a2=\"x\""), std::string(" a70=\"x\"")}) {
    TVxXMLDocument Bad;
    EXPECT_THROW(Load(Bad, Decl + "<R" + Attrs + Repeated + "/>"), EVxError) << Repeated;
  }
  TVxXmlNode Raw;
  Raw.SetAttributes(Attrs + " a70=\"again\"");
  EXPECT_EQ(Raw.GetAttribute("a70"), "70");
}

TEST(VxXmlReader, AttributeTextsCanonicalUpToAPointReadAsAnyOther) {
  // Texts that start in the canonical form and leave it further on: each
  // reads to its canonical form with every value found, or is refused.
  struct TCase {
    const char* Text;
    const char* Canonical;  // nullptr: refused
    const char* B;          // the value of b
    const char* C;          // the value of c (case ignored)
  };
  const TCase Cases[] = {
      {R"(a="1" b="2" c="3")", R"(a="1" b="2" c="3")", "2", "3"},
      {R"(a="1" b="2"  c="3")", R"(a="1" b="2" c="3")", "2", "3"},
      {"a=\"1\" b=\"2\"\tc=\"3\"", R"(a="1" b="2" c="3")", "2", "3"},
      {R"(a="1" b='2' c="3")", R"(a="1" b="2" c="3")", "2", "3"},
      {R"(a="1" b="x&y" c="3")", R"(a="1" b="x&amp;y" c="3")", "x&y", "3"},
      {R"(a="1" b="x&lt;y" c="3")", R"(a="1" b="x&lt;y" c="3")", "x<y", "3"},
      {R"(a="1" b ="2" c="3")", R"(a="1" b ="2" c="3")", "2", "3"},
      {R"(a="1" b= "2" c="3")", R"(a="1" b="2" c="3")", "2", "3"},
      {R"(a="1" b="2" c="3" )", R"(a="1" b="2" c="3")", "2", "3"},
      {R"(a="1" b="2" C="3")", R"(a="1" b="2" C="3")", "2", "3"},
      {R"(a="1" b="2" a="3")", nullptr, "", ""},
      {R"(a="1" b="2"c="3")", nullptr, "", ""},
      {R"(a="1" b="x<y" c="3")", nullptr, "", ""},
      {R"(a="1" b="2" c)", nullptr, "", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TVxXMLDocument Doc;
    const std::string Text = Decl + "<R " + C.Text + "/>";
    if (!C.Canonical) {
      EXPECT_THROW(Load(Doc, Text), EVxError);
      continue;
    }
    ASSERT_NO_THROW(Load(Doc, Text));
    const TVxXmlNode* R = Doc.Root();
    EXPECT_EQ(R->Attributes(), C.Canonical);
    // Looked up in another order than written, one of them twice.
    EXPECT_EQ(R->GetAttribute("c"), C.C);
    EXPECT_EQ(R->GetAttribute("a"), "1");
    EXPECT_EQ(R->GetAttribute("b"), C.B);
    EXPECT_EQ(R->GetAttribute("c"), C.C);
  }
}

TEST(VxXmlNode, ValuesAreNeverCaseFolded) {
  // GBK bytes whose trail bytes are ASCII letters, UTF-8 text and mixed-case
  // Latin letters all come back byte for byte.
  const std::string Gbk = "\xB0\x61\xC4\x7A";
  const std::string Values[] = {Gbk, "中文 Mixed Case", "\xC3\xA9t\xC3\xA9"};
  for (const auto& V : Values) {
    TVxXmlNode Node;
    Node.SetAttribute("Before", "x");
    Node.SetAttribute("Value", V);
    Node.SetAttribute("After", "y");
    EXPECT_EQ(Node.GetAttribute("VALUE"), V);
    Node.SetAttribute("value", V + "!");
    EXPECT_EQ(Node.GetAttribute("Value"), V + "!");
    EXPECT_EQ(Node.GetAttribute("After"), "y");
  }
}

TEST(VxXmlNode, UnterminatedAttributeReadsEmpty) {
  TVxXmlNode Node;
  Node.SetAttributes("A=\"1\" B=\"open");
  EXPECT_TRUE(Node.HasAttribute("B"));
  EXPECT_EQ(Node.GetAttribute("B"), "");
  EXPECT_EQ(Node.GetAttribute("A"), "1");
  Node.SetAttribute("B", "2");
  EXPECT_EQ(Node.Attributes(), "A=\"1\" B=\"2\"");
}

TEST(VxXmlNode, InvalidAttributeNameRaises) {
  TVxXmlNode Node;
  for (const char* Name : {"", "a b", "a=b", "a\"b", "a<", "a/b", "a&b"})
    EXPECT_THROW(Node.SetAttribute(Name, "1"), EVxError) << Name;
  EXPECT_EQ(Node.Attributes(), "");
}

TEST(VxXmlText, UnescapeDecodesEntitiesAndReferencesToUtf8) {
  struct {
    std::string Escaped;
    std::string Plain;
  } Cases[] = {
      {"&#65;&#x42;&#X43;", "AB&#X43;"},
      {"&#20013;&#x6587;", "中文"},
      {"&#xE9;", "\xC3\xA9"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#256;", "\xC4\x80"},
      {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
      {"&amp;amp;", "&amp;"},
      {"R&D", "R&D"},
      {"&#12", "&#12"},
      {"&#xZZ;", "&#xZZ;"},
      {"&#;", "&#;"},
      {"&#xD800;", "&#xD800;"},
      {"&#1114112;", "&#1114112;"},
      {"&#99999999999999999999;", "&#99999999999999999999;"},
      {"&nbsp;&", "&nbsp;&"},
  };
  for (const auto& C : Cases) EXPECT_EQ(UnescapeXmlText(C.Escaped), C.Plain) << C.Escaped;
}

// ---------------------------------------------------------------------------
// Tree

TEST(VxXmlNode, ChildrenAddMoveFindAndFree) {
  TVxXmlNode Root;
  EXPECT_EQ(Root.GetChildCount(), 0);
  TVxXmlNode* A = Root.AddChild();
  A->SetName("Layer");
  TVxXmlNode* B = Root.AddChild();
  B->SetName("Options");
  EXPECT_EQ(A->Parent(), &Root);
  EXPECT_EQ(Root.IndexOfChild("OPTIONS"), 1);
  EXPECT_EQ(Root.IndexOfChild("Missing"), -1);
  EXPECT_EQ(Root.GetChildByName("layer"), A);
  EXPECT_EQ(Root.GetChildByName("Grid"), nullptr);
  TVxXmlNode* Grid = Root.GetChildByName("Grid", true);
  ASSERT_NE(Grid, nullptr);
  EXPECT_EQ(Root.GetChild(2), Grid);
  EXPECT_EQ(Grid->Name(), "Grid");
  EXPECT_THROW(Root.GetChild(3), EVxError);
  EXPECT_THROW(Root.GetChild(-1), EVxError);

  // Adding a child to its own parent moves it to the end.
  Root.AddNode(A);
  EXPECT_EQ(Root.GetChild(2), A);
  EXPECT_EQ(Root.GetChildCount(), 3);

  // Moving to another node takes it from the old parent.
  TVxXmlNode Other;
  Other.AddNode(B);
  EXPECT_EQ(B->Parent(), &Other);
  EXPECT_EQ(Root.GetChildCount(), 2);
  EXPECT_EQ(Root.IndexOfChild("Options"), -1);

  // A node can join no tree below itself.
  TVxXmlNode* Deep = A->AddChild();
  EXPECT_THROW(Deep->AddNode(A), EVxError);
  EXPECT_THROW(A->AddNode(A), EVxError);
  EXPECT_EQ(A->Parent(), &Root);

  // Deleting a child through its pointer removes it from its parent.
  delete Grid;
  EXPECT_EQ(Root.GetChildCount(), 1);
  EXPECT_EQ(Root.GetChild(0), A);

  // A parentless heap node is taken over.
  auto Loose = std::make_unique<TVxXmlNode>();
  Loose->SetName("Loose");
  TVxXmlNode* Taken = Root.AddNode(std::move(Loose));
  EXPECT_EQ(Taken->Parent(), &Root);

  Root.SetName("Keep");
  Root.SetAttribute("K", "1");
  Root.Clear();
  EXPECT_EQ(Root.GetChildCount(), 0);
  EXPECT_EQ(Root.Name(), "Keep");
  EXPECT_EQ(Root.GetAttribute("K"), "1");
}

TEST(VxXmlNode, VeryDeepTreeIsFreedAndWrittenWithoutRecursion) {
  const int Depth = 200000;
  auto Root = std::make_unique<TVxXmlNode>();
  TVxXmlNode* Node = Root.get();
  for (int I = 0; I < Depth; ++I) {
    Node->SetName("a");
    Node = Node->AddChild();
  }
  Node->SetName("a");
  std::ostringstream Out;
  TVxXMLWriter Writer(Out, false);
  Writer.WriteRoot(*Root);
  EXPECT_EQ(Out.str().size(), static_cast<size_t>(Depth) * 7 + 4);
  Root.reset();
}

// ---------------------------------------------------------------------------
// Memory that runs out

namespace {

// A document's tree in small: parts with attributes, items with children
// of their own and items without.
void BuildBranchyTree(TVxXmlNode& Root) {
  Root.SetName("Document");
  for (int I = 0; I < 4; ++I) {
    TVxXmlNode* Part = Root.AddChild();
    Part->SetName("Part");
    Part->SetAttribute("Index", std::to_string(I));
    for (int J = 0; J < 5; ++J) {
      TVxXmlNode* Item = Part->AddChild();
      Item->SetName("Item");
      Item->SetAttribute("Name", "item " + std::to_string(J) + std::string(J * 7, 'x'));
      if (J % 2 == 0) {
        TVxXmlNode* Sub = Item->AddChild();
        Sub->SetName("Sub");
        Sub->AddChild()->SetName("Leaf");
      }
    }
  }
}

}  // namespace

// Memory that runs out while a tree is built leaves it half built (each
// allocation of the build fails in turn); the tree is then freed, by Clear
// or with its root, while memory is still short.  Freeing takes no memory.
TEST(VxXmlNode, TreeHalfBuiltWhenMemoryRanOutIsFreedWithoutMemory) {
  bool Built = false;
  for (int64_t Count = 0; !Built; ++Count) {
    auto Root = std::make_unique<TVxXmlNode>();
    const bool ByClear = Count % 2 == 0;
    bool Refused = false, ClearRaised = false;
    int32_t Left = -1;
    {
      TVxFailingNew Short(Count);
      try {
        BuildBranchyTree(*Root);
        Built = true;
      } catch (const std::bad_alloc&) {
      }
      if (ByClear) {
        try {
          Root->Clear();
          Left = Root->CountChildren();
        } catch (...) {
          ClearRaised = true;
        }
      }
      Root.reset();
      Refused = Short.Refused();
    }
    ASSERT_FALSE(ClearRaised) << Count;
    if (ByClear) ASSERT_EQ(Left, 0) << Count;
    // Only the build asked for memory.
    ASSERT_EQ(Refused, !Built) << Count;
  }
}

// A read that runs out of memory leaves what it read so far in the tree
// (each allocation of the read fails in turn): the tree frees while memory
// is still short, and no node is left without an owner (the sanitized
// build's leak check would tell).  With memory the read is whole.
TEST(VxXmlReader, ReadCutShortByMemoryLeavesATreeThatFrees) {
  TVxXMLDocument Source;
  BuildBranchyTree(*Source.Root());
  const std::string Text = Save(Source);
  bool Read = false;
  for (int64_t Count = 0; !Read; ++Count) {
    auto Doc = std::make_unique<TVxXMLDocument>();
    std::istringstream In(Text);
    {
      TVxFailingNew Short(Count);
      try {
        Doc->LoadFromStream(In);
        Read = true;
      } catch (const std::bad_alloc&) {
      }
      if (!Read) Doc.reset();
    }
    if (Read) EXPECT_EQ(Save(*Doc), Text) << Count;
  }
}

// ---------------------------------------------------------------------------
// Writer

namespace {

void BuildSmallDocument(TVxXMLDocument& Doc) {
  TVxXmlNode* Root = Doc.Root();
  Root->SetName("Document");
  Root->SetAttribute("Mark", "VexelCAD");
  TVxXmlNode* Layer = Root->AddChild();
  Layer->SetName("Layer");
  Layer->SetAttribute("Name", "0");
  Layer->SetAttribute("Color", "7");
  Root->AddChild()->SetName("Options");
}

}  // namespace

TEST(VxXmlWriter, FormattedLayoutIsByteExact) {
  TVxXMLDocument Doc;
  EXPECT_FALSE(Doc.Formatted());
  BuildSmallDocument(Doc);
  Doc.SetFormatted(true);
  EXPECT_EQ(Save(Doc),
            "<?xml version=\"1.0\"?>\r\n"
            "<Document Mark=\"VexelCAD\">\r\n"
            "  <Layer Name=\"0\" Color=\"7\"/>\r\n"
            "  <Options/>\r\n"
            "</Document>\r\n");
}

TEST(VxXmlWriter, UnformattedHasNoBlanksOrLineEnds) {
  TVxXMLDocument Doc;
  BuildSmallDocument(Doc);
  Doc.Root()->GetChild(0)->AddChild()->SetName("Sub");
  EXPECT_EQ(Save(Doc),
            "<?xml version=\"1.0\"?>"
            "<Document Mark=\"VexelCAD\">"
            "<Layer Name=\"0\" Color=\"7\"><Sub/></Layer>"
            "<Options/>"
            "</Document>");
}

TEST(VxXmlWriter, NestedIndentationGrowsByTwo) {
  TVxXmlNode Root;
  Root.SetName("A");
  Root.AddChild()->SetName("B");
  Root.GetChild(0)->AddChild()->SetName("C");
  std::ostringstream Out;
  TVxXMLWriter Writer(Out, true);
  Writer.WriteRoot(Root);
  EXPECT_EQ(Out.str(), "<A>\r\n  <B>\r\n    <C/>\r\n  </B>\r\n</A>\r\n");
}

TEST(VxXmlWriter, LongOutputIsWrittenCompletely) {
  TVxXMLDocument Doc;
  Doc.Root()->SetName("Document");
  for (int I = 0; I < 3000; ++I) Doc.Root()->AddChild()->SetName("Item" + std::to_string(I));
  std::string Text = Save(Doc);
  EXPECT_EQ(Text.substr(Text.size() - 11), "</Document>");
  TVxXMLDocument Back;
  Load(Back, Text);
  ExpectSameTree(*Doc.Root(), *Back.Root());
}

TEST(VxXmlWriter, RefusesWhatWouldNotReadBack) {
  TVxXMLDocument Empty;  // the root has no name
  EXPECT_THROW(Save(Empty), EVxError);

  TVxXMLDocument Raw;
  Raw.Root()->SetName("A");
  Raw.Root()->SetAttributes("B=\"unclosed");
  EXPECT_THROW(Save(Raw), EVxError);

  // Raw attribute text with a bare ampersand is written in escaped form.
  Raw.Root()->SetAttributes("B='R&D \"x\"'");
  EXPECT_EQ(Save(Raw), Decl + "<A B=\"R&amp;D &#34;x&#34;\"/>");

  TVxXMLDocument Ok;
  Ok.Root()->SetName("A");
  std::ostringstream Bad;
  Bad.setstate(std::ios::badbit);
  EXPECT_THROW(Ok.SaveToStream(Bad), EVxError);
}

// ---------------------------------------------------------------------------
// Round trip

TEST(VxXmlDocument, RoundTripKeepsEveryValue) {
  const std::string Values[] = {
      "R&D",
      "&quot;",
      "&amp;",
      "&#65;",
      "a\"b<c>d'e",
      "two\r\nlines",
      "tab\tx",
      "中文图层",
      "混合 Text & \"引号\"",
      std::string("\x01\x1F", 2),
      "   spaced  ",
      "",
  };
  for (bool Formatted : {false, true}) {
    TVxXMLDocument Doc;
    Doc.SetFormatted(Formatted);
    Doc.Root()->SetName("Document");
    Doc.Root()->SetAttribute("Mark", "VexelCAD");
    TVxXmlNode* Layer = Doc.Root()->AddChild();
    Layer->SetName("图层");
    for (size_t I = 0; I < std::size(Values); ++I)
      Layer->SetAttribute("V" + std::to_string(I), Values[I]);
    Layer->AddChild()->SetName("Leaf");
    Doc.Root()->AddChild()->SetName("Options");

    const std::string Text = Save(Doc);
    EXPECT_NE(Text.find("中文图层"), std::string::npos);  // UTF-8 in the file
    EXPECT_NE(Text.find("R&amp;D"), std::string::npos);
    EXPECT_EQ(Text.find("R&D"), std::string::npos);

    TVxXMLDocument Back;
    Load(Back, Text);
    ExpectSameTree(*Doc.Root(), *Back.Root());
    TVxXmlNode* BackLayer = Back.Root()->GetChildByName("图层");
    ASSERT_NE(BackLayer, nullptr);
    for (size_t I = 0; I < std::size(Values); ++I)
      EXPECT_EQ(BackLayer->GetAttribute("v" + std::to_string(I)), Values[I]) << I;
    Back.SetFormatted(Formatted);
    EXPECT_EQ(Save(Back), Text);
  }
}

TEST(VxXmlDocument, FileRoundTrip) {
  namespace fs = std::filesystem;
  const TVxTempDir Scratch("vx_xml_test");
  const fs::path& Dir = Scratch.Path();
  const std::string File = (Dir / "drawing.xml").string();
  TVxXMLDocument Doc;
  Doc.SetFormatted(true);
  BuildSmallDocument(Doc);
  Doc.SaveToFile(File);
  Doc.Root()->SetAttribute("Mark", "Second");
  Doc.SaveToFile(File);  // overwrites
  TVxXMLDocument Back;
  Back.LoadFromFile(File);
  ExpectSameTree(*Doc.Root(), *Back.Root());
  EXPECT_FALSE(fs::exists(File + ".~tmp"));

  TVxXMLDocument Empty;  // fails to write: the old file stays
  EXPECT_THROW(Empty.SaveToFile(File), EVxError);
  Back.LoadFromFile(File);
  EXPECT_EQ(Back.Root()->GetAttribute("Mark"), "Second");
  EXPECT_FALSE(fs::exists(File + ".~tmp"));

  EXPECT_THROW(Back.LoadFromFile((Dir / "missing.xml").string()), EVxError);
}

// ---------------------------------------------------------------------------
// Reader

TEST(VxXmlReader, AcceptsWhatWellFormedFilesHold) {
  struct {
    const char* Name;
    std::string Text;
    std::string Expected;  // the tree written back without formatting
  } Cases[] = {
      {"end tags ignore case", Decl + "<A><B></b></A>", "<A><B/></A>"},
      {"comment skipped", Decl + "<A><!-- note <x> \"q --><B/></A>", "<A><B/></A>"},
      {"comment runs past ---", Decl + "<A><!-- a ---><B/> -- --><C/></A>", "<A><C/></A>"},
      {"text and blanks between tags", "\xEF\xBB\xBF  " + Decl + "\r\n<A>\n\ttext<B/>\r\n</A>",
       "<A><B/></A>"},
      {"declaration with encoding", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><A/>", "<A/>"},
      {"single quotes, blanks around = (one kept before it)",
       Decl + "<A x = 'say \"hi\"'\n\ty=\"2\" />", "<A x =\"say &#34;hi&#34;\" y=\"2\"/>"},
      {"bare & from older files", Decl + "<A N=\"R&D\"/>", "<A N=\"R&amp;D\"/>"},
      {"> inside a value", Decl + "<A N=\"a>b\"></A>", "<A N=\"a>b\"/>"},
      {"references kept", Decl + "<A N=\"&#x4E2D;&lt;\"/>", "<A N=\"&#x4E2D;&lt;\"/>"},
  };
  for (const auto& C : Cases) {
    TVxXMLDocument Doc;
    ASSERT_NO_THROW(Load(Doc, C.Text)) << C.Name;
    EXPECT_EQ(Save(Doc), Decl + C.Expected) << C.Name;
  }
  TVxXMLDocument Doc;
  Load(Doc, Decl + "<A x = 'say \"hi\"' N=\"&#x4E2D;&lt;&#20013;\"/>");
  EXPECT_EQ(Doc.Root()->GetAttribute("X"), "say \"hi\"");
  EXPECT_EQ(Doc.Root()->GetAttribute("n"), "中<中");
}

TEST(VxXmlReader, MalformedInputRaisesInvalidFileFormat) {
  struct {
    const char* Name;
    std::string Text;
  } Cases[] = {
      {"empty stream", ""},
      {"no declaration", "<Document/>"},
      {"other processing instruction", "<?xml-stylesheet href=\"a\"?><A/>"},
      {"declaration only", Decl},
      {"end tag as root", Decl + "</A>"},
      {"empty tag", Decl + "<>"},
      {"mismatched end tag", Decl + "<A><B></C></A>"},
      {"stream ends with elements open", Decl + "<A><B/>"},
      {"stream ends inside a tag", Decl + "<A x=\"1\""},
      {"stream ends inside a value", Decl + "<A x=\"1/>"},
      {"stream ends inside a comment", Decl + "<A><!-- open"},
      {"< inside a tag", Decl + "<A <B/>"},
      {"< inside a value", Decl + "<A x=\"a<b\"/>"},
      {"unquoted value", Decl + "<A x=1/>"},
      {"name without value", Decl + "<A x/>"},
      {"no blank between attributes", Decl + "<A x=\"1\"y=\"2\"/>"},
      {"attribute twice", Decl + "<A x=\"1\" x=\"2\"/>"},
      {"bad decimal reference", Decl + "<A x=\"&#1a;\"/>"},
      {"bad hex reference", Decl + "<A x=\"&#xZZ;\"/>"},
      {"reference without ;", Decl + "<A x=\"&#65\"/>"},
      {"reference out of range", Decl + "<A x=\"&#1114112;\"/>"},
      {"surrogate reference", Decl + "<A x=\"&#xDC00;\"/>"},
      {"end tag with attributes", Decl + "<A></A x=\"1\">"},
      {"slash inside a name", Decl + "<A/ x=\"1\">"},
      {"doctype", Decl + "<!DOCTYPE A><A/>"},
      {"cdata", Decl + "<A><![CDATA[x]]></A>"},
      {"nesting too deep", Decl +
                               [] {
                                 std::string S;
                                 for (int I = 0; I < 5000; ++I) S += "<a>";
                                 for (int I = 0; I < 5000; ++I) S += "</a>";
                                 return S;
                               }()},
      {"huge nesting never closed", Decl +
                                        [] {
                                          std::string S;
                                          for (int I = 0; I < 100000; ++I) S += "<a>";
                                          return S;
                                        }()},
  };
  for (const auto& C : Cases) {
    TVxXMLDocument Doc;
    try {
      Load(Doc, C.Text);
      ADD_FAILURE() << C.Name << ": no error";
    } catch (const EVxError& E) {
      EXPECT_STREQ(E.what(), "Invalid file format") << C.Name;
    }
  }
}

TEST(VxXmlReader, FailedLoadKeepsWhatWasRead) {
  TVxXMLDocument Doc;
  EXPECT_THROW(Load(Doc, Decl + "<A><B/>"), EVxError);
  EXPECT_EQ(Doc.Root()->Name(), "A");
  ASSERT_EQ(Doc.Root()->GetChildCount(), 1);
  EXPECT_EQ(Doc.Root()->GetChild(0)->Name(), "B");
}

TEST(VxXmlReader, LoadReplacesTheOldTree) {
  TVxXMLDocument Doc;
  Load(Doc, Decl + "<A><B/><C/></A>");
  Load(Doc, Decl + "<D N=\"1\"><E/></D>");
  EXPECT_EQ(Save(Doc), Decl + "<D N=\"1\"><E/></D>");
}

TEST(VxXmlReader, StreamStandsAfterTheLastCharacterConsumed) {
  // The root ends well before the end of the first 4096-byte block.
  const std::string Head = Decl + "<A><B/></A>";
  std::istringstream In("junk" + Head + std::string(6000, 'x'));
  In.seekg(4);
  TVxXMLDocument Doc;
  Doc.LoadFromStream(In);
  EXPECT_EQ(static_cast<size_t>(In.tellg()), 4 + Head.size());

  // Also after an error.
  std::istringstream Bad(Decl + "<A></C>" + std::string(5000, ' '));
  EXPECT_THROW(Doc.LoadFromStream(Bad), EVxError);
  EXPECT_EQ(static_cast<size_t>(Bad.tellg()), Decl.size() + 7);
}

TEST(VxXmlReader, ReadTagSplitsNameAndAttributeText) {
  std::istringstream In("text <A  x=\"1\" y=\"2\" > <!-- c --> <B/> ");
  TVxXMLReader Reader(In);
  std::string Name, Attributes;
  Reader.ReadTag(Name, Attributes);
  EXPECT_EQ(Name, "A");
  EXPECT_EQ(Attributes, "x=\"1\" y=\"2\"");
  Reader.ReadTag(Name, Attributes);
  EXPECT_EQ(Name, "B/");
  EXPECT_EQ(Attributes, "");
  Reader.ReadTag(Name, Attributes);
  EXPECT_EQ(Name, "");
}

TEST(VxXmlReader, AnsiFileFromOlderProgramsIsConverted) {
  // "图层" and "宋体" in code page 936, as older files store them.
  const std::string Ansi =
      Decl + "<Layer Name=\"\xCD\xBC\xB2\xE3\"><Style Font=\"\xCB\xCE\xCC\xE5\"/></Layer>";
  TVxXMLDocument Doc;
  Load(Doc, Ansi);
  EXPECT_EQ(Doc.Root()->GetAttribute("Name"), "图层");
  EXPECT_EQ(Doc.Root()->GetChild(0)->GetAttribute("Font"), "宋体");

  // A UTF-8 file is left as it is.
  Load(Doc, Decl + "<Layer Name=\"图层\"/>");
  EXPECT_EQ(Doc.Root()->GetAttribute("Name"), "图层");
}

TEST(VxXmlWriter, BlankBeforeEqualsSurvivesAWriteAndARead) {
  TVxXMLDocument Doc;
  Load(Doc, Decl + "<ArrowsProp ArrowFirst =\"5\" ArrowSecond=\"6\"/>");
  EXPECT_EQ(Doc.Root()->GetAttribute("ArrowFirst"), "5");
  const std::string Saved = Save(Doc);
  EXPECT_NE(Saved.find("ArrowFirst =\"5\" ArrowSecond=\"6\""), std::string::npos) << Saved;
  TVxXMLDocument Again;
  Load(Again, Saved);
  EXPECT_EQ(Save(Again), Saved);
}

// ---------------------------------------------------------------------------
// Attribute look-ups after changes

TEST(VxXmlNode, LookupsStayRightWhenAttributesAreSetAfterARead) {
  // A node read from a file, then changed: new names are found, known names
  // are replaced in place and never written twice, letter case is ignored.
  TVxXMLDocument Doc;
  Load(Doc, Decl + "<R Alpha=\"1\" Beta=\"2\" Gamma=\"3\"/>");
  TVxXmlNode& R = *Doc.Root();
  EXPECT_EQ(R.GetAttribute("gamma"), "3");
  EXPECT_FALSE(R.HasAttribute("Delta"));
  R.SetAttribute("Delta", "4");
  R.SetAttribute("BETA", "two");
  EXPECT_EQ(R.GetAttribute("Delta"), "4");
  EXPECT_EQ(R.GetAttribute("beta"), "two");
  EXPECT_EQ(Save(Doc), Decl + "<R Alpha=\"1\" BETA=\"two\" Gamma=\"3\" Delta=\"4\"/>");

  // Many attributes set one by one, looked up, then set again: each name
  // stays once.
  TVxXmlNode Many;
  for (int I = 0; I < 80; ++I) Many.SetAttribute("n" + std::to_string(I), std::to_string(I));
  EXPECT_EQ(Many.GetAttribute("n79"), "79");
  for (int I : {0, 64, 70, 79}) Many.SetAttribute("N" + std::to_string(I), "again");
  for (int I : {0, 64, 70, 79}) {
    const std::string Name = "n" + std::to_string(I) + "=";
    const std::string Upper = "N" + std::to_string(I) + "=";
    const std::string& Text = Many.Attributes();
    EXPECT_EQ(Text.find(Name), std::string::npos) << I;
    EXPECT_NE(Text.find(Upper), std::string::npos) << I;
    EXPECT_EQ(Text.find(Upper), Text.rfind(Upper)) << I;
    EXPECT_EQ(Many.GetAttribute(Name.substr(0, Name.size() - 1)), "again");
  }
}

TEST(VxXmlReader, LookupsAfterAReadAnswerAsAfterSettingTheSameText) {
  // The reader keeps where each attribute lies from its parse; a node given
  // the same text through SetAttributes finds them by a scan of its own.
  const std::string Long(40, 'v');
  const std::string LongName = "AVeryLongAttributeNameIndeed";
  const std::string Tags[] = {
      "<E TypeID=\"1\" Key=\"\" StartPoint=\"(-1,0.158384440324536)\" EndPoint=\"(0,0)\"/>",
      "<E a = 'it\"s' b='x&amp;y' " + LongName + "=\"" + Long + "\" c=\"&#x4E2D;&lt;\"/>",
      "<E  \t Short=\"1\"\r\n   Mixed='&' " + LongName + "x=\"\" z=\"" + Long + "&gt;\" />",
      "<E n1=\"1\" N2=\"ä¸­\" n3='" + Long + "' n4=\"4\"></E>",
  };
  const std::string Probes[] = {"TypeID", "key", "STARTPOINT", "EndPoint",     "a",       "B",
                                "c",      "z",   "Short",      "mixed",        "n1",      "n2",
                                "N3",     "n4",  LongName,     LongName + "x", "Missing", ""};
  for (const std::string& Tag : Tags) {
    TVxXMLDocument Doc;
    ASSERT_NO_THROW(Load(Doc, Decl + Tag)) << Tag;
    const TVxXmlNode& Read = *Doc.Root();
    TVxXmlNode Set;
    Set.SetAttributes(Read.Attributes());
    // Forwards, backwards, and each name twice in a row.
    for (int Round = 0; Round < 3; ++Round) {
      for (size_t K = 0; K < std::size(Probes); ++K) {
        const std::string& Name = Probes[Round == 1 ? std::size(Probes) - 1 - K : K];
        for (int Twice = 0; Twice < (Round == 2 ? 2 : 1); ++Twice) {
          EXPECT_EQ(Read.HasAttribute(Name), Set.HasAttribute(Name)) << Tag << " " << Name;
          EXPECT_EQ(Read.GetAttribute(Name), Set.GetAttribute(Name)) << Tag << " " << Name;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Children left in the file

namespace {

class XmlInFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Scratch = std::make_unique<TVxTempDir>(
        std::string("vx_xml_infile_") +
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Dir = Scratch->Path();
  }
  void TearDown() override { Scratch.reset(); }
  std::unique_ptr<TVxTempDir> Scratch;

  std::string Write(const std::string& Name, const std::string& Text) {
    const std::string File = (Dir / Name).string();
    std::ofstream Out(File, std::ios::binary | std::ios::trunc);
    Out << Text;
    return File;
  }

  // The children of a long list: values of varied length (so that tags lie
  // across the reader's blocks), "/" and ">" inside values, comments
  // holding tags, and a grandchild on every third one.  Child I holds its
  // number in "I".
  static std::string LongList(int32_t Count, int32_t Bad = -1, const std::string& BadText = {}) {
    std::string Text;
    for (int32_t I = 0; I < Count; ++I) {
      Text += "\r\n    ";
      if (I == Bad) {
        Text += BadText;
        continue;
      }
      Text += "<Item I=\"" + std::to_string(I) + "\" Path='a/b>c' Fill=\"" +
              std::string(static_cast<size_t>(I % 97), 'x') + "\"";
      if (I % 3 == 0) {
        Text += "><Sub V=\"" + std::to_string(I * 2) + "\"/></Item>";
      } else {
        Text += " />";
      }
      if (I % 50 == 0) Text += "<!-- <Entities> </Entities> \"' -->";
    }
    return Text;
  }

  static std::string Drawing(const std::string& Big, const std::string& Small) {
    return Decl + "\r\n<Doc>\r\n  <Model>\r\n    <Entities Kind=\"big\">" + Big +
           "\r\n    </Entities>\r\n    <After X=\"1\"/>\r\n  </Model>\r\n  <Block>\r\n"
           "    <ENTITIES>" +
           Small + "</ENTITIES>\r\n  </Block>\r\n</Doc>\r\n";
  }

  static void Open(TVxXMLDocument& Doc, const std::string& File) {
    Doc.SetChildrenInFile({"entities"});
    Doc.LoadFromFile(File);
  }

  std::filesystem::path Dir;
};

}  // namespace

TEST_F(XmlInFile, LongListsStayInTheFileAndReadAsTheWholeTreeDoes) {
  constexpr int32_t Count = 6000;
  const std::string Text = Drawing(LongList(Count), LongList(4));
  const std::string File = Write("long.xml", Text);
  TVxXMLDocument Doc;
  Open(Doc, File);
  TVxXmlNode* Model = Doc.Root()->GetChildByName("Model");
  ASSERT_NE(Model, nullptr);
  TVxXmlNode* Big = Model->GetChildByName("Entities");
  ASSERT_NE(Big, nullptr);
  EXPECT_TRUE(Big->IsInFile());
  EXPECT_EQ(Big->CountChildren(), Count);
  EXPECT_EQ(Big->GetAttribute("Kind"), "big");
  // What follows the list is read as usual; a short list is read at once.
  ASSERT_NE(Model->GetChildByName("After"), nullptr);
  TVxXmlNode* Small = Doc.Root()->GetChildByName("Block")->GetChildByName("Entities");
  EXPECT_FALSE(Small->IsInFile());
  EXPECT_EQ(Small->GetChildCount(), 4);

  // Visited in order, twice, each child with its attributes and grandchild.
  for (int Pass = 0; Pass < 2; ++Pass) {
    int32_t Next = 0;
    Big->ForEachChild([&](TVxXmlNode& Child) {
      ASSERT_EQ(Child.GetAttribute("I"), std::to_string(Next));
      EXPECT_EQ(Child.GetAttribute("Path"), "a/b>c");
      EXPECT_EQ(Child.GetAttribute("Fill").size(), static_cast<size_t>(Next % 97));
      ASSERT_EQ(Child.GetChildCount(), Next % 3 == 0 ? 1 : 0);
      if (Next % 3 == 0) {
        EXPECT_EQ(Child.GetChild(0)->GetAttribute("V"), std::to_string(Next * 2));
      }
      ++Next;
    });
    EXPECT_EQ(Next, Count);
    EXPECT_TRUE(Big->IsInFile());
  }

  // Asking for the children themselves reads them into the tree, which is
  // then the tree read without leaving anything in the file.
  TVxXMLDocument Whole;
  Whole.LoadFromFile(File);
  ExpectSameTree(*Whole.Root(), *Doc.Root());
  EXPECT_FALSE(Big->IsInFile());
  EXPECT_EQ(Save(Doc), Save(Whole));
}

TEST_F(XmlInFile, MalformedChildrenRaiseWhenRead) {
  constexpr int32_t Count = 5000, Bad = 4000;
  const struct {
    const char* Name;
    std::string Child;
  } Late[] = {
      {"a name twice", "<Item I=\"1\" I=\"2\"/>"},
      {"an end tag that does not match", "<Item I=\"1\"></Iten>"},
      {"a bad character reference", "<Item I=\"&#xZZ;\"/>"},
  };
  for (const auto& C : Late) {
    const std::string File = Write("bad.xml", Drawing(LongList(Count, Bad, C.Child), ""));
    TVxXMLDocument Doc;
    ASSERT_NO_THROW(Open(Doc, File)) << C.Name;
    TVxXmlNode* Big = Doc.Root()->GetChild(0)->GetChild(0);
    ASSERT_TRUE(Big->IsInFile()) << C.Name;
    int32_t Seen = 0;
    EXPECT_THROW(Big->ForEachChild([&](TVxXmlNode&) { ++Seen; }), EVxXmlFormatError) << C.Name;
    EXPECT_EQ(Seen, Bad) << C.Name;
    EXPECT_THROW(Big->GetChildCount(), EVxXmlFormatError) << C.Name;
  }
  // Faults in the nesting are found while the file is opened.
  const std::string Broken[] = {
      Drawing(LongList(Count, Bad, "<Item I=\"1\">"), ""),   // an element left open
      Drawing(LongList(Count, Bad, "</Item>"), ""),          // an end tag too many
      Drawing(LongList(Count, Bad, "<Item I=\"<\"/>"), ""),  // "<" inside a tag
      Drawing(LongList(Count), "").substr(0, 200000),        // cut short
  };
  for (const std::string& Text : Broken) {
    TVxXMLDocument Doc;
    EXPECT_THROW(Open(Doc, Write("broken.xml", Text)), EVxXmlFormatError);
  }
}

TEST_F(XmlInFile, AnsiTextInALongListConvertsTheWholeFile) {
  // "图层" in code page 936, far down a long list: the file is one of an
  // older program, the texts before the list and in it are converted.
  const std::string Gbk = "\xCD\xBC\xB2\xE3";
  std::string Text = Drawing(LongList(5000, 4500, "<Item Name=\"" + Gbk + "\"/>"), "");
  Text.replace(Text.find("<Doc>"), 5, "<Doc Name=\"" + Gbk + "\">");
  TVxXMLDocument Doc;
  Open(Doc, Write("ansi.xml", Text));
  EXPECT_EQ(Doc.Root()->GetAttribute("Name"), "图层");
  std::string Found;
  Doc.Root()->GetChild(0)->GetChild(0)->ForEachChild([&](TVxXmlNode& Child) {
    if (Child.HasAttribute("Name")) Found = Child.GetAttribute("Name");
  });
  EXPECT_EQ(Found, "图层");
}

TEST_F(XmlInFile, DamagedFilesReadAsTheWholeTreeReadsThem) {
  // Characters that matter to the reader, dropped in at random places of a
  // file with a long list: leaving children in the file finds the same
  // faults (perhaps only when the children are read) and gives the same
  // tree as reading the whole tree at once.
  const std::string Text = Drawing(LongList(3000), LongList(3));
  const std::string Marks[] = {"<",   ">",       "\"",     "'", "/",   "<!--",
                               "-->", "</Item>", "<Item>", "=", "&#x;"};
  uint32_t Seed = 12345;
  auto Random = [&Seed](uint32_t Below) {
    Seed = Seed * 1103515245u + 12345u;
    return (Seed >> 8) % Below;
  };
  int32_t Faults = 0;
  for (int Round = 0; Round < 30; ++Round) {
    std::string Data = Text;
    const uint32_t Edits = 1 + Random(3);
    for (uint32_t E = 0; E < Edits; ++E)
      Data.insert(Random(static_cast<uint32_t>(Data.size())), Marks[Random(std::size(Marks))]);
    const std::string File = Write("damaged.xml", Data);
    std::string Whole, InFile;
    bool WholeFailed = false, InFileFailed = false;
    try {
      TVxXMLDocument Doc;
      Doc.LoadFromFile(File);
      Whole = Save(Doc);
    } catch (const EVxXmlFormatError&) {
      WholeFailed = true;
    }
    try {
      TVxXMLDocument Doc;
      Open(Doc, File);
      InFile = Save(Doc);  // reads every child left in the file
    } catch (const EVxXmlFormatError&) {
      InFileFailed = true;
    }
    EXPECT_EQ(WholeFailed, InFileFailed) << "round " << Round;
    EXPECT_EQ(Whole, InFile) << "round " << Round;
    Faults += WholeFailed ? 1 : 0;
  }
  EXPECT_GT(Faults, 0);
}

TEST_F(XmlInFile, FileChangedTellsAFileRewrittenOrGone) {
  const std::string File = Write("stamp.xml", Drawing(LongList(3000), ""));
  TVxXMLDocument Doc;
  EXPECT_FALSE(Doc.FileChanged());  // nothing read yet
  Open(Doc, File);
  EXPECT_FALSE(Doc.FileChanged());
  Write("stamp.xml", Drawing(LongList(2999), ""));
  EXPECT_TRUE(Doc.FileChanged());
  Open(Doc, File);
  EXPECT_FALSE(Doc.FileChanged());
  std::filesystem::remove(File);
  EXPECT_TRUE(Doc.FileChanged());
}

// A visit of children left in the file that runs out of memory (each
// allocation of the visit fails in turn) leaves the tree and the file as
// they were: the children the visit took apart for reuse are freed while
// memory is still short, and the next visit sees every child.
TEST_F(XmlInFile, AVisitCutShortByMemoryLeavesTheListWhole) {
  // Children enough for the list to stay in the file, each with two
  // children of its own with one more each.
  constexpr int32_t Count = 600;
  std::string List;
  for (int32_t I = 0; I < Count; ++I)
    List += "\r\n    <Item I=\"" + std::to_string(I) + "\" Fill=\"" + std::string(420, 'x') +
            "\"><Sub><Leaf/></Sub><Sub V=\"2\"><Leaf/></Sub></Item>";
  const std::string File = Write("visit.xml", Drawing(List, ""));
  TVxXMLDocument Doc;
  Open(Doc, File);
  TVxXmlNode* Big = Doc.Root()->GetChildByName("Model")->GetChildByName("Entities");
  ASSERT_TRUE(Big->IsInFile());
  bool Visited = false;
  for (int64_t Allowed = 0; !Visited; ++Allowed) {
    {
      TVxFailingNew Short(Allowed);
      try {
        Big->ForEachChild([](TVxXmlNode&) {});
        Visited = true;
      } catch (const std::bad_alloc&) {
      }
    }
    int32_t Next = 0;
    Big->ForEachChild([&](TVxXmlNode& Child) {
      EXPECT_EQ(Child.GetAttribute("I"), std::to_string(Next++));
      EXPECT_EQ(Child.GetChildCount(), 2);
    });
    ASSERT_EQ(Next, Count) << Allowed;
    ASSERT_TRUE(Big->IsInFile());
  }
}
