#ifndef VIEWS_MENUITEM_H
#define VIEWS_MENUITEM_H

#include <ostream>
#include <string>

#include <allegro.h>

#include "core/resources/BitmapHandler.h"
#include "core/input/InputGroup.h"
#include "widgets/WidgetBase.h"

class Menu;

// Drawn in the arrow column of an item that owns a sub-menu; every item
// measures its arrow column by it, sub-menu or not.
extern const char menu_item_arrow_text[];

// One row of a menu: icon, label (an '&' underlines the next character),
// key text and, with a sub-menu, the arrow. Inside a Menu the menu measures,
// places and drives its items; an item placed on its own in a container
// answers its hot key and left clicks itself. Choosing it sends
// MENU_ITEM_CLICKED on TOPIC_MENU_ITEM.
class MenuItem : public WidgetBase {
public:
   BitmapHandler icon;
   BitmapHandler disabled_icon;
   InputGroup hotkey;
   FONT* font = nullptr;
   std::string label;
   std::string key_text;
   Menu* sub_menu;  // not owned
   int icon_column_width = 0;
   int label_column_width = 0;
   int key_text_column_width = 0;
   int arrow_column_width = 0;
   int item_row_height = 0;
   int padding = 0;
   bool show_icon = false;
   bool checkable = false;

   MenuItem(std::string name, InputGroup hotkey, FONT* font, std::string label, std::string key_text,
            Menu* sub_menu, Rectangle position, unsigned int flags);
   // The icons are only remembered by path here; ReloadIcons loads them.
   MenuItem(std::string name, const char* icon_file, const char* disabled_icon_file, int drawtype,
            bool checkable, InputGroup hotkey, FONT* font, std::string label, std::string key_text,
            Menu* sub_menu, int padding, bool show_icon, Rectangle position, unsigned int flags);
   // Copies the bitmaps (null leaves that icon empty); the caller keeps its own.
   MenuItem(std::string name, BITMAP* icon, BITMAP* disabled_icon, int drawtype, bool checkable,
            InputGroup hotkey, FONT* font, std::string label, std::string key_text, Menu* sub_menu,
            int padding, bool show_icon, Rectangle position, unsigned int flags);
   ~MenuItem() override;

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void UseColorset(WidgetColorset* colorset) override;
   void SetDrawPos(int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetRedrawFlag() override;
   bool AcceptsFocus() override;
   void SetFont(FONT* font) override;

   // Draws the row with the given column widths (a menu passes its own).
   void DrawItem(BITMAP* bmp, int x, int y, int icon_w, int label_w, int key_w, int row_h);

   void SetSubMenu(Menu* menu);
   void SetPadding(int p);
   void SetMinimalPadding();
   static int DefaultPadding();
   void SetColumnWidths(int icon_w, int label_w, int key_w, int arrow_w, int row_h);
   void ResetDimensions();
   void SetShowIcon(bool show);
   void SetCheckable(bool can_check);

   void FreeIcons();
   bool ReloadIcons();
   bool SetIcon(BITMAP* bmp, int drawtype);
   bool SetDisabledIcon(BITMAP* bmp, int drawtype);
   bool SetIcons(BITMAP* bmp, BITMAP* disabled, int drawtype);
   bool LoadIcon(const char* file, int drawtype);
   bool LoadDisabledIcon(const char* file, int drawtype);
   bool LoadIcons(const char* file, const char* disabled_file, int drawtype);

private:
   void Construct(FONT* font, int padding, Menu* sub_menu);
   Menu* ParentMenu() const;
   // Keeps an attached sub-menu level with the row, at its right edge.
   void PlaceSubMenu();
   // After an icon changed: measure again, redraw, and let the menu re-align.
   void IconsChanged();
};

std::ostream& operator<<(std::ostream& os, const MenuItem& item);

#endif
