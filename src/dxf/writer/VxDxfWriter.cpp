/*
 * Turns a document into DXF text, pairs of lines holding a group code and a value, gathered in one
 * string that goes to disk only when whole. Section objects run in a fixed order and reach the
 * writer through thin forwarding calls, so handles that an early section records are there for
 * later ones. The free functions ahead of them shape numbers and texts into value lines and raise
 * DxfValueOutOfRange for a number that is not finite. The entities section also serves for trial
 * writes, which tell what an out-of-range refusal came from.
 */
#include "VxDxfWriter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "VxDocFile.h"
#include "VxDocument.h"
#include "VxDxfWriteBlocks.h"
#include "VxDxfWriteEntities.h"
#include "VxDxfWriteHeader.h"
#include "VxDxfWriteTables.h"
#include "VxDimension.h"
#include "VxLayout.h"
#include "VxLayouts.h"
#include "VxViewport.h"
#include "tables/VxColors.h"
#include "util/VxCodec.h"
#include "util/VxError.h"

// ---------------------------------------------------------------------------
// Value forms

const char* BoolToDxf(bool Value) { return Value ? "1" : "0"; }

std::string DxfColorIndex(TVxByKind ByKind, uint8_t IndexColor) {
  if (ByKind == bkByBlock) return "0";
  if (ByKind == bkByLayer) return "256";
  return std::to_string(IndexColor);
}

// No colour counts as by layer.
std::string DxfColorIndex(const TVxColor* Color) {
  if (!Color) return "256";
  return DxfColorIndex(Color->ByKind(), Color->IndexColor());
}

namespace {

// The shortest digits that read back as Value (finite, nonzero): plain
// decimals from Low to below High, else the exponent form with an
// upper-case E and no plus sign (1.5E-7, 1E20).  Locale-free.
template <typename TReal>
std::string ShortestDigits(TReal Value, double Low, double High) {
  const double A = std::fabs(Value);
  // Large enough because Low and High bound the plain form: at most 18 digits before the point, or
  // a few zeros and 17 digits after it. The result's error code isn't tested, so wider bounds need
  // a larger buffer.
  char Buf[64];
  if (A >= Low && A < High) {
    const auto R = std::to_chars(Buf, Buf + sizeof(Buf), Value, std::chars_format::fixed);
    return std::string(Buf, R.ptr);
  }
  const auto R = std::to_chars(Buf, Buf + sizeof(Buf), Value, std::chars_format::scientific);
  const std::string S(Buf, R.ptr);
  const size_t E = S.find('e');
  // to_chars gives "1.5e-07" and "1e+20"; passing the exponent through stoi drops the plus sign
  // and the leading zero, for "1.5E-7" and "1E20".
  return S.substr(0, E) + "E" + std::to_string(std::stoi(S.substr(E + 1)));
}

}  // namespace

std::string DxfFloat(double Value) {
  if (!std::isfinite(Value)) throw EVxError(DxfValueOutOfRange);
  // Zero lies below Low and would come out as "0E0"; this also drops the sign of a negative zero.
  if (Value == 0) return "0.0";
  std::string S = ShortestDigits(Value, 0.000001, 1e18);
  // A whole number keeps one decimal.
  if (S.find_first_of(".E") == std::string::npos) S += ".0";
  return S;
}

// Takes the digits from the float itself: 0.1f gives "0.1", where widening it for DxfFloat would
// give "0.10000000149011612".
std::string DxfSingle(float Value) {
  if (!std::isfinite(Value)) throw EVxError(DxfValueOutOfRange);
  if (Value == 0) return "0.0";
  std::string S = ShortestDigits(Value, 0.000001, 1e18);
  if (S.find_first_of(".E") == std::string::npos) S += ".0";
  return S;
}

// Unlike DxfFloat, adds no decimal to a whole number (5 gives "5") and turns to the exponent form
// sooner: 0.000005 gives "5E-6" and 1e15 gives "1E15".
std::string DxfGeneralFloat(double Value) {
  if (!std::isfinite(Value)) throw EVxError(DxfValueOutOfRange);
  if (Value == 0) return "0";
  return ShortestDigits(Value, 0.00001, 1e15);
}

// A negative value keeps its sign before the digits: -255 gives "-FF".
std::string DxfHex(int64_t Value) {
  char Buf[24];
  auto R = std::to_chars(Buf, Buf + sizeof(Buf), Value, 16);
  for (char* P = Buf; P < R.ptr; ++P)
    if (*P >= 'a' && *P <= 'f') *P = static_cast<char>(*P - 'a' + 'A');
  return std::string(Buf, R.ptr);
}

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// Writes the low 16 bits only, so a caller must split a larger character first. E9 hexadecimal
// gives "\U+00E9".
void AppendUnicodeEscape(std::string& Out, uint32_t Unit) {
  const char Code[] = {'\\',
                       'U',
                       '+',
                       HexDigits[(Unit >> 12) & 0xF],
                       HexDigits[(Unit >> 8) & 0xF],
                       HexDigits[(Unit >> 4) & 0xF],
                       HexDigits[Unit & 0xF]};
  Out.append(Code, sizeof(Code));
}

}  // namespace

std::string DxfText(std::string_view Utf8) {
  if (IsAsciiText(Utf8)) return std::string(Utf8);
  std::string Out;
  Out.reserve(Utf8.size() + 8);
  for (char32_t C : Utf8ToUtf32(Utf8)) {
    if (C < 0x80) {
      Out += static_cast<char>(C);
      continue;
    }
    // Converting one character at a time lets the length of the result show whether that character
    // has a two-byte form; those without one become escapes.
    std::string One;
    AppendUtf8(One, C);
    const std::string Ansi = Utf8ToAnsi(One);
    // GBK characters take two bytes; GB18030's four-byte forms are not in
    // code page 936.
    if (Ansi.size() == 2 && static_cast<unsigned char>(Ansi[0]) >= 0x81) {
      Out += Ansi;
    } else if (C > 0xFFFF) {
      // Past FFFF the character goes as a surrogate pair: 1F600 leaves F600, whose upper bits give
      // D83D and lower ten bits DE00.
      const uint32_t V = static_cast<uint32_t>(C) - 0x10000;
      AppendUnicodeEscape(Out, 0xD800 + (V >> 10));
      AppendUnicodeEscape(Out, 0xDC00 + (V & 0x3FF));
    } else {
      AppendUnicodeEscape(Out, static_cast<uint32_t>(C));
    }
  }
  return Out;
}

std::string DxfContents(std::string_view Utf8) {
  std::string Encoded = DxfText(Utf8);
  // Testing the encoded bytes one by one can't split a character: the second byte of a GBK pair is
  // 40 hexadecimal or more, above the control codes.
  if (std::none_of(Encoded.begin(), Encoded.end(), IsControlByte)) return Encoded;
  std::string Out;
  Out.reserve(Encoded.size() + 16);
  for (char C : Encoded) {
    if (IsControlByte(C))
      AppendUnicodeEscape(Out, static_cast<unsigned char>(C));
    else
      Out += C;
  }
  return Out;
}

// The text "\U+0041" becomes "\U+005CU+0041", which a reader decodes back to the text as typed
// instead of to "A".
std::string DxfFreeText(std::string_view Utf8) {
  // A backslash that starts a code a reader decodes, "\U+" and four
  // hexadecimal digits or "\M+", a code page of 1 to 5 and four digits,
  // goes as a code of its own.  Any other backslash starts no code: it is
  // written as it stands, so that readers that take the text literally show
  // it unchanged.
  const auto HexDigits = [&](size_t From, size_t Count) {
    if (From + Count > Utf8.size()) return false;
    for (size_t K = From; K < From + Count; ++K)
      if (!std::isxdigit(static_cast<unsigned char>(Utf8[K]))) return false;
    return true;
  };
  const auto StartsCode = [&](size_t I) {
    if (Utf8[I] != '\\' || I + 2 >= Utf8.size() || Utf8[I + 2] != '+') return false;
    const char Letter = Utf8[I + 1];
    if (Letter == 'U' || Letter == 'u') return HexDigits(I + 3, 4);
    if (Letter == 'M' || Letter == 'm')
      return I + 3 < Utf8.size() && Utf8[I + 3] >= '1' && Utf8[I + 3] <= '5' && HexDigits(I + 4, 4);
    return false;
  };
  size_t I = 0;
  while (I < Utf8.size() && !StartsCode(I)) ++I;
  if (I == Utf8.size()) return DxfContents(Utf8);
  std::string Escaped(Utf8.substr(0, I));
  // StartsCode looks at the source text, not at Escaped, so the codes added here are not escaped
  // again.
  for (; I < Utf8.size(); ++I)
    if (StartsCode(I))
      AppendUnicodeEscape(Escaped, '\\');
    else
      Escaped += Utf8[I];
  // Encoding comes after the escaping; the other way round, the codes DxfContents adds for
  // characters and control bytes would lose their meaning.
  return DxfContents(Escaped);
}

// ---------------------------------------------------------------------------
// Paper-space names

TVxDxfPaperNames DxfPaperSpaceNames(TVxDocument* Document) {
  // Names run parallel to the layouts by index. With a model and paper layouts A, B and C, B being
  // active, they are "*Model_Space", "*Paper_Space0", "*Paper_Space" and "*Paper_Space1".
  TVxDxfPaperNames R;
  TVxLayouts* L = Document ? Document->Layouts() : nullptr;
  if (!L) return R;
  const int32_t N = L->Count();
  R.Names.assign(static_cast<size_t>(N), std::string());
  if (N > 0) R.Names[0] = "*Model_Space";
  TVxLayout* Active = L->Active();
  const bool ModelActive = !Active || Active == L->Model() || Active->ModelType();
  if (ModelActive) {
    // With the model active, the first paper layout takes the unnumbered name; without a paper
    // layout Current stays null.
    R.Current = N >= 2 ? L->GetItem(1) : nullptr;
  } else {
    R.Current = Active;
  }
  int32_t Counter = 0;
  bool CurrentNamed = false;
  for (int32_t I = 1; I < N; ++I) {
    TVxLayout* Item = L->GetItem(I);
    bool IsCurrent = false;
    if (!CurrentNamed && R.Current) {
      // An active paper layout is matched by name, so CurrentNamed is needed to keep a second
      // layout of the same name from also getting "*Paper_Space".
      IsCurrent = ModelActive ? Item == R.Current : Item->Name() == Active->Name();
    }
    if (IsCurrent) {
      R.Names[static_cast<size_t>(I)] = "*Paper_Space";
      CurrentNamed = true;
    } else {
      R.Names[static_cast<size_t>(I)] = "*Paper_Space" + std::to_string(Counter++);
    }
  }
  return R;
}

// ---------------------------------------------------------------------------
// TVxDxfWriteSection

TVxDxfWriteSection::TVxDxfWriteSection(TVxDxfWriter* Writer) : FWriter(Writer) {
  // The forwarding methods below use FWriter without a test, so a null one is stopped here.
  if (!Writer) throw std::logic_error("Source/Dxf/Writer/VxDxfWriteSection: no writer");
}

int32_t TVxDxfWriteSection::GetLineCount() const { return FWriter->GetLineCount(); }
uint8_t TVxDxfWriteSection::GetVersion() const { return FWriter->Version; }
TVxDocument* TVxDxfWriteSection::GetDocument() const { return FWriter->Document(); }
std::string TVxDxfWriteSection::GetPlotStyleHandle() const { return FWriter->PlotStyleHandle; }
void TVxDxfWriteSection::SetPlotStyleHandle(const std::string& Value) {
  FWriter->PlotStyleHandle = Value;
}
std::string TVxDxfWriteSection::GetModelSpaceHandle() const { return FWriter->ModelSpaceHandle; }
void TVxDxfWriteSection::SetModelSpaceHandle(const std::string& Value) {
  FWriter->ModelSpaceHandle = Value;
}
// Handed out by reference: what a section adds lands in the writer's own map, where the later
// sections look it up.
TVxStrStrHashMap& TVxDxfWriteSection::GetBlockRecordHandles() const {
  return FWriter->BlockRecordHandles;
}
TVxStrStrHashMap& TVxDxfWriteSection::GetViewportHandles() const {
  return FWriter->ViewportHandles;
}
void TVxDxfWriteSection::AddValue(int32_t Code, std::string_view Value) {
  FWriter->AddValue(Code, Value);
}
void TVxDxfWriteSection::AddFloat(int32_t Code, double Value) { FWriter->AddFloat(Code, Value); }
void TVxDxfWriteSection::AddInt(int32_t Code, int64_t Value) {
  char Buf[24];
  auto R = std::to_chars(Buf, Buf + sizeof(Buf), Value);
  FWriter->AddValue(Code, std::string_view(Buf, static_cast<size_t>(R.ptr - Buf)));
}
// Backslashes are left alone here, so codes in the text still decode; AddFreeText is the one that
// keeps them literal.
void TVxDxfWriteSection::AddText(int32_t Code, std::string_view Utf8) {
  if (IsAsciiText(Utf8))
    FWriter->AddValue(Code, Utf8);
  else
    FWriter->AddValue(Code, DxfText(Utf8));
}
void TVxDxfWriteSection::AddFreeText(int32_t Code, std::string_view Utf8) {
  FWriter->AddValue(Code, DxfFreeText(Utf8));
}
std::string TVxDxfWriteSection::NewHandle() { return FWriter->NewHandle(); }

// Depends on the block-record handles, so it is of use only once the tables section has filled
// them.
std::string TVxDxfWriteSection::ArrowBlockHandle(TVxDimArrowKind Kind) const {
  if (Kind == dakClosedFilled) return "0";
  return GetBlockRecordHandles().GetString(DimArrowBlockName(Kind));
}

// ---------------------------------------------------------------------------
// TVxDxfWriter

TVxDxfWriter::TVxDxfWriter(TVxDocument* Document) : FDocument(Document) {
  // The order matters: Build runs the sections by index, and WritesAlone expects the entities at
  // index 4.
  FSections.push_back(std::make_unique<TVxDxfWriteHeader>(this));
  FSections.push_back(std::make_unique<TVxDxfWriteClasses>(this));
  FSections.push_back(std::make_unique<TVxDxfWriteTables>(this));
  FSections.push_back(std::make_unique<TVxDxfWriteBlocks>(this));
  FSections.push_back(std::make_unique<TVxDxfWriteEntites>(this));
  FSections.push_back(std::make_unique<TVxDxfWriteObjects>(this));
}

TVxDxfWriter::~TVxDxfWriter() = default;

void TVxDxfWriter::AddValue(int32_t Code, std::string_view Value) {
  if (!FSaving) return;
  char Buf[16];
  auto R = std::to_chars(Buf, Buf + sizeof(Buf), Code);
  FOut += "  ";
  FOut.append(Buf, R.ptr);
  FOut += "\r\n";
  // No value line holds a control character: a line break would end it
  // and make the rest of the file unreadable.  Texts come with theirs in
  // their entity's form (DxfContents, MTEXT codes); any other left (in a
  // name, say) is written as "#" and its byte in two hexadecimal digits,
  // the form a name holding one is read in (NameText).
  if (std::none_of(Value.begin(), Value.end(), IsControlByte))
    FOut.append(Value);
  else
    FOut += ControlBytesAsHex(Value);
  FOut += "\r\n";
  FLineCount += 2;
}

void TVxDxfWriter::AddFloat(int32_t Code, double Value) {
  // Tested before the conversion, so that a value that isn't finite raises an error only while
  // saving.
  if (!FSaving) return;
  AddValue(Code, DxfFloat(Value));
}

// Object handles are IDs in hexadecimal, so fresh handles are drawn from the document's numbering
// and not from a counter here.
std::string TVxDxfWriter::NewHandle() {
  return FDocument ? DxfHex(FDocument->NextID()) : std::string("0");
}

// Must be called straight after the pair holding the one-blank placeholder, before anything else
// is added. With 20 lines written, the value line has the zero-based index 19.
void TVxDxfWriter::MarkHandSeed() {
  if (!FSaving) return;
  FHandSeedLine = FLineCount - 1;
  // The value line is the last one: one blank and CR LF.
  FHandSeedOffset = FOut.size() - 3;
}

void TVxDxfWriter::Build() {
  // State of an earlier run is dropped first, so one writer can save again without old handles or
  // a stale seed position.
  FLineCount = 0;
  FHandSeedLine = -1;
  PlotStyleHandle.clear();
  ModelSpaceHandle.clear();
  BlockRecordHandles.Clear();
  ViewportHandles.Clear();
  DimBlockNames.clear();
  DimBlockOrder.clear();
  FBlockPieces.Forget();
  FInsertPieces = 0;
  FOut.clear();
  FSaving = true;
  struct TEnd {
    TVxDxfWriter* W;
    // Runs on failure too, so FSaving never stays on. An exception leaving a destructor would end
    // the program, hence the catch around the progress call.
    ~TEnd() {
      W->FSaving = false;
      try {
        W->FDocument->DoProgress(-1, 100, std::string());
      } catch (...) {
      }
    }
  } End{this};
  FSections[0]->Execute();
  FSections[1]->Execute();
  FSections[2]->Execute();
  FDocument->DoProgress(5, 100, std::string());
  FSections[3]->Execute();
  FDocument->DoProgress(10, 100, std::string());
  FSections[4]->Execute();
  FSections[5]->Execute();
  AddValue(0, "EOF");
  // Done last, when the sections have drawn their handles: a seed taken earlier could repeat one
  // given out after it. The longer text shifts what follows, which no longer matters as no offset
  // is used afterwards.
  if (FHandSeedLine >= 0) FOut.replace(FHandSeedOffset, 1, DxfHex(FDocument->NextID()));
}

std::string TVxDxfWriter::SaveToString() {
  if (!FDocument) return std::string();
  // What its readers would leave out is not written (as in every form).
  if (!VxReadsBackWhole(*FDocument)) throw EVxError(DxfValueOutOfRange);
  try {
    Build();
  } catch (...) {
    // clear alone would keep the capacity; shrink_to_fit asks for the memory of the partial text
    // to be given back.
    FOut.clear();
    FOut.shrink_to_fit();
    throw;
  }
  std::string Result;
  Result.swap(FOut);
  return Result;
}

// Runs Write for its errors alone and discards the output. Only DxfValueOutOfRange answers false;
// another EVxError counts as writable, and other exceptions pass through. Don't call it during
// Build, since it empties FOut.
bool TVxDxfWriter::WritesAlone(const std::function<void(TVxDxfWriteEntites& Section)>& Write) {
  auto* Section =
      FSections.size() > 4 ? dynamic_cast<TVxDxfWriteEntites*>(FSections[4].get()) : nullptr;
  if (!Section) return true;
  struct TRestore {
    TVxDxfWriter* W;
    bool Saving;
    ~TRestore() {
      W->FOut.clear();
      W->FSaving = Saving;
    }
  } Restore{this, FSaving};
  FOut.clear();
  // With saving off, AddFloat would return before its range check and the trial would find
  // nothing.
  FSaving = true;
  try {
    Write(*Section);
  } catch (const EVxError& E) {
    return std::string_view(E.what()) != DxfValueOutOfRange;
  }
  return true;
}

// A type without a writer function counts as writable. A dimension is writable only if its direct
// children are too.
bool TVxDxfWriter::EntityWritable(const TVxEntity& Entity) {
  const auto WriteOne = [this](const TVxEntity& E, bool InLayout) {
    TVxDxfWriteEntites::TWriteFn Fn = TVxDxfWriteEntites::WriterOf(E.GetTypeID());
    return !Fn || WritesAlone([&](TVxDxfWriteEntites& S) { (S.*Fn)(&E, "0", InLayout); });
  };
  if (!WriteOne(Entity, true)) return false;
  if (const auto* D = dynamic_cast<const TVxDimension*>(&Entity))
    for (const auto& Child : D->Children())
      if (Child && !WriteOne(*Child, false)) return false;
  return true;
}

bool TVxDxfWriter::ViewPortWritable(TVxLayout& Layout) {
  TVxViewPort* VP = Layout.GetViewPort();
  if (!VP || !VP->IsValid()) return true;
  return WritesAlone([&](TVxDxfWriteEntites& S) {
    S.WriteViewport(&Layout, "*Paper_Space", 0, "0");
    S.WriteViewport(&Layout, "*Paper_Space", 1, "0");
  });
}

// Builds the whole text in memory, writes it to a temporary file and renames that over the target,
// so a failure on the way leaves an existing drawing in place.
bool TVxDxfWriter::SaveToFile(const std::string& FileName) {
  if (!FDocument) return false;
  std::string Text, Why;
  try {
    Text = SaveToString();
  } catch (const EVxError& E) {
    Why = E.what();
  } catch (const std::bad_alloc&) {
    Why = VxOutOfMemoryText;
  } catch (const std::exception&) {
    return false;
  }
  // The bare range error is swapped for a text worked out with the trial writes. They can use FOut
  // here because SaveToString has already ended.
  if (Why == DxfValueOutOfRange)
    Why = VxPastRangeRefusal(
        *FDocument, Why, [this](const TVxEntity& E) { return !EntityWritable(E); },
        [this](TVxLayout& L) { return !ViewPortWritable(L); });
  if (!Why.empty()) {
    // Nothing is written; the drawing says why.
    FDocument->SetLastFileError(Why);
    FDocument->Prompt(Why, pkLog);
    return false;
  }
  namespace fs = std::filesystem;
  const fs::path Target(FileName);
  fs::path Temp = Target;
  // Appended to the full name ("a.dxf.~tmp"), which keeps the file in the target's folder, so the
  // rename needn't cross file systems.
  Temp += ".~tmp";
  bool Written = false;
  {
    // Binary mode keeps the CR LF pairs as built; text mode on Windows would add a second CR.
    std::ofstream File(Temp, std::ios::binary | std::ios::trunc);
    if (File) {
      File.write(Text.data(), static_cast<std::streamsize>(Text.size()));
      // Closed before the test, because a full disk may show only when the last buffered bytes are
      // flushed.
      File.close();
      Written = !File.fail();
    }
  }
  std::error_code Error;
  if (Written) {
    fs::rename(Temp, Target, Error);
    if (!Error) return true;
  }
  // Reached when either the write or the rename failed; the outcome of the removal itself is
  // ignored.
  fs::remove(Temp, Error);
  return false;
}

// ---------------------------------------------------------------------------

void VxInstallDxfExchange() {
  VxDxfHooks().SaveDxf = [](TVxDocument* Document, const std::string& FileName) {
    // A writer lives for one save, and Version is set before saving because the sections read it
    // through GetVersion.
    TVxDxfWriter Writer(Document);
    Writer.Version = 2;
    return Writer.SaveToFile(FileName);
  };
}
