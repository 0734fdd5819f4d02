#ifndef CORE_RECTANGLE_H
#define CORE_RECTANGLE_H

#include <list>
#include <ostream>
#include <vector>

#include "core/AreaBase.h"

// An axis-aligned area. brx and bry are the inclusive right and bottom edges
// (x + w - 1, y + h - 1); every setter keeps them in step with the other four.
// Edges, moves and sizes that would pass the int range stop at INT_MAX or
// INT_MIN (core/Saturate.h): a rectangle that reaches past INT_MAX ends
// there, and one moved past it stops at it.
class Rectangle : public AreaBase {
public:
   int x;
   int y;
   int w;
   int h;
   int brx;
   int bry;

   Rectangle();
   Rectangle(int x, int y, int w, int h);

   bool Contains(int px, int py) const override;
   void MoveBy(int dx, int dy) override;
   void Draw(BITMAP* bmp, int color) const override;
   void Fill(BITMAP* bmp, int color) const override;
   std::vector<Rectangle*> BoundingRectangles() const override;
   AreaBase* Clone() const override;

   void SetPos(int new_x, int new_y);
   void SetCenterPos(int cx, int cy);
   void SetDimensions(int new_w, int new_h);
   void SetArea(int new_x, int new_y, int new_w, int new_h);
   // Two opposite corners in any order.
   void SetCorners(int x1, int y1, int x2, int y2);
   // Corner 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left; the
   // opposite corner stays, and dragging past it flips the rectangle.
   void MoveCorner(int corner, int px, int py);

   // Clip save and restore: GetClipRect then SetClipRect gives back exactly
   // the clip that was saved.
   void GetClipRect(BITMAP* bmp);
   void SetClipRect(BITMAP* bmp) const;

   // Dirty-rectangle arithmetic (core/DirtyRectangles.cpp).
   int Adjacency(const Rectangle& other) const;
   int Containment(const Rectangle& other) const;
   std::list<Rectangle> Merge(const Rectangle& other) const;

   // Frames, outlines, button faces and arrows (core/Drawing.cpp). Colours
   // are packed pixel values for bmp.
   void DrawInnerFrame(BITMAP* bmp, int thickness, int color) const;
   void RoundedFill(BITMAP* bmp, int radius, int color) const;
   void RoundedOutline(BITMAP* bmp, int radius, int color) const;
   // Every second border pixel; alternating phase makes the dots march.
   void DottedOutline(BITMAP* bmp, int color, bool phase) const;
   void DrawRectButtonUp(BITMAP* bmp, int face, int shadow) const;
   void DrawRectButtonDown(BITMAP* bmp, int face, int shadow) const;
   void DrawCircleButtonUp(BITMAP* bmp, int radius, int face, int shadow) const;
   void DrawCircleButtonDown(BITMAP* bmp, int radius, int face, int shadow) const;
   void DrawRoundedButtonUp(BITMAP* bmp, int corner_radius, int face, int shadow) const;
   void DrawRoundedButtonDown(BITMAP* bmp, int corner_radius, int face, int shadow) const;
   void DrawEllipseButtonUp(BITMAP* bmp, int face, int shadow) const;
   void DrawEllipseButtonDown(BITMAP* bmp, int face, int shadow) const;
   void DrawUpArrow(BITMAP* bmp, int bg, int outline, int fill) const;
   void DrawRightArrow(BITMAP* bmp, int bg, int outline, int fill) const;
   void DrawDownArrow(BITMAP* bmp, int bg, int outline, int fill) const;
   void DrawLeftArrow(BITMAP* bmp, int bg, int outline, int fill) const;

   // Gradients (core/Gradients.cpp). The plain forms decode and pack at the
   // target bitmap's depth; the RGBA forms read 32-bit pixels and carry alpha;
   // the masked forms recolour only pixels that are not the mask colour.
   void GradientLeftRight(BITMAP* bmp, int left, int right) const;
   void GradientRightLeft(BITMAP* bmp, int right, int left) const;
   void GradientTopBottom(BITMAP* bmp, int top, int bottom) const;
   void GradientBottomTop(BITMAP* bmp, int bottom, int top) const;
   void GradientOutIn(BITMAP* bmp, int outer, int inner) const;
   void GradientInOut(BITMAP* bmp, int inner, int outer) const;
   // A negative thickness draws the frame outside the rectangle.
   void GradientFrame(BITMAP* bmp, int thickness, int outer, int inner) const;
   void GradientLeftRightRGBA(BITMAP* bmp, int left, int right) const;
   void GradientTopBottomRGBA(BITMAP* bmp, int top, int bottom) const;
   void GradientOutInRGBA(BITMAP* bmp, int outer, int inner) const;
   void MaskedGradientLeftRight(BITMAP* bmp, int c1, int c2) const;
   void MaskedGradientTopBottom(BITMAP* bmp, int c1, int c2) const;
   void MaskedGradientOutIn(BITMAP* bmp, int c1, int c2) const;

private:
   void UpdateEdges();
};

std::ostream& operator<<(std::ostream& os, const Rectangle& r);

// Narrows a bitmap's clip to its part inside a rectangle for the object's
// lifetime and gives it back its own clip on every way out, an exception
// included.
class ClipScope {
public:
   ClipScope(BITMAP* bmp, const Rectangle& clip);
   ~ClipScope();
   ClipScope(const ClipScope&) = delete;
   ClipScope& operator=(const ClipScope&) = delete;

private:
   BITMAP* target;
   Rectangle saved;
};

// Deletes every non-null element and empties the list: the companion of
// AreaBase::BoundingRectangles.
void FreeRectangles(std::vector<Rectangle*>& list);

#endif
