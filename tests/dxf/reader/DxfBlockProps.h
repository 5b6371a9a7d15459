// What ezdxf finds in DXF files (block_props.py): the blocks and what each
// insert of model space shows, one JSON object per file.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

inline std::vector<QJsonObject> EzdxfBlockProps(const std::vector<std::string>& Paths) {
  QStringList Args{QString::fromUtf8(VX_TEST_DATA_DIR "/../dxf/reader/block_props.py")};
  for (const std::string& P : Paths) Args << QString::fromStdString(P);
  QProcess Proc;
  Proc.start(QStringLiteral("/usr/bin/python3"), Args);
  std::vector<QJsonObject> Out;
  if (!Proc.waitForStarted(30000) || !Proc.waitForFinished(300000) || Proc.exitCode() != 0) {
    ADD_FAILURE() << "block_props.py: " << Proc.readAllStandardError().toStdString();
    return Out;
  }
  for (const QByteArray& Line : Proc.readAllStandardOutput().split('\n'))
    if (!Line.trimmed().isEmpty()) Out.push_back(QJsonDocument::fromJson(Line).object());
  EXPECT_EQ(Out.size(), Paths.size());
  return Out;
}
