#ifndef CORE_CIRCLE_H
#define CORE_CIRCLE_H

#include "core/AreaBase.h"

// Centres and radii may lie anywhere in the int range: moves stop at its
// limits, and the bounding rectangle holds every pixel of the circle that
// lies within them.
class Circle : public AreaBase {
public:
   int x;
   int y;
   int radius;

   Circle();
   // Stores the radius as given: a negative radius contains nothing.
   Circle(int x, int y, int radius);

   bool Contains(int px, int py) const override;
   void MoveBy(int dx, int dy) override;
   // The outline and the disc Allegro's circle and circlefill draw, for any
   // centre and radius: the work follows the bitmap's clip rather than the
   // radius, nothing is written outside the bitmap, and a negative radius
   // draws nothing.
   void Draw(BITMAP* bmp, int color) const override;
   void Fill(BITMAP* bmp, int color) const override;
   std::vector<Rectangle*> BoundingRectangles() const override;
   AreaBase* Clone() const override;

   void SetCenter(int new_x, int new_y);
   // Negative radii become 0.
   void SetRadius(int r);
};

#endif
