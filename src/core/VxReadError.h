// What the user is told when a drawing file cannot be read.
#pragma once

#include <string>

// The reason a read of a drawing file failed, in the program's language:
// the readers' own messages ("Invalid file format", "Stream read error")
// in Chinese, any other message in English (a record the reader refuses)
// after "文件格式不正确"; a message already in Chinese ("内存不足") as it
// is.
std::string VxReadErrorText(const std::string& Text);
