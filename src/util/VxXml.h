// A minimal XML tree: elements with a name, attributes and child elements,
// nothing else (no text content, no namespaces).  A document owns the root
// element and saves or loads the whole tree through a buffered writer and a
// buffered tag reader.
//
// Text is UTF-8 throughout: names and attribute texts are kept as UTF-8 bytes
// inside the tree and written to the file unchanged, so the file is UTF-8 and
// its declaration (<?xml version="1.0"?>) needs no encoding name.
//
// Attribute values are kept escaped inside the node (see EscapeXmlText) and
// unescaped when read with GetAttribute.  The writer's output is well-formed
// and reads back to an equal tree.  Malformed input raises
// EVxError("Invalid file format"); the reader works without recursion, so
// deep nesting cannot exhaust the stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The message of every malformed-input error of the reader.
inline constexpr const char* VxXmlInvalidFormat = "Invalid file format";

// Escapes an attribute value for the attribute text: "&" becomes &amp;,
// the double quote &#34;, "<" &#60;, ">" &#62;, line feed &#10;, carriage
// return &#13;, tab &#9; and the other control characters below 32 &#N;.
// Every other byte (UTF-8 text included) is kept as it is.
std::string EscapeXmlText(std::string_view Value);

// Reverses EscapeXmlText and decodes what other writers use: the entities
// &amp; &lt; &gt; &quot; &apos; and the character references &#NNN; and
// &#xHH; (any code point, written out as UTF-8).  An "&" that starts none of
// these, or a reference that is not a valid code point, stays unchanged.
std::string UnescapeXmlText(std::string_view Text);

class TVxXmlNode {
 public:
  TVxXmlNode();
  // Frees the children, then removes the node from its parent's children
  // (so deleting a child through a plain pointer is allowed).
  ~TVxXmlNode();
  TVxXmlNode(const TVxXmlNode&) = delete;
  TVxXmlNode& operator=(const TVxXmlNode&) = delete;

  const std::string& Name() const { return FName; }
  void SetName(std::string_view Value) { FName = Value; }

  // The attribute text: name="escaped value" pairs separated by one blank,
  // in the order in which they were first set.
  const std::string& Attributes() const { return FAttributes; }
  void SetAttributes(std::string_view Value);
  // Whether the attribute text is in the form a writer puts out (every
  // attribute set through SetAttribute since the text was last empty).
  bool AttributesCanonical() const { return FCanonical; }

  TVxXmlNode* Parent() const { return FParent; }
  const std::vector<std::unique_ptr<TVxXmlNode>>& Children() const { return FChildren; }

  // Frees every child; Name and Attributes stay.
  void Clear();

  int32_t GetChildCount() const { return static_cast<int32_t>(FChildren.size()); }
  // The child at a 0-based index; EVxError("List index out of bounds (N)")
  // outside the range.
  TVxXmlNode* GetChild(int32_t Index) const;

  // A new empty node appended as the last child.
  TVxXmlNode* AddChild();
  // Appends Node as the last child, taking it from its previous parent (a
  // child of this node moves to the end).  A node without a parent must be
  // heap-allocated; this node takes ownership of it.  Adding a node to itself
  // or to one of its own descendants raises EVxError.
  TVxXmlNode* AddNode(TVxXmlNode* Node);
  TVxXmlNode* AddNode(std::unique_ptr<TVxXmlNode> Node);

  // Index of the first child whose name equals Name ignoring letter case,
  // -1 when none.
  int32_t IndexOfChild(std::string_view Name) const;
  // That child; when none, nullptr, or with CreateIfMissing a new last child
  // named Name.
  TVxXmlNode* GetChildByName(std::string_view Name, bool CreateIfMissing = false);

  // The unescaped value of the first attribute whose name equals Name
  // ignoring letter case; empty when absent.  Only names are compared: the
  // values are never folded or searched.
  std::string GetAttribute(std::string_view Name) const;
  bool HasAttribute(std::string_view Name) const;
  // Replaces an attribute of that name (ignoring case) in place, now spelled
  // as in this call, or appends it at the end.  A name that cannot stand in
  // an attribute (empty, or holding blanks, quotes, "=", "<", ">", "/" or
  // "&") raises EVxError.
  void SetAttribute(std::string_view Name, std::string_view Value);

 private:
  void DetachChild(TVxXmlNode* Child);
  // Where the attribute named Name lies in the attribute text.
  struct TFoundAttr;
  bool FindAttributeSpan(std::string_view Name, TFoundAttr& Found) const;

  std::string FName;
  std::string FAttributes;
  // Where the next attribute search starts, and whether the attribute
  // names are known to be unique (0 not yet known, 1 unique, 2 not), which
  // such a start needs.
  mutable size_t FFindFrom = 0;
  mutable int8_t FNamesUnique = 0;
  bool FCanonical = true;
  std::vector<std::unique_ptr<TVxXmlNode>> FChildren;
  TVxXmlNode* FParent = nullptr;
};

class TVxXMLWriter {
 public:
  explicit TVxXMLWriter(std::ostream& Stream, bool Formatted = false);

  bool Formatted() const { return FFormatted; }
  void SetFormatted(bool Value) { FFormatted = Value; }

  // Appends Text (and CR LF when Formatted); flushes once more than 4096
  // characters are pending.
  void WriteLine(std::string_view Text);
  // Writes the pending text to the stream; EVxError("Stream write error")
  // when the stream refuses it.
  void Flush();
  // <?xml version="1.0"?>
  void WriteDeclaration();
  // One line: Indent blanks (when Formatted), "<", the name, a blank and the
  // attribute text (when there is one), then ">" or "/>" for a node without
  // children.  An element name or attribute text that would not read back
  // raises EVxError.
  void WriteStartTag(const TVxXmlNode& Node, int32_t Indent);
  // The node and all its descendants, children indented by 2 more blanks.
  void WriteNode(const TVxXmlNode& Node, int32_t Indent);
  // WriteNode(Node, 0), then Flush.
  void WriteRoot(const TVxXmlNode& Node);

 private:
  void WriteEndTag(const TVxXmlNode& Node, int32_t Indent);

  std::ostream& FStream;
  bool FFormatted;
  std::string FBuffer;
};

class TVxXMLReader {
 public:
  // Takes the stream's current position as the start and its size.
  explicit TVxXMLReader(std::istream& Stream);
  // Sets the stream's position just after the last character consumed.
  ~TVxXMLReader();
  TVxXMLReader(const TVxXMLReader&) = delete;
  TVxXMLReader& operator=(const TVxXMLReader&) = delete;

  // The next tag, comments skipped: its name and the raw text after the
  // name.  At the end of the stream (outside a tag) both are empty.
  void ReadTag(std::string& Name, std::string& AttributeText);
  // The first tag must be the declaration (its name begins with "?xml").
  void ReadDeclaration();
  // Reads one element with all its descendants into Node.  Returns True when
  // the tag read was an end tag (Node then holds the end tag's name).  An
  // element still open at the end of the stream, an end tag that does not
  // match, or any tag that is not a well-formed element raises
  // EVxError("Invalid file format"); Node then holds what was read so far.
  bool ReadNode(TVxXmlNode& Node);
  // Reads the root element; an end tag in its place is an error.
  void ReadRoot(TVxXmlNode& Node);

 private:
  enum class TTagKind { End, Empty, Open };
  TTagKind ReadElement(TVxXmlNode& Node);
  bool NextChar(char& C);

  std::istream& FStream;
  int64_t FStart = 0;
  int64_t FSize = -1;       // bytes from the start to the end, -1 unknown
  int64_t FConsumed = 0;    // characters consumed since the start
  bool FEnded = false;      // the stream gave no more data
  std::vector<char> FBuffer;
  size_t FCount = 0;
  size_t FIndex = 0;
};

class TVxXMLDocument {
 public:
  TVxXMLDocument();

  TVxXmlNode* Root() const { return FRoot.get(); }
  bool Formatted() const { return FFormatted; }
  void SetFormatted(bool Value) { FFormatted = Value; }

  void SaveToStream(std::ostream& Stream) const;
  void LoadFromStream(std::istream& Stream);
  // Writes a temporary file beside FileName and puts it in place only when
  // writing succeeded.
  void SaveToFile(const std::string& FileName) const;
  void LoadFromFile(const std::string& FileName);

 private:
  std::unique_ptr<TVxXmlNode> FRoot;
  bool FFormatted = false;
};
