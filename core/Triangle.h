#ifndef CORE_TRIANGLE_H
#define CORE_TRIANGLE_H

#include "core/AreaBase.h"

class Triangle : public AreaBase {
public:
   int x1, y1, x2, y2, x3, y3;
   // Directions (atan2 of dy, dx) of the edges 1->2, 2->3 and 3->1.
   double angles[3];
   // The turn from the first edge to the second is positive: every inside
   // point lies on that side of all three edges.
   bool positive_turn;
   // No two corners are equal.
   bool distinct;
   // Distinct and not on one line; only a valid triangle contains and fills.
   bool valid;

   Triangle(int x1, int y1, int x2, int y2, int x3, int y3);

   bool Contains(int px, int py) const override;
   void MoveBy(int dx, int dy) override;
   void Draw(BITMAP* bmp, int color) const override;
   void Fill(BITMAP* bmp, int color) const override;
   std::vector<Rectangle*> BoundingRectangles() const override;
   AreaBase* Clone() const override;

   void SetCorners(int nx1, int ny1, int nx2, int ny2, int nx3, int ny3);
   void CheckCorners();
   void ComputeAngles();
};

#endif
