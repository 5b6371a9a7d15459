/*
 * Keeps an item's name in a "Name" XML attribute and reports the name change after loading it.
 */
#include "VxCoreDoubles.h"

#include "VxXml.h"

void TTestItem::SaveToXml(TVxXmlNode* Node, const std::string& Name) const {
  TVxTableItem::SaveToXml(Node, Name);
  Node->SetAttribute("Name", FName);
}

void TTestItem::LoadFromXml(TVxXmlNode* Node) {
  TVxTableItem::LoadFromXml(Node);
  if (!Node) return;
  FName = Node->GetAttribute("Name");
  NameChanged();
}
