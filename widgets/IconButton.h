#ifndef WIDGETS_ICONBUTTON_H
#define WIDGETS_ICONBUTTON_H

#include <array>
#include <string>

#include "core/AreaGroup.h"
#include "core/resources/BitmapHandler.h"
#include "widgets/Button.h"

// How an icon button places its pictures in its area.
enum IconDrawMode { ICON_DRAW_CENTERED = 0, ICON_DRAW_STRETCHED = 1 };

// The picture of each visual state.
enum IconImage { ICON_UP_IMAGE = 0, ICON_DOWN_IMAGE = 1, ICON_HOVER_IMAGE = 2, ICON_DISABLED_IMAGE = 3 };

// A Button drawn from pictures, one per visual state, centred at their own
// size or stretched to the area. A click area, when it holds any shape,
// replaces the button shape in the mouse hit test.
class IconButton : public Button {
public:
   static const int NUM_IMAGES = 4;

   int draw_mode;
   std::array<BitmapHandler, NUM_IMAGES> images;
   // Copies of the images at the area's size, made only in the stretched
   // mode, so drawing never stretches.
   std::array<BitmapHandler, NUM_IMAGES> stretched;
   // In the button's own coordinates (origin at the area's corner).
   AreaGroup click_area;
   int stretch_quality;

   IconButton(std::string name, int draw_mode, int shape, int action, InputGroup input, Rectangle area,
              unsigned int flags);
   explicit IconButton(std::string name);
   // A toggle button that only the mouse and the keyboard focus activate.
   IconButton(std::string name, int draw_mode, Rectangle area, unsigned int flags);
   ~IconButton() override;

   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetHoverState(bool state) override;
   // Pictures may have see-through pixels: every redraw repaints what lies
   // under the button as well.
   void SetRedrawFlag() override;
   bool AcceptsFocus() override;

   // A null path (or bitmap) removes that picture. A failed load keeps the
   // picture that was there; the result is false when any load failed.
   bool SetImages(const char* up, const char* down, const char* hover, const char* disabled, int memtype,
                  int drawtype);
   // Copies the bitmaps; the caller keeps its own.
   bool SetImages(BITMAP* up, BITMAP* down, BITMAP* hover, BITMAP* disabled, int memtype, int drawtype);
   bool SetImage(int index, const char* path, int memtype, int drawtype);
   bool SetImage(int index, BITMAP* bmp, int memtype, int drawtype);
   bool SetImage(int index, const BitmapHandler& other);
   void FreeImages();
   void SetStretchQuality(int quality);
   void SetBlenderType(int blender_type);

   bool RealizeImage(int index);
   bool RealizeImages();

private:
   // Whether the picture of a state is there in the set that is drawn.
   const BitmapHandler& Shown(int index) const;
   const BitmapHandler* ChosenPicture() const;
   bool PressHits(int msx, int msy) const;
   // Frees one picture and its stretched copy.
   void FreeImage(int index);
   static bool ValidIndex(int index) { return index >= 0 && index < NUM_IMAGES; }
};

#endif
