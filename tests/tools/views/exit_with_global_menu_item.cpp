// A program that keeps menu rows with icons as globals of its own, as a
// program keeps its menus: a row made with icon files, whose handlers name
// the program-wide registry, and one given its icons as bitmaps, whose
// handlers name none. main gives icons to the row its first argument names
// (loaded from files it saves in the folder named by its second, or copied
// from bitmaps) and returns; the rows die after main, after Allegro's own
// shutdown and in whatever order the toolchain gives the program's globals
// and the library's, and the program must still end with status 0.
//
//    exit_with_global_menu_item files|bitmaps FOLDER

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <allegro.h>

#include "core/input/InputGroup.h"
#include "core/resources/ResourceRegistry.h"
#include "views/MenuItem.h"

MenuItem item("open", "icon.bmp", "icon_off.bmp", TRANSPARENT, false, InputGroup(), nullptr, "&Open", "Ctrl+O",
              nullptr, 4, true, Rectangle(0, 0, 0, 0), DEFAULT_WIDGET_FLAGS);
MenuItem copied("save", static_cast<BITMAP*>(nullptr), nullptr, TRANSPARENT, false, InputGroup(), nullptr, "&Save",
                "Ctrl+S", nullptr, 4, true, Rectangle(0, 0, 0, 0), DEFAULT_WIDGET_FLAGS);

namespace {

// A small picture at path; false when it cannot be written.
bool SavePicture(const std::string& path, int colour) {
   BITMAP* bmp = create_bitmap_ex(32, 16, 16);
   if (!bmp) {
      return false;
   }
   clear_to_color(bmp, colour);
   const bool saved = save_bitmap(path.c_str(), bmp, nullptr) == 0;
   destroy_bitmap(bmp);
   return saved;
}

}  // namespace

int main(int argc, char** argv) {
   if (argc != 3) {
      std::fprintf(stderr, "usage: %s files|bitmaps FOLDER\n", argv[0]);
      return 2;
   }
   const std::string kind = argv[1];
   const std::string folder = argv[2];
   if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
      std::fprintf(stderr, "no headless Allegro\n");
      return 3;
   }
   set_color_depth(32);
   if (!SavePicture(folder + "/icon.bmp", makecol32(200, 40, 40)) ||
       !SavePicture(folder + "/icon_off.bmp", makecol32(90, 90, 90))) {
      std::fprintf(stderr, "cannot write the icons in %s\n", folder.c_str());
      return 3;
   }
   if (kind == "files") {
      if (!item.LoadIcons((folder + "/icon.bmp").c_str(), (folder + "/icon_off.bmp").c_str(), TRANSPARENT) ||
          resource_registry.bitmaps.size() != 2) {
         std::fprintf(stderr, "the icons were not loaded and registered\n");
         return 4;
      }
   } else if (kind == "bitmaps") {
      BITMAP* icon = create_bitmap_ex(32, 16, 16);
      BITMAP* disabled = create_bitmap_ex(32, 16, 16);
      const bool set = icon && disabled && copied.SetIcons(icon, disabled, TRANSPARENT);
      if (icon) {
         destroy_bitmap(icon);
      }
      if (disabled) {
         destroy_bitmap(disabled);
      }
      if (!set || !copied.icon.bmp || !copied.disabled_icon.bmp) {
         std::fprintf(stderr, "the icons were not copied\n");
         return 4;
      }
   } else {
      std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
      return 2;
   }
   return 0;
}
