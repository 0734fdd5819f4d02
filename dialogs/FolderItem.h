#ifndef DIALOGS_FOLDERITEM_H
#define DIALOGS_FOLDERITEM_H

#include <string>

#include "core/files/Folder.h"
#include "dialogs/FolderIconButton.h"
#include "widgets/WidgetBase.h"

// One row of the folder tree: the open-and-close toggle, indented by the
// folder's depth, followed by the folder's short name. It reports a click on
// the name (FOLDER_ITEM_SELECTED) and a switch of the toggle
// (FOLDER_VIEW_TOGGLED) and leaves the folder model to the tree, which
// answers either one by rebuilding all its rows. The row's size follows its
// content; only its position is taken from callers.
class FolderItem : public WidgetBase {
public:
   FolderIconButton icon_button;
   Folder* folder;  // not owned: the tree's file system owns it
   FONT* font;      // not owned
   Rectangle text_area;
   bool selected;

   FolderItem(std::string name, FONT* font, Folder* folder, int x, int y);
   ~FolderItem() override;

   void SetSelected(bool selected);
   void ResetPositions();

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void QueueUserMessage(const WidgetMsg& msg) override;
   void SetColors(const WidgetColorset& colors) override;
   void UseColorset(WidgetColorset* colorset) override;
   void UseWidgetColorset() override;
   void SetDrawPos(int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetFont(FONT* font) override;
   void DropHeldInput() override;
};

#endif
