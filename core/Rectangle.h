#ifndef CORE_RECTANGLE_H
#define CORE_RECTANGLE_H

#include <list>
#include <ostream>
#include <vector>

#include "core/AreaBase.h"

// An axis-aligned area. brx and bry are the inclusive right and bottom edges
// (x + w - 1, y + h - 1); every setter keeps them in step with the other four.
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

private:
   void UpdateEdges();
};

std::ostream& operator<<(std::ostream& os, const Rectangle& r);

// Deletes every non-null element and empties the list: the companion of
// AreaBase::BoundingRectangles.
void FreeRectangles(std::vector<Rectangle*>& list);

#endif
