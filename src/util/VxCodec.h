// Text encodings.  Inside the program all text is UTF-8; where a file or a
// font stores ANSI text (code page 936) it is converted with GB18030, which is
// byte-identical to code page 936 for every GBK character and loses nothing
// for the others.
#pragma once

#include <string>
#include <string_view>

// UTF-8 to GB18030 bytes.  Invalid UTF-8 sequences become '?'.
std::string Utf8ToAnsi(std::string_view Utf8);

// GB18030 (or plain code page 936) bytes to UTF-8.  Undecodable bytes become
// U+FFFD.
std::string AnsiToUtf8(std::string_view Ansi);

// Text in the character set Charset (an iconv name: "CP1252", "GB18030",
// "SHIFT_JIS", ...) to UTF-8.  Undecodable bytes become U+FFFD; an unknown
// character set raises EVxError.
std::string CharsetToUtf8(std::string_view Text, const std::string& Charset);
// What stands for a byte that does not decode: U+FFFD, or "#" and the byte
// in two upper-case hexadecimal digits (bytes stay apart, and the text
// holds no character a name may not have).
enum class TVxBadBytes { Replace, Hex };
// The same, the bytes that do not decode written as Bad says and counted in
// BadCount when it is given.
std::string CharsetToUtf8(std::string_view Text, const std::string& Charset, TVxBadBytes Bad,
                          size_t* BadCount);

// Whether every byte of S is below 0x80: such a text reads the same as
// UTF-8, GB18030 and code page 936, and needs no conversion either way.
bool IsAsciiText(std::string_view S);

// Whether S is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view S);

// Whether a byte is a control character (below 0x20, or 0x7F).  No byte of
// a multi-byte character of UTF-8 or of code page 936 is one.
bool IsControlByte(char C);

// Whether a name (of a layer, a style, a block ...) may hold the UTF-8 text
// as it stands: well-formed, without control characters (below U+0020, and
// U+007F), which would break the line of a file or the XML form.
bool IsNameText(std::string_view Utf8);
// The text as a name may hold it: every byte of a control character or of
// a malformed sequence as "#" and the byte in two upper-case hexadecimal
// digits, the form CharsetToUtf8 gives bytes that do not decode.
std::string NameText(std::string_view Utf8);
// The bytes as they stand but each control byte as "#" and the byte in two
// upper-case hexadecimal digits, as NameText writes it: for a text already
// in a file's code page, whose multi-byte characters hold no control byte.
std::string ControlBytesAsHex(std::string_view Bytes);

// Longest prefix of the ANSI text Ansi that is at most MaxBytes long and
// does not split a double-byte or four-byte character.
std::string_view AnsiPrefix(std::string_view Ansi, size_t MaxBytes);

// Longest prefix of the UTF-8 text whose ANSI encoding is at most MaxBytes
// long, never splitting a character.
std::string Utf8PrefixByAnsiBytes(std::string_view Utf8, size_t MaxBytes);

// Unicode code points of a UTF-8 text and back.
std::u32string Utf8ToUtf32(std::string_view Utf8);
std::string Utf32ToUtf8(std::u32string_view Text);
void AppendUtf8(std::string& Out, char32_t Code);
