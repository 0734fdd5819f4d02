#include "core/resources/BitmapHandler.h"

// Allegro counts its graphics-mode changes here (failed ones and the text
// mode included); it exports no other way to tell that video bitmaps died.
#include <allegro/internal/aintern.h>

#include "core/ColorDepth.h"
#include "core/FileNames.h"
#include "core/loading/ImageFile.h"
#include "core/Log.h"
#include "core/resources/ResourceRegistry.h"
#include "core/SystemDriverLoan.h"

namespace {

// A translucent handler needs an alpha channel: a bitmap of another depth is
// drawn with its mask colour instead.
int AdoptedDrawType(BITMAP* bmp, int drawtype) {
   if (drawtype == TRANSLUCENT && bitmap_color_depth(bmp) != 32) {
      return TRANSPARENT;
   }
   return drawtype;
}

// A picture drawn with its mask colour carries the mask into every depth it
// is made again at; a solid one has none, and its 8-bit index 0 is a colour.
bool KeepsMask(int drawtype) {
   return drawtype != SOLID;
}

// stretch_blit reads its source at the destination's depth and through its
// line pointers: a source of another depth is read past the end of its rows,
// and one in video memory is not a memory bitmap. Such sources go through a
// memory copy first.
void SafeStretchBlit(BITMAP* src, BITMAP* dest, int dw, int dh, bool keep_mask) {
   bool usable = bitmap_color_depth(src) == bitmap_color_depth(dest) && !is_video_bitmap(src) &&
                 !is_screen_bitmap(src);
   BITMAP* copy = usable ? nullptr : CopyAtDepth(src, bitmap_color_depth(dest), keep_mask);
   BITMAP* from = usable ? src : copy;
   if (from) {
      stretch_blit(from, dest, 0, 0, from->w, from->h, 0, 0, dw, dh);
   }
   if (copy) {
      destroy_bitmap(copy);
   }
}

void Stretch(BITMAP* src, BITMAP* dest, int dw, int dh, int smooth, bool keep_mask) {
   if (smooth == 0) {
      SafeStretchBlit(src, dest, dw, dh, keep_mask);
   } else if (smooth == 1) {
      SmoothStretchBlit(src, dest, 0, 0, src->w, src->h, 0, 0, dw, dh);
   }
}

// The clear colour packed again for depth. Worked out from its channels, the
// 8-bit mask colour (index 0, which Allegro never picks for a colour) would
// become the palette's nearest black, and a deeper mask colour an opaque
// magenta at 8 bits: a clear colour that is its depth's mask colour becomes
// the new depth's mask colour instead, so a see-through bitmap stays
// see-through whatever depth it is made at.
void PackClearColor(Color& clear, int depth) {
   const bool mask =
      clear.depth_index != DEPTH_INDEX_INVALID && clear.color == MaskColorForDepth(clear.cd);
   clear.SetColorDepth(depth);
   if (mask && clear.depth_index != DEPTH_INDEX_INVALID) {
      clear.SetPacked(MaskColorForDepth(depth));
   }
}

const char* MemTypeName(int memtype) {
   switch (memtype) {
      case MEMORY: return "MEMORY";
      case SYSTEM: return "SYSTEM";
      case VIDEO: return "VIDEO";
      default: return "";
   }
}

const char* DrawTypeName(int drawtype) {
   switch (drawtype) {
      case SOLID: return "SOLID";
      case TRANSPARENT: return "TRANSPARENT";
      case TRANSLUCENT: return "TRANSLUCENT";
      default: return "";
   }
}

const char* BlenderName(int blender_type) {
   switch (blender_type) {
      case USE_ALPHA_BLENDER: return "USE_ALPHA_BLENDER";
      case USE_ALPHA_LAYERING_BLENDER: return "USE_ALPHA_LAYERING_BLENDER";
      default: return "";
   }
}

}  // namespace

BitmapHandler::BitmapHandler()
   : bmp(nullptr), cd(32), w(0), h(0), clear_color(0, 0, 0, 255, 32), memtype(MEMORY), drawtype(SOLID),
     image_path(), palette(nullptr), registry(nullptr), blender_type(USE_ALPHA_BLENDER),
     mode_set_count(_gfx_mode_set_count) {}

BitmapHandler::BitmapHandler(ResourceRegistry* registry) : BitmapHandler() {
   this->registry = registry;
}

BitmapHandler::BitmapHandler(int w, int h, int memtype, int drawtype, ResourceRegistry* registry)
   : BitmapHandler(registry) {
   cd = CurrentColorDepth();
   // Kept even when no bitmap can be made yet (a video bitmap before the
   // graphics mode): Ready and ReallocAndClear make it later as described.
   this->w = w;
   this->h = h;
   this->memtype = memtype;
   this->drawtype = drawtype;
   clear_color.SetColorDepth(cd);
   Realloc(CurrentColorDepth(), w, h, memtype, drawtype);
   ResetClearColor();
}

BitmapHandler::BitmapHandler(int cd, int w, int h, Color clear, int memtype, int drawtype,
                             ResourceRegistry* registry)
   : BitmapHandler(registry) {
   this->cd = cd;
   this->w = w;
   this->h = h;
   this->memtype = memtype;
   this->drawtype = drawtype;
   clear_color = clear;
   PackClearColor(clear_color, cd);
   if (Realloc(cd, w, h, memtype, drawtype)) {
      clear_to_color(bmp, clear_color.color);
   }
}

BitmapHandler::BitmapHandler(BITMAP* src, int sx, int sy, int w, int h, int cd, int memtype, int drawtype,
                             ResourceRegistry* registry)
   : BitmapHandler(registry) {
   this->cd = cd;
   clear_color.SetColorDepth(cd);
   Realloc(cd, w, h, memtype, drawtype);
   ResetClearColor();
   if (bmp && src) {
      blit(src, bmp, sx, sy, 0, 0, w, h);
   }
}

BitmapHandler::BitmapHandler(const char* path, RGB* palette, int memtype, int drawtype, bool load,
                             ResourceRegistry* registry)
   : BitmapHandler(registry) {
   image_path = path ? path : "";
   this->palette = palette;
   this->memtype = memtype;
   this->drawtype = drawtype;
   if (load) {
      LoadImage(path, palette, memtype, drawtype);
   }
}

BitmapHandler::BitmapHandler(const char* path, RGB* palette, int cd, int memtype, int drawtype, bool load,
                             ResourceRegistry* registry)
   : BitmapHandler(path, palette, memtype, drawtype, false, registry) {
   // Reload uses the stored depth, so an image not loaded yet keeps it too.
   if (ColorDepthIndex(cd) != DEPTH_INDEX_INVALID) {
      this->cd = cd;
   }
   if (load) {
      LoadImageAtDepth(path, palette, cd, memtype, drawtype);
   }
}

BitmapHandler::BitmapHandler(BITMAP* bmp, int memtype, int drawtype, bool copy, ResourceRegistry* registry)
   : BitmapHandler(registry) {
   this->memtype = memtype;
   this->drawtype = drawtype;
   Register();
   if (!bmp) {
      return;
   }
   if (copy) {
      CopyBitmap(bmp, clear_color, memtype, drawtype);
   } else {
      Adopt(bmp, AdoptedDrawType(bmp, drawtype));
      ResetClearColor();
   }
}

BitmapHandler::BitmapHandler(BITMAP* bmp, int drawtype, ResourceRegistry* registry) : BitmapHandler(registry) {
   Register();
   if (bmp) {
      Adopt(bmp, AdoptedDrawType(bmp, drawtype));
      ResetClearColor();
   }
}

BitmapHandler::BitmapHandler(const BitmapHandler& other) : BitmapHandler(other, other.registry) {}

BitmapHandler::BitmapHandler(const BitmapHandler& other, ResourceRegistry* registry)
   : BitmapHandler(other, other.cd, other.memtype, registry) {}

BitmapHandler::BitmapHandler(const BitmapHandler& other, int cd, int memtype, ResourceRegistry* registry)
   : BitmapHandler(registry) {
   this->cd = other.cd;
   w = other.w;
   h = other.h;
   clear_color = other.clear_color;
   this->memtype = other.memtype;
   drawtype = other.drawtype;
   image_path = other.image_path;
   palette = other.palette;
   CopyFrom(other, cd, memtype);
}

BitmapHandler::~BitmapHandler() {
   if (registry) {
      registry->ForgetBitmap(this);
   }
   Free();
}

BitmapHandler& BitmapHandler::operator=(const BitmapHandler& other) {
   if (&other == this) {
      return *this;
   }
   // Two handlers owning one bitmap would both destroy it: the bitmap is
   // copied, never shared.
   BITMAP* copy = nullptr;
   if (other.bmp) {
      copy = CreateBitmapOfType(bitmap_color_depth(other.bmp), other.bmp->w, other.bmp->h, other.memtype);
      if (copy) {
         blit(other.bmp, copy, 0, 0, 0, 0, other.bmp->w, other.bmp->h);
      }
   }
   Free();
   bmp = copy;
   mode_set_count = _gfx_mode_set_count;
   cd = copy ? bitmap_color_depth(copy) : other.cd;
   w = other.w;
   h = other.h;
   clear_color = other.clear_color;
   memtype = other.memtype;
   drawtype = other.drawtype;
   image_path = other.image_path;
   palette = other.palette;
   if (bmp) {
      Register();
   }
   return *this;
}

bool BitmapHandler::BitmapLost() const {
   return bmp && memtype == VIDEO && mode_set_count != _gfx_mode_set_count;
}

void BitmapHandler::DropLostBitmap() {
   if (BitmapLost()) {
      bmp = nullptr;
   }
}

void BitmapHandler::Register() {
   if (registry) {
      registry->AddBitmap(this);
   }
}

bool BitmapHandler::Free() {
   DropLostBitmap();
   if (bmp) {
      // A program's global handler may die after Allegro's shutdown.
      const SystemDriverLoan loan;
      destroy_bitmap(bmp);
      bmp = nullptr;
   }
   return true;
}

bool BitmapHandler::FreeAndClearSize() {
   Free();
   w = 0;
   h = 0;
   return true;
}

void BitmapHandler::Take(BITMAP* new_bmp, int new_memtype, int new_drawtype) {
   if (new_bmp != bmp) {
      Free();
   }
   bmp = new_bmp;
   mode_set_count = _gfx_mode_set_count;
   cd = bitmap_color_depth(new_bmp);
   w = new_bmp->w;
   h = new_bmp->h;
   memtype = new_memtype;
   drawtype = new_drawtype;
}

void BitmapHandler::Replace(BITMAP* new_bmp, int new_memtype, int new_drawtype) {
   Take(new_bmp, new_memtype, new_drawtype);
   PackClearColor(clear_color, cd);
}

bool BitmapHandler::Realloc(int cd, int w, int h, int memtype, int drawtype) {
   Register();
   DropLostBitmap();
   int depth = cd;
   // Without a screen there is no screen depth to read; system and video
   // bitmaps cannot be made then anyway.
   if (memtype != MEMORY && screen) {
      depth = bitmap_color_depth(screen);
   }
   // A handler that becomes transparent clears to its depth's mask colour:
   // the opaque black of a solid one would make it a box.
   const bool becomes_transparent = drawtype == TRANSPARENT && this->drawtype != TRANSPARENT;
   if (bmp && depth == this->cd && w == this->w && h == this->h && memtype == this->memtype) {
      // The bitmap is reused, but how it is drawn is the caller's new
      // choice: a picture replaced by a transparent one of the same size
      // must not go on drawing solid.
      this->drawtype = drawtype;
   } else {
      BITMAP* made = CreateBitmapOfType(depth, w, h, memtype);
      if (!made) {
         return false;
      }
      Replace(made, memtype, drawtype);
   }
   if (becomes_transparent) {
      ResetClearColor();
   }
   return true;
}

bool BitmapHandler::ReallocAndClear(int cd, int w, int h, int memtype, int drawtype) {
   if (!Realloc(cd, w, h, memtype, drawtype)) {
      return false;
   }
   clear_to_color(bmp, clear_color.color);
   return true;
}

bool BitmapHandler::Ready() {
   DropLostBitmap();
   if (bmp) {
      return true;
   }
   return Realloc(cd, w, h, memtype, drawtype);
}

namespace {

// Copies a picture just read onto a bitmap of the depth asked for. Allegro
// turns 8-bit pixels into deeper ones through its current palette, not the
// picture's: a paletted PNG, BMP or PCX would come out in whatever colours
// that palette holds (all black when none was set). The picture's own
// palette is put in place for this one blit only, so the program's palette
// (an 8-bit screen's, say) is what it was afterwards. At 8 bits the indices
// are copied as they are. A picture drawn with its mask keeps it: magenta
// becomes index 0 and index 0 magenta.
void BlitKeepingColors(BITMAP* loaded, BITMAP* dest, const RGB* image_palette, bool keep_mask) {
   bool expands = bitmap_color_depth(loaded) == 8 && bitmap_color_depth(dest) != 8;
   if (expands) {
      select_palette(image_palette);
   }
   if (keep_mask) {
      BlitKeepingMask(loaded, dest, 0, 0, 0, 0, loaded->w, loaded->h);
   } else {
      blit(loaded, dest, 0, 0, 0, 0, loaded->w, loaded->h);
   }
   if (expands) {
      unselect_palette();
   }
}

}  // namespace

bool BitmapHandler::LoadImageAtDepth(const char* path, RGB* palette, int cd, int memtype, int drawtype) {
   Register();
   if (!path || ColorDepthIndex(cd) == DEPTH_INDEX_INVALID) {
      return false;
   }
   // The file is read at its own depth; the blit below converts it.
   PALETTE scratch_palette;
   RGB* image_palette = palette ? palette : scratch_palette;
   int conversion = get_color_conversion();
   set_color_conversion(COLORCONV_NONE);
   PassFileNamesUnconverted();
   BITMAP* loaded = LoadImageFile(path, image_palette, "BitmapHandler::LoadImageAtDepth");
   set_color_conversion(conversion);
   if (!loaded) {
      return false;
   }
   BITMAP* made = CreateBitmapOfType(cd, loaded->w, loaded->h, memtype);
   if (made) {
      BlitKeepingColors(loaded, made, image_palette, KeepsMask(drawtype));
   }
   destroy_bitmap(loaded);
   if (!made) {
      return false;
   }
   Replace(made, memtype, drawtype);
   ResetClearColor();
   return true;
}

bool BitmapHandler::LoadImage(const char* path, RGB* palette, int memtype, int drawtype) {
   return LoadImageAtDepth(path, palette, CurrentColorDepth(), memtype, drawtype);
}

bool BitmapHandler::Reload() {
   return LoadImageAtDepth(image_path.c_str(), palette, cd, memtype, drawtype);
}

bool BitmapHandler::SaveImage(const char* path, const RGB* palette) {
   if (!bmp || !path || BitmapLost()) {
      return false;
   }
   // Only a translucent picture means its alpha; any other 32-bit picture
   // holds whatever alpha its colours were packed with (0 from makecol).
   std::string reason;
   const bool saved = drawtype == TRANSLUCENT ? SaveImageFile(path, bmp, palette, reason)
                                              : SaveOpaqueImageFile(path, bmp, palette, reason);
   if (saved) {
      return true;
   }
   LogLine(std::string("BitmapHandler::SaveImage - cannot save '") + path + "' : " + reason);
   return false;
}

bool BitmapHandler::CopyBitmap(BITMAP* src, int memtype, int drawtype) {
   if (!src || src == bmp) {
      return src && src == bmp;
   }
   if (!Realloc(bitmap_color_depth(src), src->w, src->h, memtype, drawtype)) {
      return false;
   }
   blit(src, bmp, 0, 0, 0, 0, src->w, src->h);
   ResetClearColor();
   return true;
}

bool BitmapHandler::CopyBitmap(BITMAP* src, int drawtype) {
   if (!src) {
      return false;
   }
   return CopyBitmap(src, GetMemType(src), drawtype);
}

bool BitmapHandler::CopyBitmap(BITMAP* src, Color clear, int memtype, int drawtype) {
   // The handler's own bitmap stays as it is, clear colour and all.
   if (src && src == bmp) {
      return true;
   }
   if (!CopyBitmap(src, memtype, drawtype)) {
      return false;
   }
   clear_color = clear;
   PackClearColor(clear_color, cd);
   return true;
}

bool BitmapHandler::CopyFrom(const BitmapHandler& other, int cd, int memtype) {
   if (!other.bmp || other.BitmapLost()) {
      return false;
   }
   if (&other == this) {
      // Realloc would destroy the very bitmap about to be copied.
      return Convert(cd, memtype, drawtype);
   }
   if (!Realloc(cd, other.bmp->w, other.bmp->h, memtype, other.drawtype)) {
      return false;
   }
   clear_color = other.clear_color;
   PackClearColor(clear_color, this->cd);
   if (KeepsMask(other.drawtype)) {
      BlitKeepingMask(other.bmp, bmp, 0, 0, 0, 0, other.bmp->w, other.bmp->h);
   } else {
      blit(other.bmp, bmp, 0, 0, 0, 0, other.bmp->w, other.bmp->h);
   }
   return true;
}

bool BitmapHandler::CopyFrom(const BitmapHandler& other, int memtype) {
   return CopyFrom(other, other.cd, memtype);
}

bool BitmapHandler::CopyFrom(const BitmapHandler& other) {
   return CopyFrom(other, other.cd, other.memtype);
}

bool BitmapHandler::Adopt(BITMAP* new_bmp, int drawtype) {
   Register();
   if (!new_bmp) {
      return false;
   }
   Take(new_bmp, GetMemType(new_bmp), drawtype);
   return true;
}

bool BitmapHandler::StretchFrom(BITMAP* src, int cd, int w, int h, int memtype, int drawtype, int smooth) {
   DropLostBitmap();
   // Stretching the handler's own bitmap: keep it alive until it was read.
   BITMAP* own_source = src && src == bmp ? bmp : nullptr;
   if (own_source) {
      bmp = nullptr;
   }
   bool made = Realloc(cd, w, h, memtype, drawtype);
   if (!made) {
      if (own_source) {
         bmp = own_source;
      }
      return false;
   }
   if (src) {
      Stretch(src, bmp, this->w, this->h, smooth, KeepsMask(drawtype));
   }
   if (own_source) {
      destroy_bitmap(own_source);
   }
   return true;
}

BITMAP* BitmapHandler::MakeCleared(int depth, int new_w, int new_h, int new_memtype) const {
   if (new_memtype != MEMORY) {
      if (!screen) {
         return nullptr;
      }
      depth = bitmap_color_depth(screen);
   }
   BITMAP* made = CreateBitmapOfType(depth, new_w, new_h, new_memtype);
   if (made) {
      Color clear = clear_color;
      PackClearColor(clear, bitmap_color_depth(made));
      clear_to_color(made, clear.color);
   }
   return made;
}

bool BitmapHandler::Convert(int cd, int memtype, int drawtype) {
   if (ColorDepthIndex(cd) == DEPTH_INDEX_INVALID) {
      return false;
   }
   Register();
   // A video bitmap lost with the mode has no picture left to carry across.
   DropLostBitmap();
   if (!bmp) {
      this->cd = cd;
      this->memtype = memtype;
      this->drawtype = drawtype;
      return true;
   }
   if (this->cd == cd && this->memtype == memtype) {
      this->drawtype = drawtype;
      return true;
   }
   BITMAP* made = MakeCleared(cd, w, h, memtype);
   if (!made) {
      return false;
   }
   if (KeepsMask(drawtype)) {
      BlitKeepingMask(bmp, made, 0, 0, 0, 0, w, h);
   } else {
      blit(bmp, made, 0, 0, 0, 0, w, h);
   }
   // The image path and palette stay: Reload after a conversion must still
   // find the file.
   Replace(made, memtype, drawtype);
   return true;
}

bool BitmapHandler::Resize(int cd, int w, int h, int memtype, int drawtype, int smooth) {
   DropLostBitmap();
   if (!bmp) {
      return false;
   }
   BITMAP* made = MakeCleared(cd, w, h, memtype);
   if (!made) {
      return false;
   }
   Stretch(bmp, made, w, h, smooth, KeepsMask(drawtype));
   Replace(made, memtype, drawtype);
   return true;
}

void BitmapHandler::ResetClearColor() {
   switch (drawtype) {
      case SOLID:
         clear_color.SetRGBAAtDepth(0, 0, 0, 255, cd);
         break;
      case TRANSLUCENT:
         clear_color.SetRGBAAtDepth(0, 0, 0, 0, cd);
         break;
      case TRANSPARENT:
         // The mask colour itself: magenta packed from its channels carries
         // an opaque alpha at 32 bits and is an ordinary index at 8, and
         // neither is taken for the mask when the bitmap is made again.
         if (bmp || ColorDepthIndex(cd) != DEPTH_INDEX_INVALID) {
            clear_color.cd = cd;
            clear_color.depth_index = ColorDepthIndex(cd);
            clear_color.SetPacked(bmp ? bitmap_mask_color(bmp) : MaskColorForDepth(cd));
         } else {
            clear_color.SetRGB(255, 0, 255, cd);
         }
         break;
      default:
         break;
   }
}

void BitmapHandler::DrawTo(BITMAP* dest, int x, int y, int drawtype) const {
   if (!bmp || !dest || BitmapLost()) {
      return;
   }
   switch (drawtype) {
      case SOLID:
         blit(bmp, dest, 0, 0, x, y, w, h);
         break;
      case TRANSPARENT:
         MaskedBlitAnyDepth(bmp, dest, 0, 0, x, y, w, h);
         break;
      case TRANSLUCENT:
         if (blender_type == USE_ALPHA_LAYERING_BLENDER) {
            SetAlphaLayeringBlender();
         } else {
            set_alpha_blender();
         }
         DrawTransSpriteAnyDepth(dest, bmp, x, y);
         break;
      default:
         break;
   }
}

void BitmapHandler::SetRegistry(ResourceRegistry* new_registry) {
   if (registry) {
      registry->ForgetBitmap(this);
   }
   registry = new_registry;
   Register();
}

void BitmapHandler::SetBlenderType(int new_blender_type) {
   blender_type = new_blender_type;
}

void BitmapHandler::PrintTo(std::ostream& os, Indenter& indent) const {
   os << indent << "BitmapHandler (" << static_cast<const void*>(this) << ") : {" << std::endl;
   ++indent;
   os << indent << "bmp = " << static_cast<const void*>(bmp) << " , (cd,w,h = " << cd << "," << w << "," << h
      << ")" << std::endl;
   os << indent << "Clear color :" << std::endl;
   clear_color.PrintTo(os, indent);
   os << indent << "memtype = " << MemTypeName(memtype) << " , drawtype = " << DrawTypeName(drawtype) << std::endl;
   os << indent << "Image path = '" << image_path << "' , Store palette = " << static_cast<const void*>(palette)
      << std::endl;
   os << indent << "Registry = " << static_cast<const void*>(registry) << " , blender type = "
      << BlenderName(blender_type) << std::endl;
   --indent;
   os << indent << "}" << std::endl;
}

void BitmapHandler::PrintTo(std::ostream& os) const {
   Indenter indent(0, 3);
   PrintTo(os, indent);
}

std::ostream& operator<<(std::ostream& os, const BitmapHandler& handler) {
   handler.PrintTo(os);
   return os;
}
