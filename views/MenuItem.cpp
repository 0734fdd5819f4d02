/*
 * One row of a menu: an icon column, a label whose hot-key marker Allegro's GUI text functions
 * draw, a key-text column and, for items with a sub-menu, an arrow column. ResetDimensions
 * measures those four columns and the row height from the font, padding and icon. The parent Menu
 * can impose shared widths through SetColumnWidths so its rows line up; that call also zeroes the
 * padding. CheckInputs queues a MENU_ITEM_CLICKED message on the hot key or a left press inside
 * the area. Every move or resize re-places the sub-menu at the item's right edge, and font or icon
 * changes ask the parent menu to relayout.
 */
#include "views/MenuItem.h"

#include <algorithm>
#include <utility>

#include "core/FontUtility.h"
#include "core/input/Input.h"
#include "core/resources/ResourceRegistry.h"
#include "views/Menu.h"

// Drawn in the last column of items that have a sub-menu; its measured width plus padding gives
// every item's arrow column, with or without a sub-menu.
const char menu_item_arrow_text[] = ">>";

namespace {

// Allegro's hot-key text functions (gui_strlen, gui_textout_ex) work only
// in the global font: lend it ours for the scope and give it back.
class GlobalFontScope {
public:
   explicit GlobalFontScope(FONT* f) : saved(::font) { ::font = f; }
   ~GlobalFontScope() { ::font = saved; }
   // Not copyable, so the saved font is restored exactly once, by the one scope that lent it.
   GlobalFontScope(const GlobalFontScope&) = delete;
   GlobalFontScope& operator=(const GlobalFontScope&) = delete;

private:
   FONT* saved;
};

bool LeftPressed() {
   return static_cast<bool>(Input(INPUT_MOUSE, INPUT_PRESS, 0));
}

// A copy of bmp into handler, or an empty handler for null.
bool CopyOrFree(BitmapHandler& handler, BITMAP* bmp, int drawtype) {
   // A null bitmap frees the handler and clears its size, so the icon column shrinks to its
   // padding.
   if (!bmp) {
      return handler.FreeAndClearSize();
   }
   return handler.CopyBitmap(bmp, MEMORY, drawtype);
}

// The image in file loaded into handler, or an empty handler for null.
bool LoadOrFree(BitmapHandler& handler, const char* file, int drawtype) {
   if (!file) {
      return handler.FreeAndClearSize();
   }
   return handler.LoadImage(file, nullptr, MEMORY, drawtype);
}

}  // namespace

MenuItem::MenuItem(std::string name, InputGroup key, FONT* item_font, std::string item_label,
                   std::string item_key_text, Menu* menu, Rectangle position, unsigned int widget_flags)
   : WidgetBase(std::move(name), position, widget_flags),
     hotkey(std::move(key)),
     label(std::move(item_label)),
     key_text(std::move(item_key_text)),
     sub_menu(menu) {
   // Construct runs after every member is initialised, so the dimension and placement calls see
   // the final label, key text and icons.
   Construct(item_font, DefaultPadding(), menu);
}

MenuItem::MenuItem(std::string name, const char* icon_file, const char* disabled_icon_file, int drawtype,
                   bool can_check, InputGroup key, FONT* item_font, std::string item_label,
                   std::string item_key_text, Menu* menu, int item_padding, bool show, Rectangle position,
                   unsigned int widget_flags)
   : WidgetBase(std::move(name), position, widget_flags),
     icon(icon_file, nullptr, MEMORY, drawtype, false, &resource_registry),
     disabled_icon(disabled_icon_file, nullptr, MEMORY, drawtype, false, &resource_registry),
     hotkey(std::move(key)),
     label(std::move(item_label)),
     key_text(std::move(item_key_text)),
     sub_menu(menu),
     show_icon(show),
     checkable(can_check) {
   Construct(item_font, item_padding, menu);
}

MenuItem::MenuItem(std::string name, BITMAP* icon_bmp, BITMAP* disabled_bmp, int drawtype, bool can_check,
                   InputGroup key, FONT* item_font, std::string item_label, std::string item_key_text,
                   Menu* menu, int item_padding, bool show, Rectangle position, unsigned int widget_flags)
   : WidgetBase(std::move(name), position, widget_flags),
     icon(icon_bmp, MEMORY, drawtype, true, nullptr),
     disabled_icon(disabled_bmp, MEMORY, drawtype, true, nullptr),
     hotkey(std::move(key)),
     label(std::move(item_label)),
     key_text(std::move(item_key_text)),
     sub_menu(menu),
     show_icon(show),
     checkable(can_check) {
   Construct(item_font, item_padding, menu);
}

MenuItem::~MenuItem() = default;

// The order matters: SetFont and SetPadding both size the item, and only then does SetSubMenu
// place the sub-menu at the item's right edge. Because sub_menu is already menu here, SetSubMenu
// detaches it and attaches it again.
void MenuItem::Construct(FONT* item_font, int item_padding, Menu* menu) {
   SetFont(item_font);
   SetPadding(item_padding);
   SetSubMenu(menu);
}

// Null when the item's parent is not a Menu, and every caller checks for that.
Menu* MenuItem::ParentMenu() const {
   return dynamic_cast<Menu*>(parent);
}

void MenuItem::PlaceSubMenu() {
   if (sub_menu) {
      // The sub-menu opens to the right of the row, tops level.
      sub_menu->SetDrawPos(area.x + area.w, area.y);
   }
}

WidgetMsg MenuItem::Update(double /*tsec*/) {
   return WidgetMsg(this, TOPIC_DIALOG, DIALOG_OKAY);
}

WidgetMsg MenuItem::CheckInputs(int msx, int msy) {
   int bits = DIALOG_OKAY;
   // A checkable item toggles show_icon on each trigger, so the icon serves as its check mark:
   // false after one click becomes true, and the item asks for a redraw. The item does not close
   // the menu itself; the queued message is what reports the choice.
   if (static_cast<bool>(hotkey) || (LeftPressed() && area.Contains(msx, msy))) {
      QueueUserMessage(WidgetMsg(this, TOPIC_MENU_ITEM, MENU_ITEM_CLICKED));
      bits |= DIALOG_INPUT_USED;
      if (checkable) {
         show_icon = !show_icon;
         bits |= DIALOG_REDRAW_ME;
         SetRedrawFlag();
      }
   }
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

void MenuItem::DisplayOn(BITMAP* bmp, int x, int y) {
   DrawItem(bmp, x, y, icon_column_width, label_column_width, key_text_column_width, item_row_height);
}

// The widths come in as arguments, and DisplayOn passes the item's own. For example, with x0 =
// 100, widths 20, 50 and 30, and padding 4, the label starts at 124, the key text at 174 and the
// arrow at 204. After SetColumnWidths the padding is 0, so the label starts at 120.
void MenuItem::DrawItem(BITMAP* bmp, int x, int y, int icon_w, int label_w, int key_w, int row_h) {
   if (!(flags & VISIBLE)) {
      return;
   }
   const WidgetColorset& cols = *wcols;
   const bool enabled = (flags & ENABLED) != 0;
   const int x0 = x + area.x;
   const int y0 = y + area.y;
   const Rectangle row(x0, y0, icon_w + label_w + key_w + arrow_column_width, row_h);
   // Both icons sit where the enabled one would, so the row does not shift
   // when the item is disabled.
   const int icon_x = x0 + (icon_w - icon.w) / 2;
   // Centred in the column: an icon 16 wide in a 24-wide column sits 4 pixels in.
   const int icon_y = y0 + (row_h - icon.h) / 2;
   const int text_y = y0 + (row_h - text_height(font)) / 2;
   const int label_x = x0 + icon_w + padding;
   const int key_x = x0 + icon_w + label_w + padding;
   const int arrow_x = x0 + icon_w + label_w + key_w + padding;
   const int text_color = cols[enabled ? 5 : 2].color;
   {
      // The row is the item's area, unless the item may not grow to its
      // columns: the row is then cut at the area, all its container repaints.
      Rectangle own = area;
      own.MoveBy(x, y);
      ClipScope inside(bmp, own);
      ClipScope clip(bmp, row);
      row.Fill(bmp, cols[3].color);
      // Only gui_textout_ex below needs the global font; the scope ends with the block, so the
      // sub-menu drawn after it sees the original font again.
      GlobalFontScope lend(font);
      if (enabled) {
         if (show_icon) {
            icon.DrawTo(bmp, icon_x, icon_y, icon.drawtype);
         }
         if (flags & HOVER) {
            // The hover highlight spans the label, key and arrow columns but not the icon column,
            // which keeps the icon visible.
            Rectangle(row.x + icon_w, row.y, row.w - icon_w, row.h).Fill(bmp, cols[2].color);
         }
      } else if (show_icon) {
         disabled_icon.DrawTo(bmp, icon_x, icon_y, disabled_icon.drawtype);
      }
      // Drawn with transparent background (-1) over the fill, so the highlight shows behind the
      // text.
      gui_textout_ex(bmp, label.c_str(), label_x, text_y, text_color, -1, FALSE);
      textout_ex(bmp, font, key_text.c_str(), key_x, text_y, text_color, -1);
      if (sub_menu) {
         textout_ex(bmp, font, menu_item_arrow_text, arrow_x, text_y, text_color, -1);
      }
   }
   // Drawn outside both clip scopes because the sub-menu lies to the right of the row, beyond the
   // item's area. A disabled item never shows its sub-menu, even one left open.
   if (enabled && sub_menu && sub_menu->menu_open) {
      sub_menu->DisplayOn(bmp, x, y);
   }
}

void MenuItem::UseColorset(WidgetColorset* colorset) {
   if (!colorset) {
      return;
   }
   wcols = colorset;
   if (sub_menu) {
      sub_menu->UseColorset(colorset);
   }
}

void MenuItem::SetDrawPos(int x, int y) {
   WidgetBase::SetDrawPos(x, y);
   PlaceSubMenu();
}

void MenuItem::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
   PlaceSubMenu();
}

void MenuItem::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
   PlaceSubMenu();
}

void MenuItem::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r);
   PlaceSubMenu();
}

void MenuItem::SetRedrawFlag() {
   WidgetBase::SetRedrawFlag();
   // An item's own flag is never cleared by drawing, so the base request
   // above reaches the menu only once: ask it every time.
   Menu* menu = ParentMenu();
   if (menu) {
      menu->SetRedrawFlag();
   }
}

bool MenuItem::AcceptsFocus() {
   return false;
}

void MenuItem::SetFont(FONT* f) {
   font = ChosenFont(f, font);
   // Any size change alters the shared column widths, so the parent menu is asked to lay out all
   // its items again.
   ResetDimensions();
   Menu* menu = ParentMenu();
   if (menu) {
      menu->Relayout();
   }
}

void MenuItem::SetSubMenu(Menu* menu) {
   // The old sub-menu is detached first so that it no longer points at this item or draws to its
   // target.
   if (sub_menu) {
      sub_menu->parent = nullptr;
      sub_menu->SetDrawingTarget(nullptr);
   }
   sub_menu = menu;
   if (!menu) {
      return;
   }
   menu->parent = this;
   menu->SetDrawingTarget(dest);
   // The new sub-menu takes this item's drawing target and colorset, so it draws where the item
   // does.
   menu->UseColorset(wcols);
   menu->SetDrawPos(area.x + area.w, area.y);
}

void MenuItem::SetPadding(int p) {
   // A negative padding is clamped to zero.
   padding = std::max(p, 0);
   ResetDimensions();
}

void MenuItem::SetMinimalPadding() {
   padding = 1;
   ResetDimensions();
}

int MenuItem::DefaultPadding() {
   return 4;
}

void MenuItem::SetColumnWidths(int icon_w, int label_w, int key_w, int arrow_w, int row_h) {
   icon_column_width = std::max(icon_w, 0);
   label_column_width = std::max(label_w, 0);
   key_text_column_width = std::max(key_w, 0);
   // For example, widths 20, 60, 30 and 12 with a row of 18 make the item 122 by 18.
   arrow_column_width = arrow_w;
   item_row_height = std::max(row_h, 0);
   // The menu places the items (and so their sub-menus) right after this.
   WidgetBase::SetDrawDimensions(
      icon_column_width + label_column_width + key_text_column_width + arrow_column_width, item_row_height);
   // The menu's padding is already in the shared widths.
   padding = 0;
}

void MenuItem::ResetDimensions() {
   // Padding applies on both sides of each column. With padding 4, a font 8 high and an icon 16
   // high, the row is max(8+8, 16+8) = 24.
   const int p2 = 2 * padding;
   icon_column_width = icon.w + p2;
   {
      GlobalFontScope lend(font);
      // gui_strlen ignores the '&' hot-key markers, so the column fits the label as drawn.
      label_column_width = gui_strlen(label.c_str()) + p2;
   }
   key_text_column_width = text_length(font, key_text.c_str()) + p2;
   arrow_column_width = text_length(font, menu_item_arrow_text) + p2;
   item_row_height = std::max(text_height(font) + p2, icon.h + p2);
   // The virtual SetDrawDimensions also re-places the sub-menu against the new width.
   SetDrawDimensions(icon_column_width + label_column_width + key_text_column_width + arrow_column_width,
                     item_row_height);
}

void MenuItem::SetShowIcon(bool show) {
   show_icon = show;
   SetRedrawFlag();
}

void MenuItem::SetCheckable(bool can_check) {
   checkable = can_check;
}

void MenuItem::FreeIcons() {
   icon.FreeAndClearSize();
   disabled_icon.FreeAndClearSize();
}

// Shared by every icon setter: the icon size can change the icon column and row height, so the
// menu relayouts as well as redraws.
void MenuItem::IconsChanged() {
   ResetDimensions();
   SetRedrawFlag();
   Menu* menu = ParentMenu();
   if (menu) {
      menu->Relayout();
   }
}

bool MenuItem::ReloadIcons() {
   // Both icons are reloaded even if the first fails; the result is true only when both succeed.
   const bool icon_ok = icon.Reload();
   const bool disabled_ok = disabled_icon.Reload();
   IconsChanged();
   return icon_ok && disabled_ok;
}

bool MenuItem::SetIcon(BITMAP* bmp, int drawtype) {
   const bool ok = CopyOrFree(icon, bmp, drawtype);
   IconsChanged();
   return ok;
}

bool MenuItem::SetDisabledIcon(BITMAP* bmp, int drawtype) {
   const bool ok = CopyOrFree(disabled_icon, bmp, drawtype);
   IconsChanged();
   return ok;
}

bool MenuItem::SetIcons(BITMAP* bmp, BITMAP* disabled, int drawtype) {
   // Both icons are replaced regardless of the first result, and a null argument empties its icon.
   const bool icon_ok = CopyOrFree(icon, bmp, drawtype);
   const bool disabled_ok = CopyOrFree(disabled_icon, disabled, drawtype);
   IconsChanged();
   return icon_ok && disabled_ok;
}

bool MenuItem::LoadIcon(const char* file, int drawtype) {
   const bool ok = LoadOrFree(icon, file, drawtype);
   IconsChanged();
   return ok;
}

bool MenuItem::LoadDisabledIcon(const char* file, int drawtype) {
   const bool ok = LoadOrFree(disabled_icon, file, drawtype);
   IconsChanged();
   return ok;
}

bool MenuItem::LoadIcons(const char* file, const char* disabled_file, int drawtype) {
   // As with SetIcons, a null file name empties that icon rather than keeping the old one.
   const bool icon_ok = LoadOrFree(icon, file, drawtype);
   const bool disabled_ok = LoadOrFree(disabled_icon, disabled_file, drawtype);
   IconsChanged();
   return icon_ok && disabled_ok;
}

std::ostream& operator<<(std::ostream& os, const MenuItem& item) {
   os << "MenuItem (" << static_cast<const void*>(&item) << ")" << std::endl;
   os << "   Label      = " << item.label << std::endl;
   os << "   Key Text   = " << item.key_text << std::endl;
   os << "   Arrow Text = " << menu_item_arrow_text << std::endl;
   os << "   Sub Menu Ptr (" << static_cast<const void*>(item.sub_menu) << ")";
   // The sub-menu is dumped inline and nested in braces, so a chain of sub-menus prints as nested
   // blocks.
   if (item.sub_menu) {
      os << "   {" << std::endl;
      os << *item.sub_menu;
      os << "   }";
   }
   os << std::endl;
   os << "   Icon Column Width     = " << item.icon_column_width << std::endl;
   os << "   Label Column Width    = " << item.label_column_width << std::endl;
   os << "   Key Text Column Width = " << item.key_text_column_width << std::endl;
   os << "   Item Row Height       = " << item.item_row_height << std::endl;
   os << "   Padding               = " << item.padding << std::endl;
   os << "   Show Icon             = (" << item.show_icon << ")" << std::endl;
   return os;
}
