// The show routine of the edit-text command: the text parameters dialog in
// its edit mode (the pick boxes cleared and locked, the position kept).
#pragma once

class TVxDocument;
class TVxText;

bool ShowEditTextDialog(TVxDocument* Document, TVxText* Text);
// Installs it for the edit-text command.
void VxInstallEditTextDialog();
