// Helpers of the DXF writer tests: the groups of a written file, a scratch
// folder, and the audit of written files by an independent reader (ezdxf,
// run by the system's Python as a child process with an argument list).
#pragma once

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "VxDocument.h"
#include "VxDxfReader.h"
#include "VxDxfWriter.h"
#include "VxEntity.h"
#include "VxEntityList.h"
#include "VxEntityTypeIDs.h"
#include "VxLayout.h"

namespace dxf_test {

// A file of the fault fixtures (tests/data/faults).
inline std::string Fixture(const char* Name) {
  return std::string(VX_TEST_DATA_DIR "/faults/") + Name;
}

// The entity list of a document's model.
inline TVxEntities* ModelEntities(const TVxDocument& Doc) {
  auto* Model = dynamic_cast<TVxLayout*>(Doc.GetModelLayout());
  return Model ? dynamic_cast<TVxEntities*>(Model->GetActiveEntities()) : nullptr;
}

// The entities of the model of one class, in their order.
template <class T>
std::vector<T*> OfClass(const TVxDocument& Doc) {
  std::vector<T*> Out;
  TVxEntities* L = ModelEntities(Doc);
  for (int32_t I = 0; L && I < L->Count(); ++I)
    if (auto* E = dynamic_cast<T*>(L->GetItem(I))) Out.push_back(E);
  return Out;
}

struct TGroup {
  int32_t Code = 0;
  std::string Value;
};
using TGroups = std::vector<TGroup>;

// The groups of a DXF text (lines ending CR LF); a malformed code line fails
// the test.
// The DXF name of an entity's kind, as ezdxf names it in the summaries
// the tests compare with.
inline std::string KindName(const TVxEntity* E) {
  switch (E->GetTypeID()) {
    case tidLine: return "LINE";
    case tidRay: return "RAY";
    case tidXLine: return "XLINE";
    case tidCircle: return "CIRCLE";
    case tidArc: return "ARC";
    case tidEllipse: return "ELLIPSE";
    case tidPoint: return "POINT";
    case tidSolid: return "SOLID";
    case tidPolyline: return "POLYLINE";
    case tidText: return "TEXT";
    case tidHatch: return "HATCH";
    case tidInsert: return "INSERT";
    case tidTolerance: return "TOLERANCE";
    case tidDimRotated: return "DIMROTATED";
    case tidDimAligned: return "DIMALIGNED";
    case tidDimRadial: return "DIMRADIAL";
    case tidDimDiametric: return "DIMDIAMETRIC";
    case tidDimRadialLarge: return "DIMRADIALLARGE";
    case tidDimOrdinate: return "DIMORDINATE";
    case tidDimArcLength: return "DIMARCLENGTH";
    case tidDim2LineAngular: return "DIM2LINEANGULAR";
    case tidDim3PointAngular: return "DIM3POINTANGULAR";
    case tidLeader: return "LEADER";
    default: return "OTHER" + std::to_string(E->GetTypeID());
  }
}

inline TGroups ParseGroups(const std::string& Text) {
  TGroups Out;
  size_t Pos = 0;
  auto NextLine = [&](std::string& Line) {
    const size_t End = Text.find("\r\n", Pos);
    if (End == std::string::npos) return false;
    Line = Text.substr(Pos, End - Pos);
    Pos = End + 2;
    return true;
  };
  std::string Code, Value;
  while (NextLine(Code)) {
    EXPECT_TRUE(Code.size() >= 3 && Code.compare(0, 2, "  ") == 0)
        << "code line \"" << Code << "\"";
    if (!NextLine(Value)) {
      ADD_FAILURE() << "a code line without its value";
      break;
    }
    Out.push_back(TGroup{std::stoi(Code.substr(2)), Value});
  }
  EXPECT_EQ(Pos, Text.size()) << "text after the last CR LF";
  return Out;
}

// The whole file of Doc written by a writer of Version.
inline std::string WriteDxf(TVxDocument& Doc, uint8_t Version = 2) {
  TVxDxfWriter W(&Doc);
  W.Version = Version;
  return W.SaveToString();
}

// Doc read from the DXF file Path; a refused file fails the test with the
// reader's word.
inline bool ReadDxfFile(TVxDocument& Doc, const std::string& Path) {
  TVxDxfReader Reader(&Doc);
  const bool Ok = Reader.LoadFromFile(Path);
  EXPECT_TRUE(Ok) << Reader.ErrorText();
  return Ok;
}

// Doc written to the DXF file Path by the writer of version 2.
inline bool WriteDxfFile(TVxDocument& Doc, const std::string& Path) {
  TVxDxfWriter W(&Doc);
  W.Version = 2;
  return W.SaveToFile(Path);
}

// The three forms a drawing is saved in, each with its extension, its save
// and its read, for the tests that take a drawing through every form.
struct TDrawingForm {
  const char* Ext;
  bool (*Save)(TVxDocument&, const std::string&);
  bool (*Load)(TVxDocument&, const std::string&);
};

inline const TDrawingForm DrawingForms[] = {
    {"VELM", [](TVxDocument& D, const std::string& P) { return D.SaveToFile(P); },
     [](TVxDocument& D, const std::string& P) { return D.LoadFromFile(P); }},
    {"XML", [](TVxDocument& D, const std::string& P) { return D.SaveToXmlFile(P); },
     [](TVxDocument& D, const std::string& P) { return D.LoadFromXmlFile(P); }},
    {"DXF", WriteDxfFile, ReadDxfFile},
};

// The record (from its group 0 up to the next group 0, exclusive) that holds
// the first group (Code, Value) at or after From; empty when there is none.
inline TGroups Record(const TGroups& G, int32_t Code, const std::string& Value, size_t From = 0) {
  for (size_t I = From; I < G.size(); ++I) {
    if (G[I].Code != Code || G[I].Value != Value) continue;
    size_t J = I + 1;
    while (I > 0 && G[I].Code != 0) --I;
    while (J < G.size() && G[J].Code != 0) ++J;
    return TGroups(G.begin() + static_cast<std::ptrdiff_t>(I),
                   G.begin() + static_cast<std::ptrdiff_t>(J));
  }
  return {};
}

// The groups of header variable Name (after its group 9, up to the next 9 or 0).
inline TGroups HeaderVar(const TGroups& G, const std::string& Name) {
  for (size_t I = 0; I < G.size(); ++I) {
    if (G[I].Code != 9 || G[I].Value != Name) continue;
    TGroups R;
    for (size_t J = I + 1; J < G.size() && G[J].Code != 9 && G[J].Code != 0; ++J) R.push_back(G[J]);
    return R;
  }
  return {};
}

// Values of every group Code in Groups.
inline std::vector<std::string> Values(const TGroups& G, int32_t Code) {
  std::vector<std::string> R;
  for (const TGroup& X : G)
    if (X.Code == Code) R.push_back(X.Value);
  return R;
}

inline bool Has(const TGroups& G, int32_t Code) { return !Values(G, Code).empty(); }

inline std::string ReadFile(const std::filesystem::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

// The ezdxf audit of the files: its exit code (0 no errors) and its report.
inline std::pair<int, std::string> AuditFiles(const std::vector<std::string>& Paths) {
  QStringList Args;
  Args << QString::fromUtf8(VX_DXF_AUDIT_SCRIPT);
  for (const std::string& P : Paths) Args << QString::fromStdString(P);
  QProcess Proc;
  Proc.setProcessChannelMode(QProcess::MergedChannels);
  Proc.start(QStringLiteral("/usr/bin/python3"), Args);
  if (!Proc.waitForStarted(30000)) return {-1, "cannot start /usr/bin/python3"};
  Proc.waitForFinished(300000);
  const std::string Out = Proc.readAll().toStdString();
  if (Proc.exitStatus() != QProcess::NormalExit) return {-1, Out};
  return {Proc.exitCode(), Out};
}

// The JSON object a script of the tests (a path under tests/dxf) prints,
// run by the system's Python with Arguments; empty, and the test failed,
// when it does not run to its end.
inline QJsonObject ScriptJson(const char* Script, const QStringList& Arguments) {
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"),
             QStringList{QString::fromUtf8(std::string(VX_TEST_DATA_DIR "/../dxf/") + Script)} +
                 Arguments);
  if (!Proc.waitForStarted(30000) || !Proc.waitForFinished(600000) || Proc.exitCode() != 0) {
    ADD_FAILURE() << Script << ": " << Proc.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(Proc.readAllStandardOutput()).object();
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TDxfScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device Rd;
    Dir = std::filesystem::temp_directory_path() /
          ("vx-dxf-" + std::to_string(Rd()) + "-" + std::to_string(Rd()));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    std::error_code E;
    std::filesystem::remove_all(Dir, E);
  }
  std::string PathOf(const std::string& Name) const { return (Dir / Name).string(); }
  // Saves Doc as Name (version 2) and audits the file with ezdxf.
  void SaveAndAudit(TVxDocument& Doc, const std::string& Name) {
    TVxDxfWriter W(&Doc);
    W.Version = 2;
    ASSERT_TRUE(W.SaveToFile(PathOf(Name)));
    const auto [Status, Report] = AuditFiles({PathOf(Name)});
    EXPECT_EQ(Status, 0) << Report;
  }
  std::filesystem::path Dir;
};

}  // namespace dxf_test
