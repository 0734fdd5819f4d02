// A program that keeps the library's resource holders as globals of its own,
// as a game keeps its sprites: a bitmap handler, a resource and a resource
// map, each naming the program-wide registry, and ("loose") a handler, a
// picture resource and a datafile resource that name no registry. main
// loads one kind (named by its first argument) from files it writes in the
// folder named by its second, then returns; the holders die after main, in
// whatever order the toolchain gives the program's globals and the
// library's, some after Allegro's shutdown, and the program must still end
// with status 0.
//
//    exit_with_global_resources bitmap|resource|map|loose FOLDER

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <allegro.h>

#include "core/resources/BitmapHandler.h"
#include "core/resources/Resource.h"
#include "core/resources/ResourceMap.h"
#include "core/resources/ResourceRegistry.h"

BitmapHandler sprite(&resource_registry);
Resource picture("", RES_TYPE_BITMAP, false, &resource_registry);
ResourceMap pictures;
BitmapHandler loose_sprite;
Resource loose_picture("", RES_TYPE_BITMAP, false, nullptr);
Resource loose_datafile("", RES_TYPE_DATAFILE, false, nullptr);

namespace {

// A small opaque picture at path; false when it cannot be written.
bool SavePicture(const std::string& path) {
   BITMAP* bmp = create_bitmap_ex(32, 4, 3);
   if (!bmp) {
      return false;
   }
   clear_to_color(bmp, makecol32(10, 200, 30));
   const bool saved = save_bitmap(path.c_str(), bmp, nullptr) == 0;
   destroy_bitmap(bmp);
   return saved;
}

// A plain datafile of one 8-bit 2 x 2 bitmap at path.
bool SaveDatafile(const std::string& path) {
   PACKFILE* f = pack_fopen(path.c_str(), F_WRITE_NOPACK);
   if (!f) {
      return false;
   }
   pack_mputl(DAT_MAGIC, f);
   pack_mputl(1, f);
   pack_mputl(DAT_BITMAP, f);
   pack_mputl(10, f);
   pack_mputl(10, f);
   const unsigned char bitmap[10] = {0, 8, 0, 2, 0, 2, 1, 2, 3, 4};
   pack_fwrite(bitmap, sizeof bitmap, f);
   return pack_fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
   if (argc != 3) {
      std::fprintf(stderr, "usage: %s bitmap|resource|map|loose FOLDER\n", argv[0]);
      return 2;
   }
   const std::string kind = argv[1];
   const std::string path = std::string(argv[2]) + "/picture.bmp";
   if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
      std::fprintf(stderr, "no headless Allegro\n");
      return 3;
   }
   set_color_depth(32);
   if (!SavePicture(path)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 3;
   }
   bool loaded = false;
   if (kind == "bitmap") {
      loaded = sprite.LoadImage(path.c_str(), nullptr, MEMORY, SOLID) &&
               resource_registry.bitmaps.size() == 1;
   } else if (kind == "resource") {
      picture.path = path;
      loaded = picture.Acquire() && resource_registry.resources.size() == 1;
   } else if (kind == "map") {
      loaded = pictures.AddFileResource("picture", path, RES_TYPE_BITMAP, true, &resource_registry) &&
               resource_registry.resources.size() == 1;
   } else if (kind == "loose") {
      const std::string datafile = std::string(argv[2]) + "/pictures.dat";
      loose_picture.path = path;
      loose_datafile.path = datafile;
      loaded = SaveDatafile(datafile) && loose_sprite.LoadImage(path.c_str(), nullptr, MEMORY, SOLID) &&
               loose_picture.Acquire() && loose_datafile.Acquire() && resource_registry.bitmaps.empty() &&
               resource_registry.resources.empty();
   } else {
      std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
      return 2;
   }
   if (!loaded) {
      std::fprintf(stderr, "the %s was not loaded and registered\n", kind.c_str());
      return 4;
   }
   return 0;
}
