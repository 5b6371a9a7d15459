#include "VxXml.h"

#include "VxCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "VxError.h"

namespace {

constexpr size_t BlockSize = 4096;
// The blocks read from a file whose elements may keep their children in it.
constexpr size_t FileBlockSize = 65536;
// Children that take fewer bytes in the file are read at once.
constexpr int64_t SmallChildren = 256 * 1024;

// Deepest element nesting the reader accepts.  Drawings nest a handful of
// levels; the bound keeps a hostile file from building a tree whose
// formatted output would grow with the square of its depth.
constexpr size_t MaxReadDepth = 1024;

[[noreturn]] void InvalidFormat() { throw EVxXmlFormatError(); }

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

// The closing ">" of a tag in [P, End), outside quotes, or End when the
// text goes on past End; Quote is the quote open at P and at End.  A "<"
// anywhere is malformed.
const char* ScanTagText(const char* P, const char* End, char& Quote) {
  // One byte of those four: true when it closes the tag.
  auto Step = [&Quote](char X) {
    if (X == '<') InvalidFormat();
    if (Quote) {
      if (X == Quote) Quote = 0;
      return false;
    }
    if (X == '>') return true;
    Quote = X;  // a double or single quote
    return false;
  };
#if defined(__SSE2__)
  const __m128i Lt = _mm_set1_epi8('<'), Gt = _mm_set1_epi8('>');
  const __m128i Dq = _mm_set1_epi8('"'), Sq = _mm_set1_epi8('\'');
  for (; End - P >= 16; P += 16) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    const __m128i Hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(V, Lt), _mm_cmpeq_epi8(V, Gt)),
                                     _mm_or_si128(_mm_cmpeq_epi8(V, Dq), _mm_cmpeq_epi8(V, Sq)));
    for (auto Mask = static_cast<unsigned>(_mm_movemask_epi8(Hit)); Mask; Mask &= Mask - 1) {
      const char* At = P + __builtin_ctz(Mask);
      if (Step(*At)) return At;
    }
  }
#endif
  for (; P < End; ++P) {
    const char X = *P;
    if ((X == '<' || X == '>' || X == '"' || X == '\'') && Step(X)) return P;
  }
  return End;
}

char AsciiUpper(char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 'a' + 'A') : C; }

// Names compare ignoring the case of ASCII letters; other bytes (UTF-8
// sequences) must match exactly.
bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  // Mostly spelled alike: one compare of the bytes answers those.
  if (A.empty() || std::memcmp(A.data(), B.data(), A.size()) == 0) return true;
  for (size_t I = 0; I < A.size(); ++I)
    if (A[I] != B[I] && AsciiUpper(A[I]) != AsciiUpper(B[I])) return false;
  return true;
}

struct TNameBytes {
  bool Is[256];
  constexpr TNameBytes() : Is() {
    for (int U = 0; U < 256; ++U) {
      const char C = static_cast<char>(U);
      Is[U] = U > 32 && U != 127 && C != '=' && C != '<' && C != '>' && C != '/' && C != '"' &&
              C != '\'' && C != '&';
    }
  }
};
constexpr TNameBytes NameBytes;

bool IsNameByte(char C) { return NameBytes.Is[static_cast<unsigned char>(C)]; }

// How many of the Left bytes from P on are name bytes.
size_t NameRun(const char* P, size_t Left) {
  size_t I = 0;
#if defined(__SSE2__)
  // Sixteen at a time: a byte up to 32, 127 or one of = < > / " ' & ends
  // a name.
  const __m128i Space = _mm_set1_epi8(32);
  for (; Left - I >= 16; I += 16) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + I));
    __m128i Stop = _mm_cmpeq_epi8(_mm_min_epu8(V, Space), V);
    for (const char C : {'\x7f', '=', '<', '>', '/', '"', '\'', '&'})
      Stop = _mm_or_si128(Stop, _mm_cmpeq_epi8(V, _mm_set1_epi8(C)));
    if (const int Mask = _mm_movemask_epi8(Stop))
      return I + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(Mask)));
  }
#endif
  while (I < Left && IsNameByte(P[I])) ++I;
  return I;
}

// The offset of the first of the Left bytes from P on that is Quote, "<" or
// "&"; Left when there is none.
size_t ValueStop(const char* P, size_t Left, char Quote) {
  size_t I = 0;
#if defined(__SSE2__)
  const __m128i Q = _mm_set1_epi8(Quote), Lt = _mm_set1_epi8('<'), Amp = _mm_set1_epi8('&');
  for (; Left - I >= 16; I += 16) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + I));
    const __m128i Stop = _mm_or_si128(_mm_cmpeq_epi8(V, Q),
                                      _mm_or_si128(_mm_cmpeq_epi8(V, Lt), _mm_cmpeq_epi8(V, Amp)));
    if (const int Mask = _mm_movemask_epi8(Stop))
      return I + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(Mask)));
  }
#endif
  while (I < Left && P[I] != Quote && P[I] != '<' && P[I] != '&') ++I;
  return I;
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
    if (C >= '0' && C <= '9')
      D = static_cast<uint32_t>(C - '0');
    else if (Hex && C >= 'a' && C <= 'f')
      D = static_cast<uint32_t>(C - 'a' + 10);
    else if (Hex && C >= 'A' && C <= 'F')
      D = static_cast<uint32_t>(C - 'A' + 10);
    else
      break;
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
    // Plain characters in runs.
    size_t Run = I;
    while (Run < Value.size() && Value[Run] != '<' && Value[Run] != '"' && Value[Run] != '&') ++Run;
    if (Run > I) {
      Out.append(Value.substr(I, Run - I));
      I = Run;
      if (I == Value.size()) break;
    }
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

// Takes an attribute text that is in the canonical form (see
// NormalizeAttributes) as it is: every name passes through FirstTime and,
// with Index, where each attribute lies goes there.  False at the first
// thing that is not canonical, or a name FirstTime refuses.
template <class TFirstTime>
bool CanonicalAttributes(std::string_view Text, TFirstTime& FirstTime,
                         std::vector<TVxXmlNode::TAttrEntry>* Index) {
  const char* D = Text.data();
  const size_t N = Text.size();
  size_t P = 0;
  while (P < N) {
    const size_t NameBegin = P;
    P += NameRun(D + P, N - P);
    if (P == NameBegin || D[NameBegin] == '?' || D[NameBegin] == '!') return false;
    if (N - P < 2 || D[P] != '=' || D[P + 1] != '"') return false;
    const size_t NameEnd = P;
    P += 2;
    const size_t Close = P + ValueStop(D + P, N - P, '"');
    if (Close >= N || D[Close] != '"') return false;
    if (!FirstTime(Text.substr(NameBegin, NameEnd - NameBegin))) return false;
    if (Index)
      Index->push_back({static_cast<uint32_t>(NameBegin), static_cast<uint32_t>(NameEnd),
                        static_cast<uint32_t>(P), static_cast<uint32_t>(Close), true});
    P = Close + 1;
    if (P == N) break;
    // One blank, then the next name.
    if (D[P] != ' ' || P + 1 == N || IsBlank(D[P + 1])) return false;
    ++P;
  }
  return true;
}

// Parses an attribute text strictly: name="value" or name='value' pairs
// separated by white space, blanks allowed around "=", no name twice.
// Writes the canonical form (pairs separated by one blank, double quotes,
// one blank before "=" only where the text had one, values normalised) to Out; false when the text
// is malformed.
uint64_t NameBit(std::string_view Name);

// Unique tells whether no two names differ only in the case of letters, Bits
// holds the NameBit of every name.  Index, when given, gets where each
// attribute lies in Out.
bool NormalizeAttributes(std::string_view Text, std::string& Out, bool& Unique, uint64_t& Bits,
                         std::vector<TVxXmlNode::TAttrEntry>* Index = nullptr) {
  Out.clear();
  if (Index) Index->clear();
  Unique = true;
  Bits = 0;
  // The names seen so far: the usual few in a list, the rest in a set.
  constexpr size_t ListedNames = 32;
  // Left uninitialised: only the first ListedCount are ever read.
  struct TListed {
    const char* Data;
    size_t Size;
    std::string_view View() const { return {Data, Size}; }
  };
  TListed Listed[ListedNames];
  size_t ListedCount = 0;
  std::unordered_set<std::string_view> Seen;
  auto FirstTime = [&](std::string_view Name) {
    // A name whose bit is new differs from every name before it.
    const uint64_t Bit = NameBit(Name);
    const bool Known = (Bits & Bit) != 0;
    Bits |= Bit;
    for (size_t I = 0; Known && I < ListedCount; ++I) {
      if (Listed[I].Size != Name.size()) continue;
      if (Listed[I].View() == Name) return false;
      if (SameName(Listed[I].View(), Name)) Unique = false;
    }
    if (ListedCount < ListedNames) {
      Listed[ListedCount++] = {Name.data(), Name.size()};
      return true;
    }
    Unique = false;  // not looked at more closely
    return Seen.insert(Name).second;
  };
  // Mostly the text is in the canonical form already: name="value" pairs
  // one blank apart, values without "<" or "&".  One pass takes such a
  // text; at anything else the text is read again in full below.
  if (CanonicalAttributes(Text, FirstTime, Index)) {
    Out.assign(Text);
    return true;
  }
  if (Index) Index->clear();
  Unique = true;
  Bits = 0;
  ListedCount = 0;
  Seen.clear();
  size_t P = 0;
  const size_t N = Text.size();
  auto SkipBlanks = [&] {
    while (P < N && IsBlank(Text[P])) ++P;
  };
  // Most texts are in the canonical form already: while the output equals
  // the text read so far, nothing is written; from the first difference on
  // the output is built in Out.
  bool Same = true;
  auto Differ = [&](size_t At) {
    if (!Same) return;
    Out.assign(Text.substr(0, At));
    Same = false;
  };
  bool First = true;
  while (true) {
    const size_t Before = P;
    SkipBlanks();
    if (P >= N) {
      if (P > Before) Differ(Before);  // blanks at the end are dropped
      break;
    }
    if (!First && P == Before) return false;  // no blank after a value
    if (First) {
      if (P > 0) Differ(0);
    } else {
      if (P != Before + 1 || Text[Before] != ' ') Differ(Before);
      if (!Same) Out += ' ';
    }
    First = false;
    const size_t NameBegin = P;
    P += NameRun(Text.data() + P, N - P);
    std::string_view Name = Text.substr(NameBegin, P - NameBegin);
    // Made of name bytes already.
    if (Name.empty() || Name[0] == '?' || Name[0] == '!') return false;
    const size_t NameEnd = P;
    SkipBlanks();
    // A blank between a name and its "=" is kept (one blank): some stored
    // attribute names carry it and readers of those files expect it.
    const bool BlankBeforeEq = P > NameEnd;
    if (P >= N || Text[P] != '=') return false;
    const size_t Eq = P++;
    SkipBlanks();
    if (P >= N || (Text[P] != '"' && Text[P] != '\'')) return false;
    const size_t Open = P;
    char Quote = Text[P++];
    // The closing quote, and the first "<" or "&" before it (0 when none).
    size_t Close = P + ValueStop(Text.data() + P, N - P, Quote);
    char Mark = 0;
    if (Close < N && Text[Close] != Quote) {
      Mark = Text[Close];
      Close = std::min(Text.find(Quote, Close), N);
    }
    if (Close >= N) return false;
    if (!FirstTime(Name)) return false;
    const std::string_view Value = Text.substr(P, Close - P);
    if (Same) {
      bool Kept = Quote == '"' && Open == Eq + 1 &&
                  (!BlankBeforeEq || (Eq == NameEnd + 1 && Text[NameEnd] == ' '));
      if (Kept && Mark) {
        if (Mark == '<') return false;
        Kept = false;
      }
      if (!Kept) Differ(NameBegin);
    }
    if (Same) {
      if (Index)
        Index->push_back({static_cast<uint32_t>(NameBegin), static_cast<uint32_t>(NameEnd),
                          static_cast<uint32_t>(Open + 1), static_cast<uint32_t>(Close), true});
    } else {
      const size_t OutName = Out.size();
      Out.append(Name);
      Out += BlankBeforeEq ? " =\"" : "=\"";
      const size_t OutValue = Out.size();
      if (!NormalizeValue(Value, Out)) return false;
      if (Index)
        Index->push_back(
            {static_cast<uint32_t>(OutName), static_cast<uint32_t>(OutName + Name.size()),
             static_cast<uint32_t>(OutValue), static_cast<uint32_t>(Out.size()), true});
      Out += '"';
    }
    P = Close + 1;
  }
  if (Same) Out.assign(Text);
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

// One of 64 bits for a name, the same for names that differ only in the
// case of letters.
uint64_t NameBit(std::string_view Name) {
  if (Name.empty()) return 1;
  const auto First = static_cast<unsigned char>(AsciiUpper(Name.front()));
  const auto Last = static_cast<unsigned char>(AsciiUpper(Name.back()));
  return uint64_t{1} << ((Name.size() * 31 + First * 7 + Last) & 63);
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
  if (Text.find('&') == std::string_view::npos) return std::string(Text);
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
// Children left in the file

// A file whose elements keep their children in it: open while any of them
// lives.
struct TVxXmlSource {
  std::ifstream Stream;
  // The children skipped so far were all UTF-8.
  bool AllUtf8 = true;
  // The file's texts are in the ANSI code page: every element read from it
  // is converted.
  bool Ansi = false;
};

struct TVxXmlNode::TInFile {
  std::shared_ptr<TVxXmlSource> Source;
  int64_t Begin = 0;  // the first byte after the element's start tag
  int64_t Size = 0;   // the bytes up to the "<" of its end tag
  int32_t Count = 0;  // the children counted there
};

// The parts of nodes the reader and the document reach without reading
// children left in the file.
struct TVxXmlAccess {
  static std::vector<std::unique_ptr<TVxXmlNode>>& Loaded(const TVxXmlNode& Node) {
    return Node.FChildren;
  }

  static bool IsUtf8Tree(const TVxXmlNode& Root) {
    std::vector<const TVxXmlNode*> Work{&Root};
    while (!Work.empty()) {
      const TVxXmlNode* Node = Work.back();
      Work.pop_back();
      const std::string_view Name(Node->Name()), Attributes(Node->Attributes());
      if ((!IsAsciiText(Name) && !IsValidUtf8(Name)) ||
          (!IsAsciiText(Attributes) && !IsValidUtf8(Attributes)))
        return false;
      for (const auto& Child : Loaded(*Node)) Work.push_back(Child.get());
    }
    return true;
  }

  static void ConvertAnsi(TVxXmlNode& Root) {
    std::vector<TVxXmlNode*> Work{&Root};
    while (!Work.empty()) {
      TVxXmlNode* Node = Work.back();
      Work.pop_back();
      Node->SetName(AnsiToUtf8(Node->Name()));
      Node->SetAttributes(AnsiToUtf8(Node->Attributes()));
      for (const auto& Child : Loaded(*Node)) Work.push_back(Child.get());
    }
  }

  // Reads the children of a region of the file one at a time.
  template <class TVisit>
  static void ReadChildren(const TVxXmlNode::TInFile& InFile, const TVisit& Visit) {
    const std::shared_ptr<TVxXmlSource> Source = InFile.Source;
    TVxXMLReader Reader(Source->Stream, InFile.Begin, InFile.Size);
    while (true) {
      auto Child = std::make_unique<TVxXmlNode>();
      if (!Reader.ReadNextElement(*Child)) break;
      if (Source->Ansi) ConvertAnsi(*Child);
      Visit(std::move(Child));
    }
  }

  static void LeaveInFile(TVxXmlNode& Node, std::unique_ptr<TVxXmlNode::TInFile> InFile) {
    Node.FInFile = std::move(InFile);
  }
};

// ---------------------------------------------------------------------------
// TVxXmlNode

TVxXmlNode::TVxXmlNode() = default;

TVxXmlNode::~TVxXmlNode() {
  Clear();
  if (FParent) FParent->DetachChild(this);
}

const std::vector<std::unique_ptr<TVxXmlNode>>& TVxXmlNode::Children() const {
  if (FInFile) LoadFromFile();
  return FChildren;
}

TVxReadContext* TVxXmlNode::ReadContext() const {
  for (const TVxXmlNode* Node = this; Node; Node = Node->FParent)
    if (Node->FReadContext) return Node->FReadContext;
  return nullptr;
}

int32_t TVxXmlNode::CountChildren() const {
  return FInFile ? FInFile->Count : static_cast<int32_t>(FChildren.size());
}

void TVxXmlNode::ForEachChild(const std::function<void(TVxXmlNode&)>& Visit) {
  if (!FInFile) {
    for (size_t I = 0; I < FChildren.size(); ++I) Visit(*FChildren[I]);
    return;
  }
  // One node takes each child in turn, keeping the room of its texts.
  const TInFile InFile = *FInFile;
  const std::shared_ptr<TVxXmlSource> Source = InFile.Source;
  TVxXMLReader Reader(Source->Stream, InFile.Begin, InFile.Size);
  TVxXmlNode Child;
  TVxReadContext* const Context = ReadContext();
  while (true) {
    // The nodes of the last child take the next one.
    Reader.Recycle(Child);
    if (!Reader.ReadNextElement(Child)) break;
    if (Source->Ansi) TVxXmlAccess::ConvertAnsi(Child);
    Child.FReadContext = Context;
    Visit(Child);
  }
}

void TVxXmlNode::LoadFromFile() const {
  std::vector<std::unique_ptr<TVxXmlNode>> Read;
  TVxXmlAccess::ReadChildren(*FInFile, [&](std::unique_ptr<TVxXmlNode> Child) {
    Child->FParent = const_cast<TVxXmlNode*>(this);
    Read.push_back(std::move(Child));
  });
  FInFile.reset();
  FChildren = std::move(Read);
}

void TVxXmlNode::Clear() {
  FInFile.reset();
  // Without recursion and without taking memory, so that a tree left half
  // built when memory ran out is freed while memory is still short.  The
  // last child is followed down to a node without children, which is
  // freed, and the way leads back up to its parent, until this node has no
  // children left.  Each step down sets the parent link the way back
  // follows.
  TVxXmlNode* Node = this;
  while (true) {
    if (!Node->FChildren.empty()) {
      TVxXmlNode* Child = Node->FChildren.back().get();
      Child->FParent = Node;
      Node = Child;
      continue;
    }
    if (Node == this) return;
    TVxXmlNode* Parent = Node->FParent;
    // Freed without a parent to leave and without children.
    Node->FParent = nullptr;
    Parent->FChildren.pop_back();
    Node = Parent;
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
  if (FInFile) LoadFromFile();
  if (Index < 0 || Index >= GetChildCount())
    throw EVxError("List index out of bounds (" + std::to_string(Index) + ")");
  return FChildren[static_cast<size_t>(Index)].get();
}

TVxXmlNode* TVxXmlNode::AddChild() {
  if (FInFile) LoadFromFile();
  auto Node = std::make_unique<TVxXmlNode>();
  Node->FParent = this;
  FChildren.push_back(std::move(Node));
  return FChildren.back().get();
}

TVxXmlNode* TVxXmlNode::AddNode(TVxXmlNode* Node) {
  if (!Node) return nullptr;
  if (FInFile) LoadFromFile();
  for (const TVxXmlNode* P = this; P; P = P->FParent)
    if (P == Node) throw EVxError("Cannot add an XML node to itself or to one of its descendants");
  // The room for it first: when memory runs out the node stays where it
  // was (a node without parent is freed).
  try {
    FChildren.emplace_back();
  } catch (...) {
    if (!Node->FParent) delete Node;
    throw;
  }
  if (Node->FParent) Node->FParent->DetachChild(Node);
  FChildren.back().reset(Node);
  Node->FParent = this;
  return Node;
}

TVxXmlNode* TVxXmlNode::AddNode(std::unique_ptr<TVxXmlNode> Node) {
  if (!Node) return nullptr;
  for (const TVxXmlNode* P = this; P; P = P->FParent)
    if (P == Node.get())
      throw EVxError("Cannot add an XML node to itself or to one of its descendants");
  return AddNode(Node.release());
}

int32_t TVxXmlNode::IndexOfChild(std::string_view Name) const {
  if (FInFile) LoadFromFile();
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
  FIndexState = 0;
  FNamesUnique = 0;
  FNameBits = 0;
  FCanonical = FAttributes.empty();
}

struct TVxXmlNode::TFoundAttr : TAttrSpan {};

void TVxXmlNode::IndexAttributes() const {
  FAttrIndex.clear();
  FLastFound = 0;
  const std::string_view Text(FAttributes);
  if (Text.size() >= UINT32_MAX) {
    FIndexState = 2;
    return;
  }
  FIndexState = 1;
  ScanAttributes(Text, 0, std::string_view::npos, [this](const TAttrSpan& S) {
    FAttrIndex.push_back({static_cast<uint32_t>(S.NameBegin), static_cast<uint32_t>(S.NameEnd),
                          static_cast<uint32_t>(S.ValueBegin), static_cast<uint32_t>(S.ValueEnd),
                          S.Closed});
    return false;
  });
  if (FNamesUnique != 0) return;
  // Texts of very many attributes count as repeating names without a look.
  constexpr size_t MaxCompared = 64;
  bool Unique = FAttrIndex.size() <= MaxCompared;
  uint64_t Bits = 0;
  for (size_t I = 0; Unique && I < FAttrIndex.size(); ++I) {
    const TAttrEntry& A = FAttrIndex[I];
    const std::string_view Name = Text.substr(A.NameBegin, A.NameEnd - A.NameBegin);
    Bits |= NameBit(Name);
    for (size_t J = 0; J < I && Unique; ++J) {
      const TAttrEntry& B = FAttrIndex[J];
      if (B.NameEnd - B.NameBegin == Name.size() &&
          SameName(Text.substr(B.NameBegin, Name.size()), Name))
        Unique = false;
    }
  }
  FNamesUnique = Unique ? 1 : 2;
  FNameBits = Unique ? Bits : ~uint64_t{0};
}

bool TVxXmlNode::FindAttributeSpan(std::string_view Name, TFoundAttr& Span) const {
  if (FIndexState == 0) IndexAttributes();
  const std::string_view Text(FAttributes);
  if (FIndexState != 1) return FindAttribute(Text, Name, Span);
  const size_t N = FAttrIndex.size();
  auto Matches = [&](const TAttrEntry& E) {
    if (E.NameEnd - E.NameBegin != Name.size()) return false;
    // The first letters tell most other names apart before a full compare.
    if (!Name.empty() && AsciiUpper(Text[E.NameBegin]) != AsciiUpper(Name[0])) return false;
    return SameName(Text.substr(E.NameBegin, Name.size()), Name);
  };
  auto Found = [&](size_t I) {
    const TAttrEntry& E = FAttrIndex[I];
    FLastFound = static_cast<uint32_t>(I);
    Span.NameBegin = E.NameBegin;
    Span.NameEnd = E.NameEnd;
    Span.ValueBegin = E.ValueBegin;
    Span.ValueEnd = E.ValueEnd;
    Span.Closed = E.Closed;
    Span.End = E.Closed ? E.ValueEnd + size_t{1} : E.ValueEnd;
    return true;
  };
  // Readers ask for the attributes mostly in the order they were written,
  // some twice in a row.  With no name twice, the attribute found last and
  // the one after it are looked at first, then the names' bits tell most
  // absent names at once, and a search starts at the attribute found last
  // and wraps around.  Otherwise the first of a repeated name is the
  // answer.
  const bool Unique = FNamesUnique == 1;
  const size_t Start = Unique && FLastFound < N ? FLastFound : 0;
  if (Unique && N > 0) {
    if (Matches(FAttrIndex[Start])) return Found(Start);
    const size_t Next = Start + 1 < N ? Start + 1 : 0;
    if (Matches(FAttrIndex[Next])) return Found(Next);
    if (!(FNameBits & NameBit(Name))) return false;
  }
  for (size_t K = 0; K < N; ++K) {
    const size_t I = Start + K < N ? Start + K : Start + K - N;
    if (Matches(FAttrIndex[I])) return Found(I);
  }
  return false;
}

std::string TVxXmlNode::GetAttribute(std::string_view Name) const {
  TFoundAttr Span;
  if (!FindAttributeSpan(Name, Span) || !Span.Closed) return {};
  return UnescapeXmlText(
      std::string_view(FAttributes).substr(Span.ValueBegin, Span.ValueEnd - Span.ValueBegin));
}

bool TVxXmlNode::FindAttributeValue(std::string_view Name, std::string_view& Value,
                                    std::string& Scratch) const {
  Value = std::string_view();
  TFoundAttr Span;
  if (!FindAttributeSpan(Name, Span)) return false;
  if (!Span.Closed) return true;
  const std::string_view Raw =
      std::string_view(FAttributes).substr(Span.ValueBegin, Span.ValueEnd - Span.ValueBegin);
  if (Raw.find('&') == std::string_view::npos) {
    Value = Raw;
  } else {
    Scratch = UnescapeXmlText(Raw);
    Value = Scratch;
  }
  return true;
}

bool TVxXmlNode::HasAttribute(std::string_view Name) const {
  TFoundAttr Span;
  return FindAttributeSpan(Name, Span);
}

void TVxXmlNode::SetAttribute(std::string_view Name, std::string_view Value) {
  if (!IsValidName(Name))
    throw EVxError("Invalid XML attribute name \"" + std::string(Name) + "\"");
  std::string Text(Name);
  Text += "=\"";
  Text += EscapeXmlText(Value);
  Text += '"';
  TAttrSpan Span;
  // Positions move: the index is made again.  Names stay as unique as
  // they were (a name found is replaced).
  FIndexState = 0;
  // In a text made by this call alone the bits are those of all its names:
  // a name without its bit there is new.
  const uint64_t Bit = NameBit(Name);
  const bool New = FCanonical && !(FNameBits & Bit);
  FNameBits |= Bit;
  if (!New && FindAttribute(FAttributes, Name, Span)) {
    FAttributes.replace(Span.NameBegin, Span.End - Span.NameBegin, Text);
  } else {
    if (!FAttributes.empty() && FAttributes.back() != ' ') FAttributes += ' ';
    FAttributes += Text;
  }
}

// ---------------------------------------------------------------------------
// TVxXMLWriter

TVxXMLWriter::TVxXMLWriter(std::ostream& Stream, bool Formatted)
    : FStream(Stream), FFormatted(Formatted) {}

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
  bool Unique;
  uint64_t Bits;
  if (!Node.AttributesCanonical() &&
      !NormalizeAttributes(Node.Attributes(), Normalized, Unique, Bits))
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

TVxXMLReader::TVxXMLReader(std::istream& Stream, int64_t Start, int64_t Size)
    : FStream(Stream),
      FStart(Start),
      FSize(std::max<int64_t>(0, Size)),
      FSeekEachBlock(true),
      FBuffer(static_cast<size_t>(std::clamp<int64_t>(Size, 1, FileBlockSize))) {}

TVxXMLReader::~TVxXMLReader() {
  try {
    FStream.clear();
    if (FStart >= 0) FStream.seekg(static_cast<std::streamoff>(FStart + FConsumed));
  } catch (...) {
    // A stream set to throw must not escape a destructor.
  }
}

bool TVxXMLReader::Fill() {
  if (FEnded) return false;
  size_t Want = FBuffer.size();
  if (FSize >= 0) {
    const int64_t Left = FSize - FFetched;
    if (Left <= 0) {
      FEnded = true;
      return false;
    }
    Want = static_cast<size_t>(std::min<int64_t>(Left, static_cast<int64_t>(Want)));
  }
  if (FSeekEachBlock) {
    FStream.clear();
    FStream.seekg(static_cast<std::streamoff>(FStart + FFetched));
  }
  FStream.read(FBuffer.data(), static_cast<std::streamsize>(Want));
  FCount = static_cast<size_t>(std::max<std::streamsize>(0, FStream.gcount()));
  FIndex = 0;
  FFetched += static_cast<int64_t>(FCount);
  if (FCount < Want) FEnded = true;
  return FCount > 0;
}

bool TVxXMLReader::NextChar(char& C) {
  if (FIndex >= FCount && !Fill()) return false;
  C = FBuffer[FIndex++];
  ++FConsumed;
  return true;
}

bool TVxXMLReader::ReadRawTag(std::string_view& Tag) {
  char C;
  while (true) {
    // Outside a tag: everything up to the next "<" is skipped.
    while (true) {
      if (FIndex >= FCount && !Fill()) return false;
      const char* Begin = FBuffer.data() + FIndex;
      const size_t Left = FCount - FIndex;
      const void* Lt = std::memchr(Begin, '<', Left);
      const size_t Skip = Lt ? static_cast<size_t>(static_cast<const char*>(Lt) - Begin) + 1 : Left;
      FIndex += Skip;
      FConsumed += static_cast<int64_t>(Skip);
      if (Lt) break;
    }
    FTagStart = FConsumed - 1;
    // The tag's text is taken from the buffer where it lies there whole,
    // otherwise gathered in FTag.  Begin: the first character not gathered.
    size_t Begin = FIndex;
    bool Gathered = false;
    char Head[3];
    size_t HeadCount = 0;
    char Quote = 0;
    // The first three characters one at a time: they tell a comment.
    while (HeadCount < 3) {
      if (FIndex >= FCount) Gathered = true;
      if (!NextChar(C) || C == '<') InvalidFormat();
      if (Quote) {
        if (C == Quote) Quote = 0;
      } else if (C == '>') {
        if (Gathered) {
          FTag.assign(Head, HeadCount);
          Tag = FTag;
        } else {
          Tag = std::string_view(FBuffer.data() + Begin, HeadCount);
        }
        return true;
      } else if (C == '"' || C == '\'') {
        Quote = C;
      }
      Head[HeadCount++] = C;
    }
    if (std::string_view(Head, 3) == "!--") {
      // Ends at two dashes followed by ">"; a third dash starts the count
      // again.
      int Dashes = 0;
      while (true) {
        if (!NextChar(C)) return false;
        if (C == '-')
          Dashes = Dashes == 2 ? 0 : Dashes + 1;
        else if (C == '>' && Dashes == 2)
          break;
        else
          Dashes = 0;
      }
      continue;
    }
    FTag.clear();
    if (Gathered) {
      FTag.assign(Head, 3);
      Begin = FIndex;
    }
    // The rest in runs up to the closing ">".
    while (true) {
      if (FIndex >= FCount) {
        FTag.append(FBuffer.data() + Begin, FIndex - Begin);
        Gathered = true;
        if (!Fill()) InvalidFormat();
        Begin = 0;
      }
      const char* First = FBuffer.data() + FIndex;
      const char* End = FBuffer.data() + FCount;
      const char* P = ScanTagText(First, End, Quote);
      const bool Closed = P < End;
      const size_t Stop = static_cast<size_t>(P - FBuffer.data());
      const size_t Used = static_cast<size_t>(P - First) + (Closed ? 1 : 0);
      FIndex += Used;
      FConsumed += static_cast<int64_t>(Used);
      if (Closed) {
        if (Gathered) {
          FTag.append(FBuffer.data() + Begin, Stop - Begin);
          Tag = FTag;
        } else {
          Tag = std::string_view(FBuffer.data() + Begin, Stop - Begin);
        }
        return true;
      }
    }
  }
}

namespace {

// A tag's text without its trailing blanks, split into the name and the
// text after it.
void SplitTag(std::string_view Text, std::string_view& Name, std::string_view& Rest) {
  while (!Text.empty() && IsBlank(Text.back())) Text.remove_suffix(1);
  size_t Blank = 0;
  while (Blank < Text.size() && !IsBlank(Text[Blank])) ++Blank;
  Name = Text.substr(0, Blank);
  size_t From = Blank;
  while (From < Text.size() && IsBlank(Text[From])) ++From;
  Rest = Text.substr(From);
}

}  // namespace

void TVxXMLReader::ReadTag(std::string& Name, std::string& AttributeText) {
  Name.clear();
  AttributeText.clear();
  std::string_view Tag;
  if (!ReadRawTag(Tag)) return;
  std::string_view N, A;
  SplitTag(Tag, N, A);
  Name = N;
  AttributeText = A;
}

void TVxXMLReader::ReadDeclaration() {
  std::string Name, Attributes;
  ReadTag(Name, Attributes);
  bool Ok = Name == "?xml?" || (Name == "?xml" && !Attributes.empty() && Attributes.back() == '?');
  if (!Ok) InvalidFormat();
}

TVxXMLReader::TTagKind TVxXMLReader::ReadElement(TVxXmlNode& Node) {
  std::string_view Tag;
  if (!ReadRawTag(Tag)) return TTagKind::None;
  std::string_view Name, Attributes;
  SplitTag(Tag, Name, Attributes);
  // The tag "<>".
  if (Name.empty()) InvalidFormat();
  if (Name[0] == '/') {
    Node.SetName(Name);
    Node.SetAttributes(Attributes);
    if (!Attributes.empty() || !IsValidName(Name.substr(1))) InvalidFormat();
    return TTagKind::End;
  }
  bool Empty = false;
  if (Name.back() == '/') {
    if (!Attributes.empty()) {
      Node.SetName(Name);
      Node.SetAttributes(Attributes);
      InvalidFormat();
    }
    Name.remove_suffix(1);
    Empty = true;
  } else if (!Attributes.empty() && Attributes.back() == '/') {
    Attributes.remove_suffix(1);
    Empty = true;
  }
  Node.SetName(Name);
  bool Unique;
  uint64_t Bits;
  // Positions that do not fit the index are found by a scan instead.
  const bool Indexed = Attributes.size() < UINT32_MAX / 8;
  if (!IsValidName(Name) || !NormalizeAttributes(Attributes, FScratch, Unique, Bits,
                                                 Indexed ? &Node.FAttrIndex : nullptr)) {
    Node.SetAttributes(Attributes);
    InvalidFormat();
  }
  // The text moves into the node; its old room serves the next tag.
  Node.FAttributes.swap(FScratch);
  Node.FCanonical = Node.FAttributes.empty();
  Node.FIndexState = 0;
  Node.FNamesUnique = Unique ? 1 : 2;
  Node.FNameBits = Bits;
  // The attributes' places are known from the parse.
  if (Indexed) Node.FIndexState = 1;
  return Empty ? TTagKind::Empty : TTagKind::Open;
}

bool TVxXMLReader::LeaveChildrenInFile(TVxXmlNode& Node) {
  if (!FSource || !FInFileNames || FStart < 0) return false;
  if (std::none_of(FInFileNames->begin(), FInFileNames->end(),
                   [&](const std::string& Name) { return SameName(Name, Node.Name()); }))
    return false;
  // The children are read up to the matching end tag, counting those at the
  // first level; they are checked in full when they are read.
  const int64_t Begin = FStart + FConsumed;
  int64_t Depth = 0, Count = 0;
  bool Utf8 = true;
  while (true) {
    std::string_view Text;
    if (!ReadRawTag(Text)) InvalidFormat();
    while (!Text.empty() && IsBlank(Text.back())) Text.remove_suffix(1);
    if (Text.empty()) InvalidFormat();
    if (Utf8 && !IsAsciiText(Text) && !IsValidUtf8(Text)) Utf8 = false;
    if (Text[0] == '/') {
      if (Depth == 0) {
        const std::string_view End = Text.substr(1);
        if (!IsValidName(End) || !SameName(End, Node.Name())) InvalidFormat();
        break;
      }
      --Depth;
    } else {
      if (Depth == 0) ++Count;
      if (Text.back() != '/') ++Depth;
    }
  }
  if (!Utf8) FSource->AllUtf8 = false;
  auto InFile = std::make_unique<TVxXmlNode::TInFile>();
  InFile->Source = FSource;
  InFile->Begin = Begin;
  InFile->Size = FStart + FTagStart - Begin;
  InFile->Count = static_cast<int32_t>(std::min<int64_t>(Count, INT32_MAX));
  if (InFile->Size < SmallChildren) {
    // Few children are read at once.
    TVxXmlAccess::ReadChildren(
        *InFile, [&](std::unique_ptr<TVxXmlNode> Child) { Node.AddNode(std::move(Child)); });
  } else {
    TVxXmlAccess::LeaveInFile(Node, std::move(InFile));
  }
  return true;
}

void TVxXMLReader::ReadChildren(TVxXmlNode& Node) {
  // The open elements, innermost last; children are read without recursion.
  std::vector<TVxXmlNode*>& Open = FOpen;
  Open.assign(1, &Node);
  while (!Open.empty()) {
    auto Child = NewNode();
    const TTagKind Kind = ReadElement(*Child);
    if (Kind == TTagKind::None) InvalidFormat();  // an element is still open
    if (Kind == TTagKind::End) {
      if (!SameName(std::string_view(Child->Name()).substr(1), Open.back()->Name()))
        InvalidFormat();
      Open.pop_back();
      FSpare.push_back(std::move(Child));
      continue;
    }
    TVxXmlNode* Added = Open.back()->AddNode(std::move(Child));
    if (Kind == TTagKind::Open && !LeaveChildrenInFile(*Added)) {
      if (Open.size() >= MaxReadDepth) InvalidFormat();
      Open.push_back(Added);
    }
  }
}

std::unique_ptr<TVxXmlNode> TVxXMLReader::NewNode() {
  if (FSpare.empty()) return std::make_unique<TVxXmlNode>();
  std::unique_ptr<TVxXmlNode> Node = std::move(FSpare.back());
  FSpare.pop_back();
  return Node;
}

void TVxXMLReader::Recycle(TVxXmlNode& Node) {
  Node.FInFile.reset();
  // Without recursion: each node taken has its children taken after it.
  // A child leaves its parent only once it is among the spares, so that
  // when memory runs out every node is still in the tree or a spare.
  auto Take = [this](TVxXmlNode& Parent) {
    while (!Parent.FChildren.empty()) {
      FSpare.push_back(std::move(Parent.FChildren.back()));
      Parent.FChildren.pop_back();
      FSpare.back()->FParent = nullptr;
    }
  };
  const size_t First = FSpare.size();
  Take(Node);
  for (size_t I = First; I < FSpare.size(); ++I) {
    TVxXmlNode& Spare = *FSpare[I];
    Spare.FInFile.reset();
    Take(Spare);
  }
}

bool TVxXMLReader::ReadNode(TVxXmlNode& Node) {
  const TTagKind Kind = ReadElement(Node);
  // Nothing left: an element is still open, or there never was one.
  if (Kind == TTagKind::None) InvalidFormat();
  if (Kind == TTagKind::End) return true;
  if (Kind == TTagKind::Open) ReadChildren(Node);
  return false;
}

bool TVxXMLReader::ReadNextElement(TVxXmlNode& Node) {
  // Nothing is set in Node when no tag is left.
  const TTagKind Kind = ReadElement(Node);
  if (Kind == TTagKind::None) return false;
  if (Kind == TTagKind::End) InvalidFormat();
  if (Kind == TTagKind::Open) ReadChildren(Node);
  return true;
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

void TVxXMLDocument::LoadFromStream(std::istream& Stream) {
  FRoot->Clear();
  TVxXMLReader Reader(Stream);
  Reader.ReadDeclaration();
  Reader.ReadRoot(*FRoot);
  // Files written by older programs hold their texts in the ANSI code page
  // (936) under the same declaration.  When any name or attribute of the
  // tree is not UTF-8, the whole tree is taken as such a file and converted.
  if (!TVxXmlAccess::IsUtf8Tree(*FRoot)) TVxXmlAccess::ConvertAnsi(*FRoot);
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

namespace {

// The size and time of last change of a file; False when it cannot be
// found.
bool FileStamp(const std::string& FileName, int64_t& Size, int64_t& Time) {
  std::error_code Error;
  const std::filesystem::path Path(FileName);
  const auto Bytes = std::filesystem::file_size(Path, Error);
  if (Error) return false;
  const auto When = std::filesystem::last_write_time(Path, Error);
  if (Error) return false;
  Size = static_cast<int64_t>(Bytes);
  Time = static_cast<int64_t>(When.time_since_epoch().count());
  return true;
}

}  // namespace

bool TVxXMLDocument::FileChanged() const {
  if (FFileName.empty()) return false;
  int64_t Size = 0, Time = 0;
  return !FileStamp(FFileName, Size, Time) || Size != FFileSize || Time != FFileTime;
}

void TVxXMLDocument::LoadFromFile(const std::string& FileName) {
  FFileName.clear();
  int64_t Size = -1, Time = 0;
  const bool Stamped = FileStamp(FileName, Size, Time);
  auto Source = std::make_shared<TVxXmlSource>();
  Source->Stream.open(std::filesystem::path(FileName), std::ios::binary);
  if (!Source->Stream) throw EVxError("Cannot open file \"" + FileName + "\"");
  if (Stamped) {
    FFileName = FileName;
    FFileSize = Size;
    FFileTime = Time;
  }
  if (FInFileNames.empty()) {
    LoadFromStream(Source->Stream);
    return;
  }
  FRoot->Clear();
  TVxXMLReader Reader(Source->Stream);
  Reader.FSource = Source;
  Reader.FInFileNames = &FInFileNames;
  // Children read from the file at once move the stream between blocks.
  Reader.FSeekEachBlock = true;
  Reader.FBuffer.resize(FileBlockSize);
  Reader.ReadDeclaration();
  Reader.ReadRoot(*FRoot);
  // The texts of children left in the file are converted as they are read.
  if (!Source->AllUtf8 || !TVxXmlAccess::IsUtf8Tree(*FRoot)) {
    Source->Ansi = true;
    TVxXmlAccess::ConvertAnsi(*FRoot);
  }
}
