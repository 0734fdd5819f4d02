#ifndef WIDGETS_REDRAWSPREAD_H
#define WIDGETS_REDRAWSPREAD_H

#include <vector>

#include "core/Rectangle.h"
#include "core/RectangleGrid.h"
#include "widgets/WidgetBase.h"

// How a redraw spreads through a container's members in one drawing pass,
// given in draw order. A member redrawn must redraw every member above it
// that it overlaps, and one that wants its background back every member
// beneath it there, and so on from each of those: judged by what each
// member paints (DrawnArea), not by its own area, since an open list or
// menu lies outside it, and whatever redraws beneath must not stay on top
// of it. The members that have not asked for a redraw are found by place
// through a grid and leave it as they are flagged, so a pass costs what the
// redraw reaches, not the square of the members' number. What each member
// paints is read once, as the spread starts.
class RedrawSpread {
public:
   explicit RedrawSpread(const std::vector<WidgetBase*>& drawlist);

   // Every member drawn over r is flagged for a redraw; the redraw spreads
   // from it later.
   void FlagMembersOver(const Rectangle& r);
   // The redraw of the member at k in draw order spreads.
   void SpreadFrom(size_t k);
   // The redraws of every member flagged, before or since, spread.
   void SpreadFromEveryMember();

private:
   const std::vector<WidgetBase*> members;
   const std::vector<Rectangle> places;
   RectangleGrid grid;
   // The redraw flags each member has spread with already.
   std::vector<unsigned int> spread_flags;
   std::vector<size_t> waiting;
   std::vector<int> found;

   static std::vector<Rectangle> PlacesOf(const std::vector<WidgetBase*>& list);
   void Flag(int i);
   void Spread();
};

#endif
