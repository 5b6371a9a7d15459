// The reason a drawing file could not be read, as the user is told it.
#include <gtest/gtest.h>

#include <utility>

#include "VxReadError.h"

TEST(ReadErrorTest, TheReadersMessagesAreToldInChinese) {
  const std::pair<const char*, const char*> Cases[] = {
      {"Invalid file format", "文件格式不正确"},
      {"Stream read error", "文件不完整或已损坏"},
      {"The file does not exist", "文件不存在"},
      {"Invalid property value", "文件格式不正确（Invalid property value）"},
      {"内存不足", "内存不足"},
      {"", ""},
  };
  for (const auto& [Said, Told] : Cases) EXPECT_EQ(VxReadErrorText(Said), Told) << Said;
}
