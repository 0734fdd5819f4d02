/*
 * A button that shows one of four images, picked by state: up, down, hover and disabled. images
 * holds each picture as loaded. In stretched mode, stretched holds a copy scaled to the area.
 * Every image setter, area change and stretch-quality change rebuilds those copies through
 * RealizeImage(s). Shown decides which of the two arrays the hover check, the picture choice and
 * drawing read. Presses hit the click area when one is set, otherwise the button's shape.
 */
#include "widgets/IconButton.h"

#include <utility>

#include "core/input/Input.h"

IconButton::IconButton(std::string name, int mode, int button_shape, int button_action, InputGroup condition,
                       Rectangle position, unsigned int widget_flags)
   : Button(std::move(name), button_shape, button_action, ::font, "", condition, position, widget_flags),
     draw_mode(mode),
     stretch_quality(0) {}

IconButton::IconButton(std::string name) : Button(std::move(name)), draw_mode(ICON_DRAW_CENTERED), stretch_quality(0) {}

// A rectangular toggle button whose condition is a default-constructed Input.
IconButton::IconButton(std::string name, int mode, Rectangle position, unsigned int widget_flags)
   : Button(std::move(name), RECTANGLE_BTN, TOGGLE_BTN, ::font, "", InputGroup(Input()), position, widget_flags),
     draw_mode(mode),
     stretch_quality(0) {}

// The members release the click area, then the stretched copies and the
// images, each from the last to the first.
IconButton::~IconButton() = default;

bool IconButton::RealizeImage(int index) {
   // The result is false only for a bad index. It is true with no copy made when the slot has no
   // bitmap or the mode is not stretched. Otherwise it is the result of stretching to the area's
   // size.
   if (!ValidIndex(index)) {
      return false;
   }
   const BitmapHandler& image = images[index];
   if (!image.bmp || draw_mode != ICON_DRAW_STRETCHED) {
      return true;
   }
   return stretched[index].StretchFrom(image.bmp, image.cd, area.w, area.h, image.memtype, image.drawtype,
                                       stretch_quality);
}

bool IconButton::RealizeImages() {
   bool ok = true;
   for (int i = 0; i < NUM_IMAGES; ++i) {
      // The call comes before && ok, so every slot is rebuilt even after an earlier one failed.
      ok = RealizeImage(i) && ok;
   }
   return ok;
}

void IconButton::FreeImage(int index) {
   images[index].Free();
   stretched[index].Free();
}

bool IconButton::SetImages(const char* up_path, const char* down_path, const char* hover_path,
                           const char* disabled_path, int memtype, int drawtype) {
   // The position in this array is the image index each path loads into.
   const char* paths[NUM_IMAGES] = {up_path, down_path, hover_path, disabled_path};
   bool ok = true;
   for (int i = 0; i < NUM_IMAGES; ++i) {
      if (paths[i]) {
         // Each load is tried even after a failure. A null path empties that slot. The function's
         // result reports only the loads; the stretching result is ignored.
         ok = images[i].LoadImage(paths[i], nullptr, memtype, drawtype) && ok;
      } else {
         FreeImage(i);
      }
   }
   RealizeImages();
   SetBgRedrawFlag();
   return ok;
}

bool IconButton::SetImages(BITMAP* up_bmp, BITMAP* down_bmp, BITMAP* hover_bmp, BITMAP* disabled_bmp, int memtype,
                           int drawtype) {
   BITMAP* sources[NUM_IMAGES] = {up_bmp, down_bmp, hover_bmp, disabled_bmp};
   bool ok = true;
   for (int i = 0; i < NUM_IMAGES; ++i) {
      if (sources[i]) {
         ok = images[i].CopyBitmap(sources[i], memtype, drawtype) && ok;
      } else {
         FreeImage(i);
      }
   }
   RealizeImages();
   SetBgRedrawFlag();
   return ok;
}

bool IconButton::SetImage(int index, const char* path, int memtype, int drawtype) {
   if (!ValidIndex(index)) {
      return false;
   }
   bool ok = true;
   if (path) {
      ok = images[index].LoadImage(path, nullptr, memtype, drawtype);
   } else {
      FreeImage(index);
   }
   // This rebuilds the stretched copy from the new picture. After a free, the copy was already
   // emptied by FreeImage.
   RealizeImage(index);
   SetBgRedrawFlag();
   return ok;
}

bool IconButton::SetImage(int index, BITMAP* bmp, int memtype, int drawtype) {
   if (!ValidIndex(index)) {
      return false;
   }
   bool ok = true;
   if (bmp) {
      ok = images[index].CopyBitmap(bmp, memtype, drawtype);
   } else {
      FreeImage(index);
   }
   RealizeImage(index);
   SetBgRedrawFlag();
   return ok;
}

bool IconButton::SetImage(int index, const BitmapHandler& other) {
   if (!ValidIndex(index)) {
      return false;
   }
   // An empty source is copied like any other; there is no freeing branch here.
   const bool ok = images[index].CopyFrom(other);
   RealizeImage(index);
   SetBgRedrawFlag();
   return ok;
}

// Unlike the setters, this asks for no redraw.
void IconButton::FreeImages() {
   for (int i = 0; i < NUM_IMAGES; ++i) {
      FreeImage(i);
   }
}

void IconButton::SetStretchQuality(int quality) {
   // If the quality is unchanged, the images are not stretched again.
   if (quality == stretch_quality) {
      return;
   }
   stretch_quality = quality;
   RealizeImages();
}

void IconButton::SetBlenderType(int blender_type) {
   // Both the loaded and the stretched pictures take the blender, so either draw mode uses it.
   for (int i = 0; i < NUM_IMAGES; ++i) {
      images[i].SetBlenderType(blender_type);
      stretched[i].SetBlenderType(blender_type);
   }
   SetBgRedrawFlag();
}

// Through Button, so a round button's radii follow the new size and clicks
// land on the circle that is drawn.
void IconButton::SetDrawDimensions(int w, int h) {
   Button::SetDrawDimensions(w, h);
   RealizeImages();
}

void IconButton::SetArea(int x, int y, int w, int h) {
   Button::SetArea(x, y, w, h);
   RealizeImages();
}

void IconButton::SetArea(const Rectangle& r) {
   Button::SetArea(r);
   RealizeImages();
}

const BitmapHandler& IconButton::Shown(int index) const {
   // The index is not checked here; callers pass the image constants.
   return draw_mode == ICON_DRAW_STRETCHED ? stretched[index] : images[index];
}

void IconButton::SetHoverState(bool state) {
   // Without a hover picture, the button looks the same hovered or not, so no redraw is asked for.
   if (Shown(ICON_HOVER_IMAGE).bmp) {
      SetRedrawFlag();
   }
   WidgetBase::SetHoverState(state);
}

void IconButton::SetRedrawFlag() {
   // Every redraw of this button also repaints what lies behind it.
   WidgetBase::SetBgRedrawFlag();
}

bool IconButton::AcceptsFocus() { return true; }

const BitmapHandler* IconButton::ChosenPicture() const {
   // A disabled button with no disabled picture shows its up or down picture. Hover replaces only
   // the up picture, so a pressed button shows down even while hovered.
   const int by_state = up ? ICON_UP_IMAGE : ICON_DOWN_IMAGE;
   if (!(flags & ENABLED)) {
      return Shown(ICON_DISABLED_IMAGE).bmp ? &Shown(ICON_DISABLED_IMAGE) : &Shown(by_state);
   }
   if ((flags & HOVER) && up && Shown(ICON_HOVER_IMAGE).bmp) {
      return &Shown(ICON_HOVER_IMAGE);
   }
   return &Shown(by_state);
}

void IconButton::DisplayOn(BITMAP* bmp, int x, int y) {
   if (flags & VISIBLE) {
      Rectangle r = area;
      r.MoveBy(x, y);
      ClipScope clip(bmp, r);
      const BitmapHandler* picture = ChosenPicture();
      if (draw_mode == ICON_DRAW_CENTERED) {
         // An image larger than the area is centred and cut at its edges.
         picture->DrawTo(bmp, r.x + (r.w - picture->w) / 2, r.y + (r.h - picture->h) / 2, picture->drawtype);
      } else if (draw_mode == ICON_DRAW_STRETCHED) {
         // The stretched copy already has the area's size. Modes other than these two draw
         // nothing.
         picture->DrawTo(bmp, r.x, r.y, picture->drawtype);
      }
   }
   ClearRedrawFlag();
}

bool IconButton::PressHits(int msx, int msy) const {
   if (!area.Contains(msx, msy)) {
      return false;
   }
   if (!click_area.areas.empty()) {
      // Click-area coordinates are relative to the area's corner. For example, a press at (110,
      // 50) on an area at (100, 40) is tested at (10, 10).
      return click_area.Contains(msx - area.x, msy - area.y);
   }
   switch (shape) {
   case RECTANGLE_BTN:
   case ROUNDED_BTN:
   case CIRCLE_BTN:
   case ELLIPSE_BTN:
      return PressLandsOnShape(msx, msy);
   // Any other shape is never hit.
   default:
      return false;
   }
}

WidgetMsg IconButton::CheckInputs(int msx, int msy) {
   // Only the hit test belongs to this class; whether it counts as activation is left to
   // CheckActivation.
   return CheckActivation(PressHits(msx, msy));
}
