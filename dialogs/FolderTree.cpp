#include "dialogs/FolderTree.h"

#include <algorithm>
#include <utility>

#include "core/FontUtility.h"
#include "core/input/Input.h"
#include "core/input/InputState.h"
#include "core/input/NavigationKey.h"
#include "core/TextFormat.h"

namespace {

// One pixel of frame on each side plus a bar of 16.
const int BAR_SIDE = 16;
const int FRAME_AND_BAR = 2 + BAR_SIDE;

enum TreeKeyAction { OPEN_OR_ENTER, CLOSE_OR_LEAVE, TOGGLE_ROW };

struct TreeKey {
   int code;
   TreeKeyAction action;
};

// The tree's own keys while it has the focus, beside the navigation keys
// that move the highlight. Each acts on the highlighted row as a click
// would: a row chosen as by a click on its name, a folder opened or closed
// as by a click on its toggle.
const TreeKey tree_keys[] = {
   {KEY_RIGHT, OPEN_OR_ENTER},
   {KEY_LEFT, CLOSE_OR_LEAVE},
   {KEY_ENTER, TOGGLE_ROW},
   {KEY_ENTER_PAD, TOGGLE_ROW},
};

}  // namespace

FolderTree::FolderTree(std::string tree_name, FONT* row_font, Rectangle position, unsigned int widget_flags)
   : WidgetBase(tree_name, nullptr, position, widget_flags),
     file_system(),
     items(),
     selection(),
     hbar(tree_name + "-hscroller", 100, 0, 1, 10, false, Rectangle(0, 0, 75, 75), DEFAULT_WIDGET_FLAGS),
     vbar(tree_name + "-vscroller", 100, 0, 1, 10, true, Rectangle(0, 0, 75, 75), DEFAULT_WIDGET_FLAGS),
     xoffset(0),
     yoffset(0),
     view(),
     font(ChosenFont(row_font)),
     line_height(0),
     margin(0),
     items_changed(false),
     checking_rows(false),
     retired_items() {
   // Adopted first, so that the offsets follow whatever the selection below
   // does to the bars.
   hbar.parent = this;
   vbar.parent = this;
   SetMinDimensions(AbsMinWidth(), AbsMinHeight());
   SetFont(row_font);
   file_system.ReadDrives();
   RefreshItems();
   // The tree has no parent yet, so this selection reaches nobody; the owner
   // selects again once it has adopted the tree.
   SelectFirstItem();
   ResetPositions();
   ResetScrollbars();
   hbar.UseColorset(wcols);
   vbar.UseColorset(wcols);
}

FolderTree::~FolderTree() {
   ClearItems();
}

// ------------------------------------------------------------- selection

bool FolderTree::SelectFolder(std::string path) {
   std::string normal = path;
   Folder* folder = file_system.FindFolder(normal);
   if (!folder) {
      return false;
   }
   selection = path;
   if (folder->parent) {
      file_system.OpenFolder(folder->parent->full_path);
   }
   RefreshItems();
   const int top = yoffset;
   const int lines = VisibleLines();
   const int left = xoffset;
   for (size_t i = 0; i < items.size(); ++i) {
      FolderItem& row = *items[i];
      if (row.folder->full_path != path) {
         row.SetSelected(false);
         continue;
      }
      row.SetSelected(true);
      const int index = static_cast<int>(i);
      if (index < top || index > top + lines - 1) {
         vbar.SetScrollValue(index);
      }
      const int tx = row.text_area.x - view.x;
      if (tx < left || tx > left + view.w - 1) {
         hbar.SetScrollValue(tx - view.w / 2);
      }
   }
   SetRedrawFlag();
   QueueUserMessage(WidgetMsg(this, TOPIC_FOLDER_TREE, FOLDER_SELECTED));
   return true;
}

void FolderTree::SelectFirstItem() {
   if (!file_system.read) {
      file_system.ReadDrives();
      RefreshItems();
   }
   FolderItem* first = items.empty() ? nullptr : items.front().get();
   for (std::unique_ptr<FolderItem>& row : items) {
      row->SetSelected(row.get() == first);
   }
   if (first) {
      std::string path = first->folder->full_path;
      selection = StripTrailingSeparator(path);
   }
   // With no rows this carries no sender and is dropped.
   QueueUserMessage(WidgetMsg(first, TOPIC_FOLDER_ITEM, FOLDER_ITEM_SELECTED));
}

std::string FolderTree::GetSelection() {
   return selection;
}

void FolderTree::Refresh() {
   SelectFolder(selection);
}

// ------------------------------------------------------------------ rows

void FolderTree::ClearItems() {
   if (checking_rows) {
      for (std::unique_ptr<FolderItem>& row : items) {
         retired_items.push_back(std::move(row));
      }
   }
   items.clear();
   items_changed = true;
}

void FolderTree::RefreshItems() {
   ClearItems();
   int y = area.y + 1;
   for (Folder& drive : file_system.drives) {
      y = AddFolderItems(&drive, area.x + 1, y);
   }
   ResetScrollbars();
}

int FolderTree::AddFolderItems(Folder* folder, int x, int y) {
   if (!folder) {
      return y;
   }
   // Every row bears the same name; rows are told apart by their folder.
   items.push_back(std::make_unique<FolderItem>("fitem", font, folder, x, y));
   FolderItem& row = *items.back();
   row.parent = this;
   row.UseColorset(wcols);
   y += line_height;
   if (folder->open) {
      for (Folder& sub : folder->sub_folders) {
         y = AddFolderItems(&sub, x, y);
      }
   }
   items_changed = true;
   return y;
}

// ----------------------------------------------------------------- layout

int FolderTree::VisibleLines() const {
   return view.h / line_height;
}

size_t FolderTree::FirstRowInView() const {
   return static_cast<size_t>(std::max(yoffset, 0));
}

size_t FolderTree::EndOfRowsInView() const {
   // The whole rows and one more where the last shows in part.
   const int reaching = (std::max(view.h, 0) + line_height - 1) / line_height;
   const long long end = static_cast<long long>(std::max(yoffset, 0)) + reaching;
   return static_cast<size_t>(std::min(end, static_cast<long long>(items.size())));
}

void FolderTree::ResetPositions() {
   view = Rectangle(area.x + 1, area.y + 1, area.w - FRAME_AND_BAR, area.h - FRAME_AND_BAR);
   for (size_t i = 0; i < items.size(); ++i) {
      items[i]->SetDrawPos(area.x + 1, area.y + 1 + static_cast<int>(i) * line_height);
   }
   hbar.SetArea(area.x + 1, view.bry + 1, area.w - FRAME_AND_BAR, BAR_SIDE);
   vbar.SetArea(view.brx + 1, area.y + 1, BAR_SIDE, area.h - FRAME_AND_BAR);
}

void FolderTree::ResetScrollbars() {
   const int lines = VisibleLines();
   const int count = static_cast<int>(items.size());
   int widest = 0;
   for (std::unique_ptr<FolderItem>& row : items) {
      widest = std::max(widest, row->Area().w);
   }
   const int blank = text_length(font, " ");
   // A hidden bar gets one view over its whole range, so that the wheel (or
   // a selection) cannot scroll rows that all fit out of sight.
   if (view.w < widest) {
      xoffset = std::max(0, std::min(xoffset, widest - view.w));
      hbar.ShowWidget();
      hbar.SetParameters(widest, xoffset, blank, view.w);
   } else {
      const int whole = std::max(view.w, 1);
      hbar.HideWidget();
      hbar.SetParameters(whole, 0, blank, whole);
      xoffset = 0;
   }
   if (count > lines) {
      yoffset = std::max(0, std::min(yoffset, count - lines));
      vbar.ShowWidget();
      vbar.SetParameters(count, yoffset, 1, lines);
   } else {
      const int whole = std::max(lines, 1);
      vbar.HideWidget();
      vbar.SetParameters(whole, 0, 1, whole);
      yoffset = 0;
   }
}

void FolderTree::SetFont(FONT* row_font) {
   font = ChosenFont(row_font, font);
   margin = text_height(font) / 4;
   // A font of height 0 would give rows no height and the view no whole
   // row to divide by; its rows are spaced one pixel apart instead.
   line_height = TextRowHeight(font, margin);
   for (std::unique_ptr<FolderItem>& row : items) {
      row->SetFont(font);
   }
   ResetPositions();
   ResetScrollbars();
   SetRedrawFlag();
}

void FolderTree::SetDrawPos(int x, int y) {
   WidgetBase::SetDrawPos(x, y);
   ResetPositions();
}

void FolderTree::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
   ResetPositions();
}

void FolderTree::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
   ResetPositions();
}

void FolderTree::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r);
   ResetPositions();
}

int FolderTree::AbsMinWidth() {
   return hbar.AbsMinWidth() + FRAME_AND_BAR;
}

int FolderTree::AbsMinHeight() {
   return vbar.AbsMinHeight() + FRAME_AND_BAR;
}

// ---------------------------------------------------------------- colours

void FolderTree::RowsUse(WidgetColorset* colorset) {
   for (std::unique_ptr<FolderItem>& row : items) {
      row->UseColorset(colorset);
   }
   hbar.UseColorset(colorset);
   vbar.UseColorset(colorset);
}

void FolderTree::SetColors(const WidgetColorset& colors) {
   WidgetBase::SetColors(colors);
   RowsUse(wcols);
}

void FolderTree::UseColorset(WidgetColorset* colorset) {
   WidgetBase::UseColorset(colorset);
   RowsUse(wcols);
}

void FolderTree::UseWidgetColorset() {
   WidgetBase::UseWidgetColorset();
   RowsUse(wcols);
}

// ------------------------------------------------------ messages and input

void FolderTree::QueueUserMessage(const WidgetMsg& msg) {
   if (msg.topic == TOPIC_FOLDER_ITEM && msg.msgs == FOLDER_ITEM_SELECTED) {
      if (FolderItem* row = dynamic_cast<FolderItem*>(msg.from)) {
         SelectFolder(row->folder->full_path);
      }
      return;
   }
   if (msg.topic == TOPIC_FOLDER_ITEM && msg.msgs == FOLDER_VIEW_TOGGLED) {
      if (FolderItem* row = dynamic_cast<FolderItem*>(msg.from)) {
         Folder* folder = row->folder;
         folder->ToggleOpen();
         SelectFolder(folder->full_path);
      }
      return;
   }
   if (msg == WidgetMsg(&hbar, TOPIC_SCROLLBAR, SCROLLBAR_VALUE_CHANGED)) {
      xoffset = hbar.scroller.value;
      SetRedrawFlag();
      return;
   }
   if (msg == WidgetMsg(&vbar, TOPIC_SCROLLBAR, SCROLLBAR_VALUE_CHANGED)) {
      yoffset = vbar.scroller.value;
      SetRedrawFlag();
      return;
   }
   WidgetBase::QueueUserMessage(msg);
}

WidgetMsg FolderTree::Update(double tsec) {
   const int bits = hbar.Update(tsec).msgs | vbar.Update(tsec).msgs;
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

WidgetMsg FolderTree::CheckInputs(int msx, int msy) {
   int bits = 0;
   if (view.Contains(msx, msy)) {
      items_changed = false;
      checking_rows = true;
      // By index, and no further once a row's input has rebuilt the list:
      // nothing of the old list is touched after that. Only the rows in the
      // view can be under the pointer; a pointer resting on a long tree
      // costs those few, not every row.
      const size_t end = EndOfRowsInView();
      for (size_t i = FirstRowInView(); !items_changed && i < end && i < items.size(); ++i) {
         bits |= items[i]->CheckInputs(msx + xoffset, msy + yoffset * line_height).msgs;
      }
      checking_rows = false;
      retired_items.clear();
      if (mouse_delta_w != 0) {
         hbar.Scroll(text_length(font, " ") * mouse_delta_w);
         SetRedrawFlag();
         bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
      }
      if (mouse_delta_z != 0) {
         // Wheel up moves towards the first row.
         vbar.Scroll(-mouse_delta_z);
         SetRedrawFlag();
         bits |= DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
      }
   }
   bits |= hbar.CheckInputs(msx, msy).msgs;
   bits |= vbar.CheckInputs(msx, msy).msgs;
   if (HasFlags(ENABLED | VISIBLE | HASFOCUS)) {
      bits |= CheckKeys();
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

// ------------------------------------------------------------------ keys

int FolderTree::HighlightedRow() const {
   for (size_t i = 0; i < items.size(); ++i) {
      if (items[i]->selected) {
         return static_cast<int>(i);
      }
   }
   return -1;
}

int FolderTree::CheckKeys() {
   const NavigationKey key = NavigationKey::Read(NAVIGATE_VERTICAL);
   const TreeKey* tree_key = nullptr;
   if (key.Acts()) {
      // A navigation key with a modifier held is left to others.
      if (!key.Plain()) {
         return DIALOG_OKAY;
      }
   } else {
      for (const TreeKey& k : tree_keys) {
         if (Input(INPUT_KEYBOARD, INPUT_PRESS, k.code)) {
            tree_key = &k;
            break;
         }
      }
      if (!tree_key) {
         return DIALOG_OKAY;
      }
   }
   const int count = static_cast<int>(items.size());
   if (count > 0) {
      const int current = HighlightedRow();
      const int target = tree_key ? ActOnKey(tree_key->action, current) : NavigationTarget(key, current, count);
      // The highlight moves by a row's message, which rebuilds the rows: no
      // row is touched after it.
      if (target >= 0 && target != current) {
         QueueUserMessage(WidgetMsg(items[static_cast<size_t>(target)].get(), TOPIC_FOLDER_ITEM, FOLDER_ITEM_SELECTED));
      }
   }
   return DIALOG_REDRAW_ME | DIALOG_INPUT_USED;
}

int FolderTree::NavigationTarget(const NavigationKey& key, int current, int count) const {
   if (current >= 0) {
      return key.Target(current, count, VisibleLines());
   }
   // Nothing highlighted (a selection in another form than its row's): any
   // key starts at one end.
   const bool back = key.Steps() < 0 || key.Pages() < 0 || key.move == NAVIGATE_LAST;
   return back ? count - 1 : 0;
}

int FolderTree::ActOnKey(int action, int current) {
   if (current < 0) {
      // Nothing highlighted: the first row is.
      return 0;
   }
   FolderItem* row = items[static_cast<size_t>(current)].get();
   Folder* folder = row->folder;
   // Each message of a row rebuilds the rows: no row is touched after it.
   switch (action) {
   case OPEN_OR_ENTER:
      if (!folder->open) {
         QueueUserMessage(WidgetMsg(row, TOPIC_FOLDER_ITEM, FOLDER_VIEW_TOGGLED));
         return -1;
      }
      // An open folder's first sub-folder is the row right below it.
      if (static_cast<size_t>(current + 1) < items.size() &&
          items[static_cast<size_t>(current + 1)]->folder->parent == folder) {
         return current + 1;
      }
      return current;
   case CLOSE_OR_LEAVE:
      if (folder->open) {
         QueueUserMessage(WidgetMsg(row, TOPIC_FOLDER_ITEM, FOLDER_VIEW_TOGGLED));
      } else if (folder->parent) {
         SelectFolder(folder->parent->full_path);
      }
      return -1;
   default:
      QueueUserMessage(WidgetMsg(row, TOPIC_FOLDER_ITEM, FOLDER_VIEW_TOGGLED));
      return -1;
   }
}

// ---------------------------------------------------------------- drawing

void FolderTree::DisplayOn(BITMAP* bmp, int x, int y) {
   Rectangle r = area;
   r.SetPos(x + area.x, y + area.y);
   rectfill(bmp, r.x, r.y, r.brx, r.bry, (*wcols)[1].color);
   rect(bmp, r.x, r.y, r.brx, r.bry, (*wcols)[3].color);
   {
      Rectangle clip = view;
      clip.MoveBy(x, y);
      ClipScope scope(bmp, clip);
      // The clipping would cut the rows out of view; drawing them would
      // make a long tree slow to draw.
      const size_t end = EndOfRowsInView();
      for (size_t i = FirstRowInView(); i < end; ++i) {
         items[i]->DisplayOn(bmp, x - xoffset, y - yoffset * line_height);
      }
   }
   hbar.DisplayOn(bmp, x, y);
   vbar.DisplayOn(bmp, x, y);
   ClearRedrawFlag();
}

void FolderTree::PrintFileSystem(std::ostream& os) {
   file_system.PrintTree(os);
}

void FolderTree::DropHeldInput() {
   for (std::unique_ptr<FolderItem>& row : items) {
      row->DropHeldInput();
   }
   hbar.DropHeldInput();
   vbar.DropHeldInput();
}
