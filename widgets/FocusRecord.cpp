#include "widgets/FocusRecord.h"

#include <algorithm>

#include "widgets/WidgetHandler.h"

namespace {

// Whether p is w or lies inside it. Only compares p: it may be gone.
bool IsOrInside(const void* p, WidgetBase* w) {
   if (p == w) {
      return true;
   }
   WidgetHandler* dialog = w->GetWidgetHandler();
   return dialog && dialog->HasWidget(static_cast<const WidgetBase*>(p));
}

}  // namespace

void FocusRecord::Given(const std::vector<WidgetBase*>& new_way, const WidgetHandler* root) {
   if (new_way.empty()) {
      return;
   }
   // A step the focus was inside already keeps whom it came from: a move
   // inside a dialog leaves the dialog's earlier holder as it was.
   std::vector<Step> steps;
   steps.reserve(new_way.size());
   for (WidgetBase* node : new_way) {
      auto kept = std::find_if(way.begin(), way.end(), [node](const Step& s) { return s.node == node; });
      steps.push_back({node, kept != way.end() ? kept->before : last_holder});
   }
   way.swap(steps);
   last_holder = new_way.back();
   last_inside[root] = last_holder;
   for (WidgetBase* node : new_way) {
      if (node != last_holder) {
         if (const WidgetHandler* dialog = node->GetWidgetHandler()) {
            last_inside[dialog] = last_holder;
         }
      }
   }
}

WidgetBase* FocusRecord::HolderBeforeWhatWent(WidgetHandler& root) const {
   for (const Step& s : way) {
      // Membership first: only a widget still in the tree may be followed.
      WidgetBase* node = const_cast<WidgetBase*>(s.node);
      bool gone = !node || !root.HasWidget(node) || !node->HasFlags(ENABLED | VISIBLE);
      if (!gone) {
         const WidgetHandler* dialog = node->GetWidgetHandler();
         gone = dialog && dialog->IsMinimized();
      }
      if (gone) {
         return s.before;
      }
   }
   return nullptr;
}

WidgetBase* FocusRecord::LastInside(const WidgetHandler* dialog) const {
   auto it = last_inside.find(dialog);
   return it != last_inside.end() ? it->second : nullptr;
}

void FocusRecord::Forget(WidgetBase* w, FocusRecord* leaving_dialog_record) {
   if (last_holder && IsOrInside(last_holder, w)) {
      last_holder = nullptr;
   }
   for (Step& s : way) {
      if (s.node && IsOrInside(s.node, w)) {
         s.node = nullptr;
      }
      if (s.before && IsOrInside(s.before, w)) {
         s.before = nullptr;
      }
   }
   for (auto it = last_inside.begin(); it != last_inside.end();) {
      if (IsOrInside(it->first, w)) {
         // What the dialog (or one inside it) had inside goes along with
         // it; the dialog's own record is its tree's now.
         if (leaving_dialog_record) {
            leaving_dialog_record->last_inside[it->first] = it->second;
         }
         it = last_inside.erase(it);
      } else if (IsOrInside(it->second, w)) {
         it = last_inside.erase(it);
      } else {
         ++it;
      }
   }
}

void FocusRecord::TakeOver(FocusRecord& joining) {
   for (const auto& entry : joining.last_inside) {
      last_inside[entry.first] = entry.second;
   }
   joining.last_inside.clear();
   joining.way.clear();
   joining.last_holder = nullptr;
}
