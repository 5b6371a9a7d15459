// A minimal XML tree: elements with a name, attributes and child elements,
// nothing else (no text content, no namespaces).  A document owns the root
// element and saves or loads the whole tree through a buffered writer and a
// buffered tag reader.  Elements of chosen names may keep long lists of
// children in the file while the rest of the tree is in memory (see
// TVxXMLDocument::SetChildrenInFile).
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
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VxError.h"

class TVxReadContext;

// The message of every malformed-input error of the reader.
inline constexpr const char* VxXmlInvalidFormat = "Invalid file format";

// What the reader raises for input that is not well-formed XML (always with
// the message VxXmlInvalidFormat), so that callers can tell it apart from
// errors in what the elements say.
class EVxXmlFormatError : public EVxError {
 public:
  EVxXmlFormatError() : EVxError(VxXmlInvalidFormat) {}
};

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

struct TVxXmlAccess;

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

  // The read of a drawing file this element is read for (VxReadContext.h):
  // the one set on it or on the nearest element above it; nullptr when
  // none is.  The children ForEachChild hands out of the file take it too.
  TVxReadContext* ReadContext() const;
  void SetReadContext(TVxReadContext* Context) { FReadContext = Context; }
  // The children.  The children of an element left in its file (see
  // IsInFile) are read into memory by this and by every other call that
  // gives or changes single children; that read raises the reader's errors.
  const std::vector<std::unique_ptr<TVxXmlNode>>& Children() const;

  // Frees every child; Name and Attributes stay.
  void Clear();

  // Whether the children of this element are still in the file it was read
  // from (see TVxXMLDocument::SetChildrenInFile).
  bool IsInFile() const { return FInFile != nullptr; }
  // The number of children, counted without reading children left in the
  // file.
  int32_t CountChildren() const;
  // Calls Visit for each child in order.  Children left in the file are
  // read one at a time, each freed after its visit, so that they are never
  // all in memory; Visit then gets a node without parent that it must not
  // keep, and the reader's errors are raised when the file turns out
  // malformed.  Visit must not change this node's children.
  void ForEachChild(const std::function<void(TVxXmlNode&)>& Visit);

  int32_t GetChildCount() const { return static_cast<int32_t>(Children().size()); }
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
  // HasAttribute and GetAttribute in one look-up: whether the attribute is
  // there, and in Value what GetAttribute answers, read where it lies when
  // it needs no unescaping, else unescaped into Scratch (which Value then
  // shows).
  bool FindAttributeValue(std::string_view Name, std::string_view& Value,
                          std::string& Scratch) const;
  // Replaces an attribute of that name (ignoring case) in place, now spelled
  // as in this call, or appends it at the end.  A name that cannot stand in
  // an attribute (empty, or holding blanks, quotes, "=", "<", ">", "/" or
  // "&") raises EVxError.
  void SetAttribute(std::string_view Name, std::string_view Value);

  // Where one attribute lies in the attribute text (the escaped value,
  // without its quotes; Closed: the closing quote is there).
  struct TAttrEntry {
    uint32_t NameBegin, NameEnd, ValueBegin, ValueEnd;
    bool Closed;
  };

 private:
  friend struct TVxXmlAccess;
  friend class TVxXMLReader;
  struct TInFile;
  void DetachChild(TVxXmlNode* Child);
  // Reads children left in the file into memory.
  void LoadFromFile() const;
  // Where the attribute named Name lies in the attribute text.
  struct TFoundAttr;
  bool FindAttributeSpan(std::string_view Name, TFoundAttr& Found) const;
  void IndexAttributes() const;

  std::string FName;
  std::string FAttributes;
  // Where each attribute lies in the attribute text, made at the first
  // look-up after a change (FIndexState 0 not made, 1 made, 2 the text is
  // too long for it), and the one found last.
  mutable std::vector<TAttrEntry> FAttrIndex;
  mutable uint32_t FLastFound = 0;
  mutable int8_t FIndexState = 0;
  // Whether the attribute names are known to be unique ignoring case (0 not
  // yet known, 1 unique, 2 not), and a bit for each name (see NameBit; all
  // bits when not unique).
  mutable int8_t FNamesUnique = 0;
  mutable uint64_t FNameBits = 0;
  bool FCanonical = true;
  mutable std::vector<std::unique_ptr<TVxXmlNode>> FChildren;
  TVxXmlNode* FParent = nullptr;
  TVxReadContext* FReadContext = nullptr;
  mutable std::unique_ptr<TInFile> FInFile;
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
  // Reads the Size bytes from Start on, setting the stream's position itself
  // before every block it reads (others may move it in between).
  TVxXMLReader(std::istream& Stream, int64_t Start, int64_t Size);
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
  // Reads the next element with all its descendants into Node; False, with
  // Node untouched, when only blanks, text and comments are left.  An end
  // tag in its place is an error.
  bool ReadNextElement(TVxXmlNode& Node);

 private:
  friend class TVxXMLDocument;
  friend class TVxXmlNode;
  friend struct TVxXmlAccess;
  // None: no tag is left.
  enum class TTagKind { None, End, Empty, Open };
  TTagKind ReadElement(TVxXmlNode& Node);
  // The children of the open element Node, up to its end tag.
  void ReadChildren(TVxXmlNode& Node);
  bool NextChar(char& C);
  bool Fill();
  // The text of the next tag between "<" and ">", comments skipped, valid
  // until the next read; False at the end of the input outside a tag.
  bool ReadRawTag(std::string_view& Tag);
  // Reads the children of the open element Node up to its end tag without
  // keeping them, when its name is one whose children stay in the file.
  bool LeaveChildrenInFile(TVxXmlNode& Node);
  // A node for the next element read: one taken back by Recycle, or a new
  // one.
  std::unique_ptr<TVxXmlNode> NewNode();
  // Takes all descendants of Node for reuse; Node is left without children.
  void Recycle(TVxXmlNode& Node);

  std::istream& FStream;
  int64_t FStart = 0;
  int64_t FSize = -1;     // bytes from the start to the end, -1 unknown
  int64_t FConsumed = 0;  // characters consumed since the start
  int64_t FFetched = 0;   // characters read from the stream since the start
  int64_t FTagStart = 0;  // where the "<" of the last tag read lies
  bool FEnded = false;    // the stream gave no more data
  bool FSeekEachBlock = false;
  std::vector<char> FBuffer;
  size_t FCount = 0;
  size_t FIndex = 0;
  std::string FTag;  // the text of a tag that lies across blocks
  std::string FScratch;
  std::vector<std::unique_ptr<TVxXmlNode>> FSpare;
  std::vector<TVxXmlNode*> FOpen;  // the elements ReadChildren has open
  // Where children are left in the file: the file, and the names of the
  // elements whose children stay there.
  std::shared_ptr<struct TVxXmlSource> FSource;
  const std::vector<std::string>* FInFileNames = nullptr;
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

  // Elements with these names (compared ignoring case) that LoadFromFile
  // reads below the root keep their children in the file when those take
  // much room: the tree then holds what the file says about them, and the
  // file stays open until the last such element is freed.  Their children
  // are read on demand (see TVxXmlNode::ForEachChild).
  void SetChildrenInFile(std::vector<std::string> ElementNames) {
    FInFileNames = std::move(ElementNames);
  }
  // Whether the file last read by LoadFromFile has since changed its size
  // or time of last change, or cannot be found (False when none was read).
  bool FileChanged() const;

 private:
  std::unique_ptr<TVxXmlNode> FRoot;
  bool FFormatted = false;
  std::vector<std::string> FInFileNames;
  // What the file read last looked like when it was opened.
  std::string FFileName;
  int64_t FFileSize = -1;
  int64_t FFileTime = 0;
};
