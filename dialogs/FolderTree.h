#ifndef DIALOGS_FOLDERTREE_H
#define DIALOGS_FOLDERTREE_H

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/input/NavigationKey.h"
#include "core/files/FileSystem.h"
#include "dialogs/FolderItem.h"
#include "widgets/ScrollBar.h"
#include "widgets/WidgetBase.h"

// A scrolling view of the drives and their folders, one FolderItem per
// visible folder in depth-first order. The rows are never edited in place:
// every change (a folder opened or closed, a folder selected) rebuilds the
// whole row list from the folder model, which the tree owns. A selection is
// reported as FOLDER_SELECTED on TOPIC_FOLDER_TREE.
//
// Rows live in the tree's coordinates whatever the scrolling; the offsets
// only shift drawing and the mouse position handed to the rows.
//
// While it has the focus (and is shown and enabled) the keys move the
// highlight as clicks on the rows' names would: Up, Down, Page Up, Page
// Down, Home and End (a held key again with each repeat; none with a
// modifier held); Right opens a closed folder or goes to the first
// sub-folder of an open one, Left closes an open folder or goes to the
// folder above; Enter opens or closes the folder as its toggle does. The
// focus belongs to the tree as a whole, so rebuilding the rows never loses
// it.
class FolderTree : public WidgetBase {
public:
   FileSystem file_system;
   std::vector<std::unique_ptr<FolderItem>> items;  // display order
   std::string selection;
   ScrollBar hbar;  // counts pixels
   ScrollBar vbar;  // counts rows
   int xoffset;     // follows hbar
   int yoffset;     // index of the first row shown; follows vbar
   Rectangle view;  // where the rows are drawn
   FONT* font;      // not owned
   int line_height;
   int margin;
   bool items_changed;  // set by every rebuild; stops a running input walk

   FolderTree(std::string name, FONT* font, Rectangle area, unsigned int flags);
   ~FolderTree() override;

   // False, changing nothing, when the model holds no such folder. The path
   // is kept as given; only a row whose folder has exactly this path is
   // highlighted.
   bool SelectFolder(std::string path);
   void SelectFirstItem();
   std::string GetSelection();
   // Rebuilds the rows and selects again; folders already read stay read.
   void Refresh();

   void RefreshItems();
   // Appends the row of folder, and below it those of its sub-folders while
   // it is open; returns the y of the next row.
   int AddFolderItems(Folder* folder, int x, int y);
   void ClearItems();
   void ResetPositions();
   void ResetScrollbars();

   void PrintFileSystem(std::ostream& os);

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
   int AbsMinWidth() override;
   int AbsMinHeight() override;
   void DropHeldInput() override;

private:
   // A row's input can rebuild the rows, the checking row among them, while
   // that row and its toggle are still inside their input checks. Rows
   // replaced during the input walk wait here until the walk is over.
   bool checking_rows;
   std::vector<std::unique_ptr<FolderItem>> retired_items;

   // Whole rows that fit in the view.
   int VisibleLines() const;
   // The rows that reach into the view, by index: the first, and one past
   // the last.
   size_t FirstRowInView() const;
   size_t EndOfRowsInView() const;
   // The index of the highlighted row, -1 when none is.
   int HighlightedRow() const;
   int CheckKeys();
   // The row a navigation key leads to from the highlighted one (current,
   // -1 for none).
   int NavigationTarget(const NavigationKey& key, int current, int count) const;
   // Acts on the highlighted row as the tree's own key asks; the row to
   // highlight, or -1 when the action has sent its own message.
   int ActOnKey(int action, int current);
   void RowsUse(WidgetColorset* colorset);
};

#endif
