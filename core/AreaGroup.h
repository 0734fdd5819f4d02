#ifndef CORE_AREAGROUP_H
#define CORE_AREAGROUP_H

#include <map>

#include "core/AreaBase.h"

// The union of other areas. The group deletes exactly the members added with
// delete_when_removed true; the others must outlive their membership.
class AreaGroup : public AreaBase {
public:
   std::vector<AreaBase*> areas;
   std::map<AreaBase*, bool> delete_when_removed;

   AreaGroup();
   // Copies are deep (as CopyFrom): two groups never own one member.
   AreaGroup(const AreaGroup& other);
   AreaGroup& operator=(const AreaGroup& other);
   ~AreaGroup() override;

   bool Contains(int x, int y) const override;
   void MoveBy(int dx, int dy) override;
   void Draw(BITMAP* bmp, int color) const override;
   void Fill(BITMAP* bmp, int color) const override;
   std::vector<Rectangle*> BoundingRectangles() const override;
   AreaBase* Clone() const override;

   // Adding a member again changes only its flag.
   void AddArea(AreaBase* area, bool delete_when_removed);
   void RemoveArea(AreaBase* area);
   void ClearAreas();
   // Takes over other's members and flags; other is left empty.
   void TakeFrom(AreaGroup& other);
   // Owned clones of other's members.
   void CopyFrom(const AreaGroup& other);
};

#endif
