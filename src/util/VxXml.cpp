#include "VxXml.h"

#include "VxCodec.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>
#include <unordered_set>

#include "VxError.h"

namespace {

constexpr size_t BlockSize = 4096;

// Deepest element nesting the reader accepts.  Drawings nest a handful of
// levels; the bound keeps a hostile file from building a tree whose
// formatted output would grow with the square of its depth.
constexpr size_t MaxReadDepth = 1024;

[[noreturn]] void InvalidFormat() { throw EVxError(VxXmlInvalidFormat); }

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

char AsciiUpper(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }

// Names compare ignoring the case of ASCII letters; other bytes (UTF-8
// sequences) must match exactly.
bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (AsciiUpper(A[I]) != AsciiUpper(B[I])) return false;
  return true;
}

bool IsNameByte(char C) {
  auto U = static_cast<unsigned char>(C);
  if (U <= 32 || U == 127) return false;
  switch (C) {
    case '=': case '<': case '>': case '/': case '"': case '\'': case '&':
      return false;
    default:
      return true;
  }
}

// A name of an element or attribute that our reader takes back as it is.
bool IsValidName(std::string_view Name) {
  if (Name.empty() || Name[0] == '?' || Name[0] == '!') return false;
  return std::all_of(Name.begin(), Name.end(), IsNameByte);
}

// A character reference &#NNN; or &#xHH; at Text[Pos] (which holds "&#").
// Answers its length (0 when it is not a complete, valid reference) and the
// code point.
size_t ParseCharRef(std::string_view Text, size_t Pos, uint32_t& Code) {
  size_t I = Pos + 2;
  bool Hex = I < Text.size() && Text[I] == 'x';
  if (Hex) ++I;
  uint32_t Value = 0;
  size_t Digits = 0;
  for (; I < Text.size(); ++I, ++Digits) {
    char C = Text[I];
    uint32_t D;
    if (C >= '0' && C <= '9') D = static_cast<uint32_t>(C - '0');
    else if (Hex && C >= 'a' && C <= 'f') D = static_cast<uint32_t>(C - 'a' + 10);
    else if (Hex && C >= 'A' && C <= 'F') D = static_cast<uint32_t>(C - 'A' + 10);
    else break;
    Value = Value * (Hex ? 16 : 10) + D;
    if (Value > 0x10FFFF) return 0;
  }
  if (Digits == 0 || I >= Text.size() || Text[I] != ';') return 0;
  if (Value >= 0xD800 && Value <= 0xDFFF) return 0;
  Code = Value;
  return I + 1 - Pos;
}

// A predefined entity at Text[Pos] (which holds "&"): its length, 0 when
// there is none, and the character it stands for.
size_t ParseEntity(std::string_view Text, size_t Pos, char& Char) {
  static constexpr struct {
    std::string_view Text;
    char Char;
  } Entities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string_view Rest = Text.substr(Pos);
  for (const auto& E : Entities)
    if (Rest.substr(0, E.Text.size()) == E.Text) {
      Char = E.Char;
      return E.Text.size();
    }
  return 0;
}

// Brings an escaped attribute value (as found between quotes) into the form
// the tree keeps: valid references stay, a "&" that starts none becomes
// &amp;, a double quote (possible between single quotes) becomes &#34;.
// False for a "<" or a malformed character reference.
bool NormalizeValue(std::string_view Value, std::string& Out) {
  for (size_t I = 0; I < Value.size(); ++I) {
    char C = Value[I];
    if (C == '<') return false;
    if (C == '"') {
      Out += "&#34;";
    } else if (C == '&') {
      uint32_t Code;
      char Char;
      size_t Len = 0;
      if (I + 1 < Value.size() && Value[I + 1] == '#') {
        Len = ParseCharRef(Value, I, Code);
        if (Len == 0) return false;
      } else {
        Len = ParseEntity(Value, I, Char);
      }
      if (Len == 0) {
        Out += "&amp;";
      } else {
        Out.append(Value.substr(I, Len));
        I += Len - 1;
      }
    } else {
      Out += C;
    }
  }
  return true;
}

// Parses an attribute text strictly: name="value" or name='value' pairs
// separated by white space, blanks allowed around "=", no name twice.
// Writes the canonical form (pairs separated by one blank, double quotes,
// one blank before "=" only where the text had one, values normalised) to Out; false when the text is malformed.
bool NormalizeAttributes(std::string_view Text, std::string& Out) {
  Out.clear();
  // The names seen so far: the usual few in a list, the rest in a set.
  constexpr size_t ListedNames = 32;
  std::string_view Listed[ListedNames];
  size_t ListedCount = 0;
  std::unordered_set<std::string_view> Seen;
  auto FirstTime = [&](std::string_view Name) {
    for (size_t I = 0; I < ListedCount; ++I)
      if (Listed[I] == Name) return false;
    if (ListedCount < ListedNames) {
      Listed[ListedCount++] = Name;
      return true;
    }
    return Seen.insert(Name).second;
  };
  size_t P = 0;
  const size_t N = Text.size();
  auto SkipBlanks = [&] {
    while (P < N && IsBlank(Text[P])) ++P;
  };
  while (true) {
    size_t Before = P;
    SkipBlanks();
    if (P >= N) break;
    if (!Out.empty() && P == Before) return false;  // no blank after a value
    size_t NameBegin = P;
    while (P < N && IsNameByte(Text[P])) ++P;
    std::string_view Name = Text.substr(NameBegin, P - NameBegin);
    if (!IsValidName(Name)) return false;
    const size_t NameEnd = P;
    SkipBlanks();
    // A blank between a name and its "=" is kept (one blank): some stored
    // attribute names carry it and readers of those files expect it.
    const bool BlankBeforeEq = P > NameEnd;
    if (P >= N || Text[P] != '=') return false;
    ++P;
    SkipBlanks();
    if (P >= N || (Text[P] != '"' && Text[P] != '\'')) return false;
    char Quote = Text[P++];
    size_t Close = Text.find(Quote, P);
    if (Close == std::string_view::npos) return false;
    if (!FirstTime(Name)) return false;
    if (!Out.empty()) Out += ' ';
    Out.append(Name);
    Out += BlankBeforeEq ? " =\"" : "=\"";
    if (!NormalizeValue(Text.substr(P, Close - P), Out)) return false;
    Out += '"';
    P = Close + 1;
  }
  return true;
}

// One attribute found in an attribute text by the lenient scan used for
// lookups.  Values are skipped as a whole, so text inside a value is never
// taken for a name.
struct TAttrSpan {
  size_t NameBegin = 0, NameEnd = 0;
  size_t ValueBegin = 0, ValueEnd = 0;  // the escaped value
  size_t End = 0;                       // after the closing quote
  bool Closed = false;                  // the value has its closing quote
};

// The attributes that begin at From or later, and before Limit: the first
// named Name (ignoring case), or with an empty Name each one in turn
// through Visit.
template <class TVisit>
bool ScanAttributes(std::string_view Text, size_t From, size_t Limit, const TVisit& Visit) {
  size_t P = From;
  const size_t N = Text.size();
  while (P < N) {
    while (P < N && IsBlank(Text[P])) ++P;
    if (P >= N || P >= Limit) break;
    size_t NameBegin = P;
    while (P < N && !IsBlank(Text[P]) && Text[P] != '=') ++P;
    size_t Eq = P;  // the "=" may follow the name after blanks
    while (Eq < N && IsBlank(Text[Eq])) ++Eq;
    if (Eq + 1 < N && Text[Eq] == '=' && Text[Eq + 1] == '"') {
      TAttrSpan S;
      S.NameBegin = NameBegin;
      S.NameEnd = P;
      S.ValueBegin = Eq + 2;
      size_t Close = Text.find('"', S.ValueBegin);
      S.Closed = Close != std::string_view::npos;
      S.ValueEnd = S.Closed ? Close : N;
      S.End = S.Closed ? Close + 1 : N;
      if (Visit(S)) return true;
      P = S.End;
    } else {
      // Not an attribute: skip the word.
      while (P < N && !IsBlank(Text[P])) ++P;
    }
  }
  return false;
}

bool FindAttributeIn(std::string_view Text, std::string_view Name, size_t From, size_t Limit,
                     TAttrSpan& Span) {
  return ScanAttributes(Text, From, Limit, [&](const TAttrSpan& S) {
    if (!SameName(Text.substr(S.NameBegin, S.NameEnd - S.NameBegin), Name)) return false;
    Span = S;
    return true;
  });
}

bool FindAttribute(std::string_view Text, std::string_view Name, TAttrSpan& Span) {
  return FindAttributeIn(Text, Name, 0, std::string_view::npos, Span);
}

// Whether no two attributes of the text share a name (ignoring case).  A
// text of very many attributes answers False without looking further.
bool HasUniqueNames(std::string_view Text) {
  constexpr size_t MaxNames = 64;
  std::string_view Names[MaxNames];
  size_t Count = 0;
  bool Unique = true;
  ScanAttributes(Text, 0, std::string_view::npos, [&](const TAttrSpan& S) {
    const std::string_view Name = Text.substr(S.NameBegin, S.NameEnd - S.NameBegin);
    for (size_t I = 0; I < Count; ++I)
      if (SameName(Names[I], Name)) Unique = false;
    if (!Unique || Count == MaxNames) {
      Unique = false;
      return true;
    }
    Names[Count++] = Name;
    return false;
  });
  return Unique;
}

}  // namespace

// ---------------------------------------------------------------------------
// Escaping

std::string EscapeXmlText(std::string_view Value) {
  std::string Out;
  Out.reserve(Value.size());
  for (char C : Value) {
    auto U = static_cast<unsigned char>(C);
    switch (C) {
      case '&': Out += "&amp;"; break;
      case '"': Out += "&#34;"; break;
      case '<': Out += "&#60;"; break;
      case '>': Out += "&#62;"; break;
      default:
        if (U < 32) {
          Out += "&#";
          Out += std::to_string(U);
          Out += ';';
        } else {
          Out += C;
        }
    }
  }
  return Out;
}

std::string UnescapeXmlText(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '&') {
      Out += Text[I];
      continue;
    }
    uint32_t Code;
    char Char;
    if (I + 1 < Text.size() && Text[I + 1] == '#') {
      if (size_t Len = ParseCharRef(Text, I, Code)) {
        AppendUtf8(Out, static_cast<char32_t>(Code));
        I += Len - 1;
        continue;
      }
    } else if (size_t Len = ParseEntity(Text, I, Char)) {
      Out += Char;
      I += Len - 1;
      continue;
    }
    Out += '&';
  }
  return Out;
}

// ---------------------------------------------------------------------------
// TVxXmlNode

TVxXmlNode::TVxXmlNode() = default;

TVxXmlNode::~TVxXmlNode() {
  Clear();
  if (FParent) FParent->DetachChild(this);
}

void TVxXmlNode::Clear() {
  // Without recursion: a tree of any depth is freed from a work list.
  std::vector<std::unique_ptr<TVxXmlNode>> Pending = std::move(FChildren);
  FChildren.clear();
  while (!Pending.empty()) {
    std::unique_ptr<TVxXmlNode> Node = std::move(Pending.back());
    Pending.pop_back();
    Node->FParent = nullptr;
    for (auto& Child : Node->FChildren) Pending.push_back(std::move(Child));
    Node->FChildren.clear();
  }
}

void TVxXmlNode::DetachChild(TVxXmlNode* Child) {
  for (auto It = FChildren.begin(); It != FChildren.end(); ++It)
    if (It->get() == Child) {
      static_cast<void>(It->release());
      FChildren.erase(It);
      Child->FParent = nullptr;
      return;
    }
}

TVxXmlNode* TVxXmlNode::GetChild(int32_t Index) const {
  if (Index < 0 || Index >= GetChildCount())
    throw EVxError("List index out of bounds (" + std::to_string(Index) + ")");
  return FChildren[static_cast<size_t>(Index)].get();
}

TVxXmlNode* TVxXmlNode::AddChild() {
  auto Node = std::make_unique<TVxXmlNode>();
  Node->FParent = this;
  FChildren.push_back(std::move(Node));
  return FChildren.back().get();
}

TVxXmlNode* TVxXmlNode::AddNode(TVxXmlNode* Node) {
  if (!Node) return nullptr;
  for (const TVxXmlNode* P = this; P; P = P->FParent)
    if (P == Node) throw EVxError("Cannot add an XML node to itself or to one of its descendants");
  if (Node->FParent) Node->FParent->DetachChild(Node);
  FChildren.emplace_back(Node);
  Node->FParent = this;
  return Node;
}

TVxXmlNode* TVxXmlNode::AddNode(std::unique_ptr<TVxXmlNode> Node) {
  if (!Node) return nullptr;
  for (const TVxXmlNode* P = this; P; P = P->FParent)
    if (P == Node.get()) throw EVxError("Cannot add an XML node to itself or to one of its descendants");
  return AddNode(Node.release());
}

int32_t TVxXmlNode::IndexOfChild(std::string_view Name) const {
  for (size_t I = 0; I < FChildren.size(); ++I)
    if (SameName(FChildren[I]->FName, Name)) return static_cast<int32_t>(I);
  return -1;
}

TVxXmlNode* TVxXmlNode::GetChildByName(std::string_view Name, bool CreateIfMissing) {
  int32_t Index = IndexOfChild(Name);
  if (Index >= 0) return FChildren[static_cast<size_t>(Index)].get();
  if (!CreateIfMissing) return nullptr;
  TVxXmlNode* Node = AddChild();
  Node->SetName(Name);
  return Node;
}

void TVxXmlNode::SetAttributes(std::string_view Value) {
  FAttributes = Value;
  FFindFrom = 0;
  FNamesUnique = 0;
  FCanonical = FAttributes.empty();
}

struct TVxXmlNode::TFoundAttr : TAttrSpan {};

bool TVxXmlNode::FindAttributeSpan(std::string_view Name, TFoundAttr& Span) const {
  // Readers ask for the attributes mostly in the order they were written:
  // with no name twice, a search starts at the attribute found last and
  // wraps around, so that reading a whole element is linear.
  if (FNamesUnique == 0) FNamesUnique = HasUniqueNames(FAttributes) ? 1 : 2;
  if (FNamesUnique != 1 || FFindFrom > FAttributes.size()) FFindFrom = 0;
  const size_t From = FFindFrom;
  if (FindAttributeIn(FAttributes, Name, From, std::string_view::npos, Span) ||
      (From > 0 && FindAttributeIn(FAttributes, Name, 0, From, Span))) {
    if (FNamesUnique == 1) FFindFrom = Span.NameBegin;
    return true;
  }
  return false;
}

std::string TVxXmlNode::GetAttribute(std::string_view Name) const {
  TFoundAttr Span;
  if (!FindAttributeSpan(Name, Span) || !Span.Closed) return {};
  return UnescapeXmlText(std::string_view(FAttributes).substr(Span.ValueBegin, Span.ValueEnd - Span.ValueBegin));
}

bool TVxXmlNode::HasAttribute(std::string_view Name) const {
  TFoundAttr Span;
  return FindAttributeSpan(Name, Span);
}

void TVxXmlNode::SetAttribute(std::string_view Name, std::string_view Value) {
  if (!IsValidName(Name)) throw EVxError("Invalid XML attribute name \"" + std::string(Name) + "\"");
  std::string Text(Name);
  Text += "=\"";
  Text += EscapeXmlText(Value);
  Text += '"';
  TAttrSpan Span;
  // Positions move: searches start from the front again.
  FFindFrom = 0;
  if (FindAttribute(FAttributes, Name, Span)) {
    FAttributes.replace(Span.NameBegin, Span.End - Span.NameBegin, Text);
  } else {
    if (!FAttributes.empty() && FAttributes.back() != ' ') FAttributes += ' ';
    FAttributes += Text;
  }
}

// ---------------------------------------------------------------------------
// TVxXMLWriter

TVxXMLWriter::TVxXMLWriter(std::ostream& Stream, bool Formatted) : FStream(Stream), FFormatted(Formatted) {}

void TVxXMLWriter::WriteLine(std::string_view Text) {
  FBuffer.append(Text);
  if (FFormatted) FBuffer += "\r\n";
  if (FBuffer.size() > BlockSize) Flush();
}

void TVxXMLWriter::Flush() {
  if (!FBuffer.empty()) {
    FStream.write(FBuffer.data(), static_cast<std::streamsize>(FBuffer.size()));
    FBuffer.clear();
  }
  if (!FStream) throw EVxError("Stream write error");
}

void TVxXMLWriter::WriteDeclaration() { WriteLine("<?xml version=\"1.0\"?>"); }

void TVxXMLWriter::WriteStartTag(const TVxXmlNode& Node, int32_t Indent) {
  if (!IsValidName(Node.Name())) throw EVxError("Invalid XML element name \"" + Node.Name() + "\"");
  // Attributes set one by one are in the canonical form already.
  std::string Normalized;
  if (!Node.AttributesCanonical() && !NormalizeAttributes(Node.Attributes(), Normalized))
    throw EVxError("Invalid XML attribute text in element \"" + Node.Name() + "\"");
  const std::string& Attributes = Node.AttributesCanonical() ? Node.Attributes() : Normalized;
  std::string Line;
  if (FFormatted && Indent > 0) Line.assign(static_cast<size_t>(Indent), ' ');
  Line += '<';
  Line += Node.Name();
  if (!Attributes.empty()) {
    Line += ' ';
    Line += Attributes;
  }
  Line += Node.GetChildCount() > 0 ? ">" : "/>";
  WriteLine(Line);
}

void TVxXMLWriter::WriteEndTag(const TVxXmlNode& Node, int32_t Indent) {
  std::string Line;
  if (FFormatted && Indent > 0) Line.assign(static_cast<size_t>(Indent), ' ');
  Line += "</";
  Line += Node.Name();
  Line += '>';
  WriteLine(Line);
}

void TVxXMLWriter::WriteNode(const TVxXmlNode& Node, int32_t Indent) {
  if (!FFormatted) Indent = 0;
  // Depth-first without recursion.
  struct TFrame {
    const TVxXmlNode* Node;
    int32_t Indent;
    size_t Next;
  };
  WriteStartTag(Node, Indent);
  if (Node.GetChildCount() == 0) return;
  std::vector<TFrame> Stack{{&Node, Indent, 0}};
  while (!Stack.empty()) {
    TFrame& Top = Stack.back();
    if (Top.Next < Top.Node->Children().size()) {
      const TVxXmlNode* Child = Top.Node->Children()[Top.Next++].get();
      int32_t ChildIndent = FFormatted ? Top.Indent + 2 : 0;
      WriteStartTag(*Child, ChildIndent);
      if (Child->GetChildCount() > 0) Stack.push_back({Child, ChildIndent, 0});
    } else {
      WriteEndTag(*Top.Node, Top.Indent);
      Stack.pop_back();
    }
  }
}

void TVxXMLWriter::WriteRoot(const TVxXmlNode& Node) {
  WriteNode(Node, 0);
  Flush();
}

// ---------------------------------------------------------------------------
// TVxXMLReader

TVxXMLReader::TVxXMLReader(std::istream& Stream) : FStream(Stream), FBuffer(BlockSize) {
  FStart = -1;
  std::streampos Start = FStream.tellg();
  if (Start != std::streampos(-1)) {
    FStream.seekg(0, std::ios::end);
    std::streampos End = FStream.tellg();
    FStream.seekg(Start);
    if (End != std::streampos(-1) && FStream) {
      FStart = static_cast<int64_t>(Start);
      FSize = std::max<int64_t>(0, static_cast<int64_t>(End) - FStart);
    } else {
      FStream.clear();
      FStream.seekg(Start);
    }
  }
}

TVxXMLReader::~TVxXMLReader() {
  try {
    FStream.clear();
    if (FStart >= 0) FStream.seekg(static_cast<std::streamoff>(FStart + FConsumed));
  } catch (...) {
    // A stream set to throw must not escape a destructor.
  }
}

bool TVxXMLReader::NextChar(char& C) {
  if (FSize >= 0 && FConsumed >= FSize) return false;
  if (FIndex >= FCount) {
    if (FEnded) return false;
    FStream.read(FBuffer.data(), static_cast<std::streamsize>(FBuffer.size()));
    FCount = static_cast<size_t>(std::max<std::streamsize>(0, FStream.gcount()));
    FIndex = 0;
    if (FCount < FBuffer.size()) FEnded = true;
    if (FCount == 0) return false;
  }
  C = FBuffer[FIndex++];
  ++FConsumed;
  return true;
}

void TVxXMLReader::ReadTag(std::string& Name, std::string& AttributeText) {
  Name.clear();
  AttributeText.clear();
  std::string Text;
  char C;
  while (true) {
    // Outside a tag: everything up to the next "<" is skipped.
    do {
      if (!NextChar(C)) return;
    } while (C != '<');
    Text.clear();
    bool Comment = false;
    int Dashes = 0;
    char Quote = 0;
    bool Done = false;
    while (!Done) {
      if (!NextChar(C)) {
        if (Comment) return;
        InvalidFormat();
      }
      if (Comment) {
        // Ends at two dashes followed by ">"; a third dash starts the count
        // again.
        if (C == '-') Dashes = Dashes == 2 ? 0 : Dashes + 1;
        else if (C == '>' && Dashes == 2) break;
        else Dashes = 0;
        continue;
      }
      if (C == '<') InvalidFormat();
      if (Quote) {
        if (C == Quote) Quote = 0;
      } else if (C == '>') {
        Done = true;
        continue;
      } else if (C == '"' || C == '\'') {
        Quote = C;
      }
      Text += C;
      if (Text.size() == 3 && Text == "!--") {
        Comment = true;
        Dashes = 0;
        Text.clear();
      }
    }
    if (Done) break;
  }
  while (!Text.empty() && IsBlank(Text.back())) Text.pop_back();
  size_t Blank = 0;
  while (Blank < Text.size() && !IsBlank(Text[Blank])) ++Blank;
  Name = Text.substr(0, Blank);
  size_t Rest = Blank;
  while (Rest < Text.size() && IsBlank(Text[Rest])) ++Rest;
  AttributeText = Text.substr(Rest);
}

void TVxXMLReader::ReadDeclaration() {
  std::string Name, Attributes;
  ReadTag(Name, Attributes);
  bool Ok = Name == "?xml?" || (Name == "?xml" && !Attributes.empty() && Attributes.back() == '?');
  if (!Ok) InvalidFormat();
}

TVxXMLReader::TTagKind TVxXMLReader::ReadElement(TVxXmlNode& Node) {
  std::string Name, Attributes;
  ReadTag(Name, Attributes);
  // An empty name is the end of the stream (an element is still open) or
  // the tag "<>".
  if (Name.empty()) InvalidFormat();
  Node.SetName(Name);
  Node.SetAttributes(Attributes);
  if (Name[0] == '/') {
    if (!Attributes.empty() || !IsValidName(std::string_view(Name).substr(1))) InvalidFormat();
    return TTagKind::End;
  }
  bool Empty = false;
  if (Name.back() == '/') {
    if (!Attributes.empty()) InvalidFormat();
    Name.pop_back();
    Empty = true;
  } else if (!Attributes.empty() && Attributes.back() == '/') {
    Attributes.pop_back();
    Empty = true;
  }
  std::string Normal;
  if (!IsValidName(Name) || !NormalizeAttributes(Attributes, Normal)) InvalidFormat();
  Node.SetName(Name);
  Node.SetAttributes(Normal);
  return Empty ? TTagKind::Empty : TTagKind::Open;
}

bool TVxXMLReader::ReadNode(TVxXmlNode& Node) {
  TTagKind Kind = ReadElement(Node);
  if (Kind == TTagKind::End) return true;
  if (Kind == TTagKind::Empty) return false;
  // The open elements, innermost last; children are read without recursion.
  std::vector<TVxXmlNode*> Open{&Node};
  while (!Open.empty()) {
    auto Child = std::make_unique<TVxXmlNode>();
    Kind = ReadElement(*Child);
    if (Kind == TTagKind::End) {
      if (!SameName(std::string_view(Child->Name()).substr(1), Open.back()->Name())) InvalidFormat();
      Open.pop_back();
      continue;
    }
    TVxXmlNode* Added = Open.back()->AddNode(std::move(Child));
    if (Kind == TTagKind::Open) {
      if (Open.size() >= MaxReadDepth) InvalidFormat();
      Open.push_back(Added);
    }
  }
  return false;
}

void TVxXMLReader::ReadRoot(TVxXmlNode& Node) {
  if (ReadNode(Node)) InvalidFormat();
}

// ---------------------------------------------------------------------------
// TVxXMLDocument

TVxXMLDocument::TVxXMLDocument() : FRoot(std::make_unique<TVxXmlNode>()) {}

void TVxXMLDocument::SaveToStream(std::ostream& Stream) const {
  TVxXMLWriter Writer(Stream, FFormatted);
  Writer.WriteDeclaration();
  Writer.WriteRoot(*FRoot);
}

namespace {

// Files written by older programs hold their texts in the ANSI code page
// (936) under the same declaration.  When any name or attribute of the tree
// is not UTF-8, the whole tree is taken as such a file and converted.
void ConvertAnsiTree(TVxXmlNode& Root) {
  std::vector<TVxXmlNode*> Work{&Root};
  bool AllUtf8 = true;
  for (size_t I = 0; I < Work.size() && AllUtf8; ++I) {
    TVxXmlNode* Node = Work[I];
    AllUtf8 = IsValidUtf8(std::string_view(Node->Name())) &&
              IsValidUtf8(std::string_view(Node->Attributes()));
    for (const auto& Child : Node->Children()) Work.push_back(Child.get());
  }
  if (AllUtf8) return;
  Work.assign(1, &Root);
  while (!Work.empty()) {
    TVxXmlNode* Node = Work.back();
    Work.pop_back();
    Node->SetName(AnsiToUtf8(Node->Name()));
    Node->SetAttributes(AnsiToUtf8(Node->Attributes()));
    for (const auto& Child : Node->Children()) Work.push_back(Child.get());
  }
}

}  // namespace

void TVxXMLDocument::LoadFromStream(std::istream& Stream) {
  FRoot->Clear();
  TVxXMLReader Reader(Stream);
  Reader.ReadDeclaration();
  Reader.ReadRoot(*FRoot);
  ConvertAnsiTree(*FRoot);
}

void TVxXMLDocument::SaveToFile(const std::string& FileName) const {
  namespace fs = std::filesystem;
  const fs::path Target(FileName);
  fs::path Temp = Target;
  Temp += ".~tmp";
  try {
    {
      std::ofstream Out(Temp, std::ios::binary | std::ios::trunc);
      if (!Out) throw EVxError("Cannot create file \"" + FileName + "\"");
      SaveToStream(Out);
      Out.close();
      if (!Out) throw EVxError("Stream write error");
    }
    std::error_code Error;
    fs::rename(Temp, Target, Error);
    if (Error) throw EVxError("Cannot create file \"" + FileName + "\"");
  } catch (...) {
    std::error_code Ignored;
    fs::remove(Temp, Ignored);
    throw;
  }
}

void TVxXMLDocument::LoadFromFile(const std::string& FileName) {
  std::ifstream In(std::filesystem::path(FileName), std::ios::binary);
  if (!In) throw EVxError("Cannot open file \"" + FileName + "\"");
  LoadFromStream(In);
}
