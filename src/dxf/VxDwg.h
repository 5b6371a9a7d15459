// DWG drawings through an outside converter.
//
// The program has no DWG reader or writer of its own: it converts one file
// between DWG and DXF by running the ODA file converter on a pair of fresh
// folders.  The converter is looked for as "ODA/TeighaFileConverter" beside
// the program's executable; it is started with an argument vector (never
// through a shell) and seven arguments: the input folder, the output
// folder, the output version ("ACAD2000" for opening, "ACAD2004" for
// saving), the output type ("DWG" or "DXF"), the recurse flag and the audit
// flag ("0").  It writes the converted file into the output folder under
// the input's name with the new extension, or an ".err" file beside it
// when it fails.
//
// The folders are made inside the program's temporary folder (under the
// system temporary folder) and removed afterwards, also on failure.  A run
// that does not end within the time limit is killed.
#pragma once

#include <cstdint>
#include <string>

class TVxDocument;

// Output versions by index: 0 "ACAD9", 1 "ACAD10", 2 "ACAD12", 3 "ACAD13",
// 4 "ACAD14", 5 "ACAD2000", 6 "ACAD2004", 7 "ACAD2007", 8 "ACAD2010"; any
// other index leaves Name as it is.
void GetDwgVersionName(int32_t Index, std::string& Name);
// The version opening uses (the DXF the reader reads) and saving uses.
inline constexpr int32_t DwgOpenVersion = 5;
inline constexpr int32_t DwgSaveVersion = 6;

// Directions of ConvertCadFile.
inline constexpr int32_t cdDxfToDwg = 0;
inline constexpr int32_t cdDwgToDxf = 1;

// Where the converter is looked for: "ODA/TeighaFileConverter" in the
// executable's folder, unless a path was set (tests).
std::string DwgConverterPath();
// An empty path returns to the standard place.
void SetDwgConverterPath(const std::string& Path);
// The time a conversion may take, in milliseconds (at least 1; 300000 at
// start).
int32_t DwgConverterTimeLimit();
void SetDwgConverterTimeLimit(int32_t Milliseconds);

// Converts one file; True when the target was produced.  On False Error
// says why (the converter's own error text when it gave one); it is left
// unchanged on success.
bool ConvertCadFile(const std::string& Source, const std::string& Target, int32_t Direction,
                    int32_t VersionIndex, std::string& Error);
bool ConvertDxfToDwg(const std::string& Source, const std::string& Target, std::string& Error,
                     int32_t VersionIndex = DwgSaveVersion);
bool ConvertDwgToDxf(const std::string& Source, const std::string& Target, std::string& Error,
                     int32_t VersionIndex = DwgOpenVersion);

// The files of a folder converted into another (the filter is accepted but
// not passed on); True when the converter ran and ended with exit code 0.
// Error, when given, receives why it did not.
bool ConvertFolderToDwg(const std::string& InputFolder, const std::string& OutputFolder,
                        int32_t VersionIndex, bool Recurse, std::string* Error = nullptr);
bool ConvertFolderToDxf(const std::string& InputFolder, const std::string& OutputFolder,
                        int32_t VersionIndex, bool Recurse, std::string* Error = nullptr);
bool RunFileConverter(const std::string& InputFolder, const std::string& OutputFolder,
                      const std::string& Version, const std::string& InputFilter, bool Recurse,
                      const std::string& OutputType, std::string* Error = nullptr);

// The text of a converter's ".err" file: empty when there is none; the
// first line skipped when there are several; lines trimmed, empty ones
// dropped, the rest joined with CR LF.
std::string ReadConverterErrors(const std::string& ErrorFile);

// A path in single quotes, each single quote inside doubled.
std::string QuotedPath(const std::string& Path);

// Opens a DWG file into the document: converted into a temporary DXF that
// the DXF reader reads.  A failed conversion leaves the document as it was;
// Error says why.
bool LoadDocumentFromDwg(TVxDocument* Document, const std::string& FileName, std::string& Error);
// Saves the document as a DWG file: written as a temporary DXF and
// converted.  A failed save leaves an existing file as it was.
bool SaveDocumentToDwg(TVxDocument* Document, const std::string& FileName, std::string& Error);
