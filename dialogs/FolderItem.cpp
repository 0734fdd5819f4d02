/*
 * Lays out and runs one folder row, placing the toggle square and the name area from the font's
 * text height and the folder's depth. Every position or size setter lays the row out again, so its
 * width and height always come from its content. Each colour change also re-points the toggle at
 * the row's colorset. A press on the name queues a selection message, and the toggle's own message
 * is renamed to a folder-view toggle before it goes up.
 */
#include "dialogs/FolderItem.h"

#include <utility>

#include "core/FontUtility.h"
#include "core/input/Input.h"
#include "core/TextFormat.h"
#include "dialogs/FolderTree.h"

FolderItem::FolderItem(std::string item_name, FONT* row_font, Folder* shown_folder, int x, int y)
   : WidgetBase(item_name, nullptr, Rectangle(x, y, 0, 0), DEFAULT_WIDGET_FLAGS),
     icon_button(item_name + "-fbtn", row_font, Rectangle(0, 0, 0, 0), DEFAULT_WIDGET_FLAGS),
     folder(shown_folder),
     font(ChosenFont(row_font)),
     text_area(),
     selected(false) {
   ResetPositions();
   icon_button.parent = this;
   // The toggle shares the row's colours; each colour setter below points it again.
   icon_button.WidgetBase::UseColorset(wcols);
   // The open state lives in the folder; the row only mirrors it.
   icon_button.SetButtonUpState(!folder->open);
}

FolderItem::~FolderItem() = default;

void FolderItem::SetSelected(bool state) {
   selected = state;
   SetBgRedrawFlag();
}

void FolderItem::ResetPositions() {
   const int th = text_height(font);
   // With a text height of 10 at level 2, pad is 4, side is 14 and indent is 28. The toggle is 14
   // by 14 at x+28 and the name starts at x+42.
   const int pad = 2 * (th / 4);
   const int side = th + pad;
   const int indent = side * folder->level;
   icon_button.SetArea(area.x + indent, area.y, side, side);
   const int name_width = text_length(font, DisplayText(folder->short_name).c_str()) + pad;
   text_area.SetArea(area.x + indent + side, area.y, name_width, side);
   // The base operation: the row's own override would lay out again.
   WidgetBase::SetArea(area.x, area.y, indent + side + name_width, side);
}

WidgetMsg FolderItem::Update(double /*tsec*/) {
   // A row has nothing to animate, so each frame gives a plain okay.
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

WidgetMsg FolderItem::CheckInputs(int msx, int msy) {
   // Either check below can make the tree rebuild its rows, this one among
   // them; the tree keeps replaced rows alive until its input walk is over,
   // so the row may go on after the calls return.
   FolderTree* tree = dynamic_cast<FolderTree*>(parent);
   // The toggle's bits become the row's result; its switch message comes through QueueUserMessage
   // below.
   const int bits = icon_button.CheckInputs(msx, msy).msgs;
   if (Input(INPUT_MOUSE, INPUT_PRESS, 0) && text_area.Contains(msx, msy)) {
      QueueUserMessage(WidgetMsg(this, TOPIC_FOLDER_ITEM, FOLDER_ITEM_SELECTED));
      // A selection moves the highlight between rows, so the whole tree's background is redrawn,
      // not just this row.
      if (tree) {
         tree->SetBgRedrawFlag();
      } else {
         SetBgRedrawFlag();
      }
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

void FolderItem::DisplayOn(BITMAP* bmp, int x, int y) {
   icon_button.DisplayOn(bmp, x, y);
   const int th = text_height(font);
   const int q = th / 4;
   Rectangle r = text_area;
   r.SetPos(x + text_area.x, y + text_area.y);
   if (selected) {
      rectfill(bmp, r.x, r.y, r.brx, r.bry, (*wcols)[2].color);
   }
   // The name is inset by a quarter of the text height and centred vertically in the row.
   textout_ex(bmp, font, DisplayText(folder->short_name).c_str(), r.x + q, r.y + text_area.h / 2 - th / 2,
              (*wcols)[5].color, -1);
}

void FolderItem::QueueUserMessage(const WidgetMsg& msg) {
   // The toggle's message is replaced rather than passed on.
   if (msg == WidgetMsg(&icon_button, TOPIC_BUTTON_WIDGET, BUTTON_TOGGLED)) {
      WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_FOLDER_ITEM, FOLDER_VIEW_TOGGLED));
      return;
   }
   WidgetBase::QueueUserMessage(msg);
}

void FolderItem::SetColors(const WidgetColorset& colors) {
   WidgetBase::SetColors(colors);
   // SetColors stores the copy in the row's own set, so the toggle follows that set.
   icon_button.WidgetBase::UseColorset(&wc);
}

void FolderItem::UseColorset(WidgetColorset* colorset) {
   WidgetBase::UseColorset(colorset);
   icon_button.WidgetBase::UseColorset(wcols);
}

void FolderItem::UseWidgetColorset() {
   WidgetBase::UseWidgetColorset();
   icon_button.WidgetBase::UseColorset(&wc);
}

void FolderItem::SetDrawPos(int x, int y) {
   WidgetBase::SetDrawPos(x, y);
   ResetPositions();
}

void FolderItem::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
   ResetPositions();
}

void FolderItem::SetArea(int x, int y, int w, int h) {
   // ResetPositions replaces w and h with the content size.
   WidgetBase::SetArea(x, y, w, h);
   ResetPositions();
}

void FolderItem::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r);
   ResetPositions();
}

void FolderItem::SetFont(FONT* row_font) {
   font = ChosenFont(row_font, font);
   // The toggle gets the same font, so its sign keeps to the row's height.
   icon_button.SetFont(font);
   ResetPositions();
}

void FolderItem::DropHeldInput() {
   // Only the toggle holds input.
   icon_button.DropHeldInput();
}
