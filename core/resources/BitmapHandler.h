#ifndef CORE_BITMAPHANDLER_H
#define CORE_BITMAPHANDLER_H

#include <ostream>
#include <string>

#include <allegro.h>

#include "core/BitmapUtility.h"
#include "core/Color.h"
#include "core/Indenter.h"

class ResourceRegistry;

// How a handler's bitmap is drawn onto others.
enum { SOLID = 0, TRANSPARENT = 1, TRANSLUCENT = 2 };
// The blender used for TRANSLUCENT drawing.
enum { USE_ALPHA_BLENDER = 0, USE_ALPHA_LAYERING_BLENDER = 1 };

// Owns one Allegro bitmap with everything needed to make it again: depth,
// size, memory type, draw type, clear colour and, for a loaded image, its path
// and palette. A handler reports to its registry (not owned) whenever it makes
// or loads a bitmap, and leaves it when destroyed.
class BitmapHandler {
public:
   BITMAP* bmp;
   int cd;
   int w;
   int h;
   Color clear_color;
   int memtype;
   int drawtype;
   std::string image_path;
   RGB* palette;  // not owned; may be null
   ResourceRegistry* registry;
   int blender_type;

   BitmapHandler();
   explicit BitmapHandler(ResourceRegistry* registry);
   // At the current colour depth; the pixels are not cleared.
   BitmapHandler(int w, int h, int memtype, int drawtype, ResourceRegistry* registry);
   // Cleared to clear. Without a bitmap when it cannot be made.
   BitmapHandler(int cd, int w, int h, Color clear, int memtype, int drawtype, ResourceRegistry* registry);
   // A copy of the w x h area of src at (sx, sy).
   BitmapHandler(BITMAP* src, int sx, int sy, int w, int h, int cd, int memtype, int drawtype,
                 ResourceRegistry* registry);
   // Remembers the image path for Reload; loads it now when load is true.
   BitmapHandler(const char* path, RGB* palette, int memtype, int drawtype, bool load, ResourceRegistry* registry);
   BitmapHandler(const char* path, RGB* palette, int cd, int memtype, int drawtype, bool load,
                 ResourceRegistry* registry);
   // Copies bmp, or adopts it when copy is false.
   BitmapHandler(BITMAP* bmp, int memtype, int drawtype, bool copy, ResourceRegistry* registry);
   // Adopts bmp; TRANSLUCENT on a bitmap that is not 32-bit becomes TRANSPARENT.
   BitmapHandler(BITMAP* bmp, int drawtype, ResourceRegistry* registry);
   // Copies own a bitmap of their own with the other's pixels.
   BitmapHandler(const BitmapHandler& other);
   BitmapHandler(const BitmapHandler& other, ResourceRegistry* registry);
   BitmapHandler(const BitmapHandler& other, int cd, int memtype, ResourceRegistry* registry);
   ~BitmapHandler();

   // Takes the other's description and a copy of its pixels; keeps this
   // handler's registry and blender type. Never shares a bitmap.
   BitmapHandler& operator=(const BitmapHandler& other);

   bool Free();
   bool FreeAndClearSize();
   bool Realloc(int cd, int w, int h, int memtype, int drawtype);
   bool ReallocAndClear(int cd, int w, int h, int memtype, int drawtype);
   bool Ready();
   bool LoadImageAtDepth(const char* path, RGB* palette, int cd, int memtype, int drawtype);
   bool LoadImage(const char* path, RGB* palette, int memtype, int drawtype);
   bool Reload();
   // Writes the file whole or leaves an earlier one as it was (see
   // SaveImageFile); a failure is logged with the system's reason.
   bool SaveImage(const char* path, const RGB* palette);
   bool CopyBitmap(BITMAP* src, int memtype, int drawtype);
   bool CopyBitmap(BITMAP* src, int drawtype);
   bool CopyBitmap(BITMAP* src, Color clear, int memtype, int drawtype);
   bool CopyFrom(const BitmapHandler& other, int cd, int memtype);
   bool CopyFrom(const BitmapHandler& other, int memtype);
   bool CopyFrom(const BitmapHandler& other);
   bool Adopt(BITMAP* bmp, int drawtype);
   bool StretchFrom(BITMAP* src, int cd, int w, int h, int memtype, int drawtype, int smooth);
   bool Convert(int cd, int memtype, int drawtype);
   bool Resize(int cd, int w, int h, int memtype, int drawtype, int smooth);
   void ResetClearColor();

   // Draws with the given draw type, not the stored one.
   void DrawTo(BITMAP* dest, int x, int y, int drawtype) const;

   void SetRegistry(ResourceRegistry* registry);
   void SetBlenderType(int blender_type);

   void PrintTo(std::ostream& os, Indenter& indent) const;
   void PrintTo(std::ostream& os) const;

private:
   // Allegro's count of graphics-mode changes when the bitmap was taken.
   // Every mode change destroys all video bitmaps, so a video bitmap taken
   // before the last change is already gone.
   int mode_set_count;

   // True when the held bitmap is a video bitmap that a graphics-mode change
   // has destroyed since it was taken.
   bool BitmapLost() const;
   // Forgets such a bitmap without destroying it a second time.
   void DropLostBitmap();
   void Register();
   // Takes new_bmp in place of the current bitmap, with its size and depth;
   // the current one is destroyed unless it is new_bmp itself.
   void Take(BITMAP* new_bmp, int new_memtype, int new_drawtype);
   // Takes new_bmp (made at its own depth) and packs the clear colour for it.
   void Replace(BITMAP* new_bmp, int new_memtype, int new_drawtype);
   // A new bitmap at the depth a request resolves to, cleared to the clear
   // colour; null when it cannot be made.
   BITMAP* MakeCleared(int depth, int new_w, int new_h, int new_memtype) const;
};

std::ostream& operator<<(std::ostream& os, const BitmapHandler& handler);

#endif
