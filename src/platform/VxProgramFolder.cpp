/*
 * Finds the executable's folder through Qt when an application object exists, else through the
 * /proc/self/exe link.
 */
#include "VxProgramFolder.h"

#include <QCoreApplication>

#include <filesystem>
#include <system_error>

std::string VxProgramFolder() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
  std::error_code Ec;
  const std::filesystem::path Exe = std::filesystem::read_symlink("/proc/self/exe", Ec);
  return Ec ? std::string() : Exe.parent_path().string();
}
