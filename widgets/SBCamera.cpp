#include "widgets/SBCamera.h"

#include <utility>

#include "core/BitmapUtility.h"

namespace {

// Whether r lies wholly on bmp, compared without sums that could overflow.
bool LiesOn(const Rectangle& r, const BITMAP* bmp) {
   return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.w <= bmp->w - r.x && r.h <= bmp->h - r.y;
}

}  // namespace

SBCamera::SBCamera(std::string name, BITMAP* bmp, int type, Rectangle view_area, Rectangle position,
                   unsigned int widget_flags)
   : Camera(std::move(name), type, bmp, view_area, position, widget_flags), sb_draw_type(type) {
   Camera::SetDestination(view_area.x, view_area.y);
   SetViewPos(dest_x, dest_y);
}

SBCamera::SBCamera(std::string name, int type) : Camera(std::move(name)), sb_draw_type(type) {}

SBCamera::~SBCamera() {
   FreeSubBitmap();
}

void SBCamera::FreeSubBitmap() {
   if (subview) {
      destroy_bitmap(subview);
      subview = nullptr;
   }
}

void SBCamera::SetViewPos(int x, int y) {
   Camera::SetViewPos(x, y);
   FreeSubBitmap();
   // Allegro's create_sub_bitmap checks its rectangle only in a debug build:
   // a corner off the bitmap gives line pointers outside it, and a corner
   // past its far edge a negative size. The view is kept on the bitmap, so
   // this holds unless the view itself was made larger than the bitmap.
   if (view_bitmap && LiesOn(view, view_bitmap)) {
      subview = create_sub_bitmap(view_bitmap, view.x, view.y, view.w, view.h);
   }
   if (sb_draw_type == 0) {
      SetRedrawFlag();
   } else {
      SetBgRedrawFlag();
   }
}

void SBCamera::SetDrawType(int type) {
   sb_draw_type = type;
}

void SBCamera::DisplayOn(BITMAP* bmp, int x, int y) {
   if (subview && bmp && (flags & VISIBLE)) {
      DrawCentred(bmp, x, y, [&](int tx, int ty) {
         switch (sb_draw_type) {
         case 0:
            blit(subview, bmp, 0, 0, tx, ty, subview->w, subview->h);
            break;
         case 1:
            // draw_sprite reads a picture of another depth than the target
            // (kept across a mode change) as garbage.
            MaskedBlitAnyDepth(subview, bmp, 0, 0, tx, ty, subview->w, subview->h);
            break;
         case 2:
            // A picture without alpha (any but 32 bits) is drawn opaque but
            // for its mask, and a 32-bit one onto fewer bits blended exactly:
            // only 32 bits onto 32 bits goes through the blender, which is
            // set for that draw alone, so that a blender the program set
            // stays for its own draws at the other depths.
            if (bitmap_color_depth(subview) == 32 && bitmap_color_depth(bmp) == 32) {
               set_alpha_blender();
            }
            DrawTransSpriteAnyDepth(bmp, subview, tx, ty);
            break;
         default:
            break;
         }
      });
   }
   ClearRedrawFlag();
}
