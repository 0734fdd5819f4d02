/*
 * Implements the behaviour every widget inherits: construction with defaults, routing of messages
 * up the parent chain or to a message target, switching between its own colour set and a shared
 * one, and moving or resizing within its minimum size. Each state flag has its own setter, and
 * redraw requests climb through the parents until one is already flagged or a WidgetHandler
 * records the dirty area. Hiding or disabling a widget drops any held press and hands the root's
 * focus back to its earlier holder.
 */
#include "widgets/WidgetBase.h"

#include <algorithm>
#include <utility>

#include "widgets/WidgetHandler.h"

// The widget starts on its own colour set, and its display priority starts at 128, inside the 0 to
// 255 range SetDisplayPriority keeps.
WidgetBase::WidgetBase(std::string widget_name, BITMAP* target, Rectangle position,
                       unsigned int widget_flags)
   : name(std::move(widget_name)),
     parent(nullptr),
     message_target(nullptr),
     wc(DefaultColorset()),
     wcols(&wc),
     dest(target),
     area(position),
     minw(0),
     minh(0),
     flags(widget_flags),
     display_priority(128) {}

WidgetBase::WidgetBase(std::string widget_name, Rectangle position, unsigned int widget_flags)
   : WidgetBase(std::move(widget_name), nullptr, position, widget_flags) {}

// The 1 by 1 area matches the smallest size AbsMinWidth and AbsMinHeight allow.
WidgetBase::WidgetBase(std::string widget_name)
   : WidgetBase(std::move(widget_name), nullptr, Rectangle(0, 0, 1, 1), DEFAULT_WIDGET_FLAGS) {}

// Whichever way a widget dies (removed with its dialog, deleted with the
// composite or dialog around it, or by the program), nothing it sent may
// stay queued: the program would read a freed sender.
WidgetBase::~WidgetBase() { WidgetHandler::ForgetMessagesFrom(this); }

bool WidgetBase::Init() { return true; }
bool WidgetBase::Ready() { return true; }
bool WidgetBase::Shutdown() { return true; }

int WidgetBase::unheard_depth = 0;

// A message target takes precedence over the parent. While unheard_depth is above zero, a message
// meant for the target is dropped rather than passed to the parent. With neither a target nor a
// parent, the message goes nowhere.
void WidgetBase::QueueUserMessage(const WidgetMsg& msg) {
   if (message_target) {
      if (unheard_depth == 0) {
         message_target->QueueUserMessage(msg);
      }
   } else if (parent) {
      parent->QueueUserMessage(msg);
   }
}

// Copies the colours and points wcols back at the copy, so any shared set the widget used before
// is no longer read.
void WidgetBase::SetColors(const WidgetColorset& colors) {
   wc = colors;
   wcols = &wc;
   SetBgRedrawFlag();
}

// A null set is ignored. The widget only keeps the pointer, so the set has to stay alive for as
// long as the widget uses it.
void WidgetBase::UseColorset(WidgetColorset* colorset) {
   if (!colorset) {
      return;
   }
   wcols = colorset;
   SetBgRedrawFlag();
}

void WidgetBase::UseWidgetColorset() {
   wcols = &wc;
   SetBgRedrawFlag();
}

void WidgetBase::SetDrawingTarget(BITMAP* target) {
   dest = target;
}

// Only a direct WidgetHandler parent is told. A widget inside a non-handler composite marks
// nothing here.
void WidgetBase::MarkOldAreaDirty() {
   if (!(flags & VISIBLE) || !parent) {
      return;
   }
   WidgetHandler* handler = dynamic_cast<WidgetHandler*>(parent);
   if (handler) {
      // All the widget painted, an open list or menu beside it included:
      // nothing of it may stay behind at the old place.
      handler->MakeAreaDirty(DrawnArea());
   }
}

// A widget that is not moveable silently keeps its position. The old area is marked dirty first
// because DrawnArea reads the position as it was.
void WidgetBase::SetDrawPos(int x, int y) {
   if (!(flags & MOVEABLE)) {
      return;
   }
   MarkOldAreaDirty();
   area.SetPos(x, y);
   if (flags & VISIBLE) {
      SetBgRedrawFlag();
   }
}

void WidgetBase::SetDrawDimensions(int w, int h) {
   if (!(flags & RESIZEABLE)) {
      return;
   }
   MarkOldAreaDirty();
   // Clamps to the minimum size: with minw 10, a request for width 4 gives width 10.
   area.SetDimensions(std::max(w, minw), std::max(h, minh));
   if (flags & VISIBLE) {
      SetBgRedrawFlag();
   }
}

// Calling the base SetDrawPos or SetDrawDimensions directly keeps a subclass override (one that
// lays out children, say) from running inside this call. A widget that is moveable but not
// resizeable takes only (x, y); w and h are ignored.
void WidgetBase::SetArea(int x, int y, int w, int h) {
   w = std::max(w, minw);
   h = std::max(h, minh);
   const bool moveable = (flags & MOVEABLE) != 0;
   const bool resizeable = (flags & RESIZEABLE) != 0;
   if (moveable && resizeable) {
      MarkOldAreaDirty();
      area.SetArea(x, y, w, h);
      if (flags & VISIBLE) {
         SetBgRedrawFlag();
      }
   } else if (moveable) {
      WidgetBase::SetDrawPos(x, y);
   } else if (resizeable) {
      WidgetBase::SetDrawDimensions(w, h);
   }
}

void WidgetBase::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r.x, r.y, r.w, r.h);
}

void WidgetBase::SetFlagStates(unsigned int changed_flags, bool state) {
   // Each setter sees the flag word as it was before its own bit changes, so
   // every flag's side effects happen as if its setter had been called alone.
   typedef void (WidgetBase::*Setter)(bool);
   // Indexed by bit position, so the order must follow the flag values: ENABLED is bit 0 (0x1),
   // and so on up to ALLOW_OVERLAP at bit 9 (0x200).
   static const Setter setters[10] = {
      &WidgetBase::SetEnabledState,      &WidgetBase::SetVisibilityState,
      &WidgetBase::SetHoverState,        &WidgetBase::SetFocusState,
      &WidgetBase::SetMoveableState,     &WidgetBase::SetResizeableState,
      &WidgetBase::SetNeedsRedrawState,  &WidgetBase::SetNeedsBgRedrawState,
      &WidgetBase::SetAllowCloseState,   &WidgetBase::SetAllowOverlapState};
   // Example: flags 0x33 with changed 0x6 and state true give new_flags 0x37 and differ 0x4. Only
   // SetHoverState(true) runs, because VISIBLE was already set.
   const unsigned int new_flags = state ? (flags | changed_flags) : (flags & ~changed_flags);
   const unsigned int differ = new_flags ^ flags;
   // Bits above the ten known flags are never applied.
   for (int bit = 0; bit < 10; ++bit) {
      const unsigned int mask = 1u << bit;
      if (differ & mask) {
         (this->*setters[bit])((new_flags & mask) != 0);
      }
   }
}

void WidgetBase::SetEnabledState(bool state) {
   const bool old = (flags & ENABLED) != 0;
   if (old == state) {
      return;
   }
   flags = state ? (flags | ENABLED) : (flags & ~ENABLED);
   // Disabling ends any held press and releases the focus before the repaint is requested.
   if (!state) {
      DropHeldInput();
      LetGoOfFocus();
   }
   SetBgRedrawFlag();
}

void WidgetBase::SetVisibilityState(bool state) {
   const bool old = (flags & VISIBLE) != 0;
   if (old == state) {
      return;
   }
   // Read while the widget is still shown: an open list or menu counts.
   const Rectangle drawn = DrawnArea();
   flags = state ? (flags | VISIBLE) : (flags & ~VISIBLE);
   if (state) {
      // A widget hidden with a redraw pending was never drawn, so its flag is
      // still set and the request below would not climb: tell the parent.
      if ((flags & NEEDS_REDRAW) && parent) {
         parent->SetRedrawFlag();
      }
      SetRedrawFlag();
   } else {
      // Unlike MarkOldAreaDirty, this marks the area in the nearest handler up the chain, so a
      // widget inside a composite also clears its spot.
      DropHeldInput();
      WidgetHandler* handler = NearestWidgetHandler();
      if (handler) {
         handler->MakeAreaDirty(drawn);
      }
      LetGoOfFocus();
   }
}

// A widget nobody sees or that is disabled must take no key: the root,
// which decides where the focus goes, drops it and hands it back to the
// widget that had it before. A dialog looks after the focus inside it
// itself.
void WidgetBase::LetGoOfFocus() {
   if (IsWidgetHandler()) {
      return;
   }
   WidgetHandler* root = RootWidgetHandler();
   // Only acts when this widget holds the root's focus. The focus is cleared without notifying the
   // parents, then given back to whoever held it before.
   if (root && root->GetFocusWidget() == this) {
      root->GiveWidgetFocus(nullptr, false);
      root->GiveFocusToEarlierHolder();
   }
}

void WidgetBase::SetHoverState(bool state) {
   flags = state ? (flags | HOVER) : (flags & ~HOVER);
}

void WidgetBase::SetFocusState(bool state) {
   const bool old = (flags & HASFOCUS) != 0;
   if (old == state) {
      return;
   }
   flags = state ? (flags | HASFOCUS) : (flags & ~HASFOCUS);
   // Gaining the focus asks for a redraw; losing it also asks for a background redraw.
   SetRedrawFlag();
   if (!state) {
      SetBgRedrawFlag();
   }
}

void WidgetBase::SetMoveableState(bool state) {
   flags = state ? (flags | MOVEABLE) : (flags & ~MOVEABLE);
}

void WidgetBase::SetResizeableState(bool state) {
   flags = state ? (flags | RESIZEABLE) : (flags & ~RESIZEABLE);
}

void WidgetBase::SetNeedsRedrawState(bool state) {
   const bool old = (flags & NEEDS_REDRAW) != 0;
   if (old == state) {
      return;
   }
   flags = state ? (flags | NEEDS_REDRAW) : (flags & ~NEEDS_REDRAW);
   // Only setting the flag climbs to the parent. Because the parent's call returns early when its
   // flag is already set, the climb stops at the first flagged ancestor.
   if (state && parent) {
      parent->SetRedrawFlag();
   }
}

void WidgetBase::SetNeedsBgRedrawState(bool state) {
   const bool old = (flags & NEEDS_BG_REDRAW) != 0;
   if (old == state) {
      return;
   }
   flags = state ? (flags | NEEDS_BG_REDRAW) : (flags & ~NEEDS_BG_REDRAW);
   if (!state) {
      return;
   }
   // The base call is made directly, so a subclass override of SetNeedsRedrawState is not used
   // here.
   WidgetBase::SetNeedsRedrawState(true);
   if (!parent) {
      return;
   }
   // A handler parent records the widget's area (not DrawnArea) as dirty. Any other parent takes a
   // background redraw itself, which climbs again until it reaches a handler.
   WidgetHandler* handler = dynamic_cast<WidgetHandler*>(parent);
   if (handler) {
      handler->MakeAreaDirty(area);
   } else {
      parent->SetNeedsBgRedrawState(true);
   }
}

void WidgetBase::SetAllowCloseState(bool state) {
   flags = state ? (flags | ALLOW_CLOSE) : (flags & ~ALLOW_CLOSE);
}

void WidgetBase::SetAllowOverlapState(bool state) {
   flags = state ? (flags | ALLOW_OVERLAP) : (flags & ~ALLOW_OVERLAP);
}

void WidgetBase::SetRedrawFlag() {
   SetNeedsRedrawState(true);
}

void WidgetBase::SetBgRedrawFlag() {
   SetNeedsBgRedrawState(true);
}

// Clearing either flag never tells the parent.
void WidgetBase::ClearRedrawFlag() {
   SetNeedsRedrawState(false);
   SetNeedsBgRedrawState(false);
}

// Passes the request upward only. At a widget with no parent, the base version does nothing.
void WidgetBase::SetRedrawAllFlag() {
   if (parent) {
      parent->SetRedrawAllFlag();
   }
}

void WidgetBase::ShowWidget() {
   SetEnabledState(true);
   SetVisibilityState(true);
}

void WidgetBase::HideWidget() {
   SetEnabledState(false);
   SetVisibilityState(false);
}

void WidgetBase::ToggleWidgetVisibility() {
   SetEnabledState(!(flags & ENABLED));
   // Toggles each flag on its own: a widget that is enabled but hidden ends up disabled and
   // visible.
   SetVisibilityState(!(flags & VISIBLE));
}

bool WidgetBase::AcceptsFocus() { return true; }

bool WidgetBase::IsMouseOver(int msx, int msy) {
   // Both bounds are inclusive, so a point on brx or bry counts as over the widget.
   return area.x <= msx && msx <= area.brx && area.y <= msy && msy <= area.bry;
}

// The base widget holds no focus itself. It forwards the request up only when notify_parent is
// set, and returns false at the top or when it does not notify.
bool WidgetBase::GiveWidgetFocus(WidgetBase* w, bool notify_parent) {
   if (parent && notify_parent) {
      return parent->GiveWidgetFocus(w, true);
   }
   return false;
}

bool WidgetBase::SetColorDepth(int color_depth) {
   SetColorsetDepth(wc, color_depth);
   if (wcols != &wc) {
      // A shared set is converted in place, so this changes it for every widget that uses it.
      SetColorsetDepth(*wcols, color_depth);
   }
   SetBgRedrawFlag();
   return true;
}

void WidgetBase::SetFont(FONT* /*font*/) {}

int WidgetBase::AbsMinWidth() { return 1; }
int WidgetBase::AbsMinHeight() { return 1; }

bool WidgetBase::IsWidgetHandler() { return false; }
WidgetHandler* WidgetBase::GetWidgetHandler() { return nullptr; }

Rectangle WidgetBase::Area() { return area; }

Rectangle WidgetBase::DrawnArea() { return Area(); }

bool WidgetBase::HasOpenPopUp() { return false; }

void WidgetBase::DropHeldInput() {}

std::ostream& WidgetBase::PrintTo(std::ostream& os, Indenter& indent) {
   auto yn = [this](unsigned int f) { return (flags & f) ? "Y" : "N"; };
   os << indent << "WidgetBase (" << name << ") (" << static_cast<const void*>(this) << ") {" << std::endl;
   ++indent;
   os << indent << "parent widget : " << static_cast<const void*>(parent)
      << " , dest bitmap : " << static_cast<const void*>(dest) << std::endl;
   os << indent << "&wc = " << static_cast<const void*>(&wc) << " , wcols = "
      << static_cast<const void*>(wcols) << std::endl;
   os << indent << "area = Size( " << area.w << " X " << area.h << " ) , At( " << area.x << " , "
      << area.y << " )" << std::endl;
   os << indent << "Minimum dimensions = " << minw << " X " << minh << std::endl;
   os << indent << "Flags {" << std::endl;
   ++indent;
   os << indent << "ENABLED (" << yn(ENABLED) << ") , " << "VISIBLE (" << yn(VISIBLE) << ") , "
      << "HOVER (" << yn(HOVER) << ") , " << "HASFOCUS (" << yn(HASFOCUS) << ") , " << "MOVEABLE ("
      << yn(MOVEABLE) << ")" << std::endl;
   os << indent << "RESIZEABLE (" << yn(RESIZEABLE) << ") , " << "NEEDS_REDRAW (" << yn(NEEDS_REDRAW)
      << ") , " << "NEEDS_BG_REDRAW (" << yn(NEEDS_BG_REDRAW) << ") , " << "ALLOW_CLOSE ("
      << yn(ALLOW_CLOSE) << ") , " << "ALLOW_OVERLAP (" << yn(ALLOW_OVERLAP) << ")" << std::endl;
   --indent;
   os << indent << "}" << std::endl;
   --indent;
   os << indent << "}" << std::endl;
   return os;
}

// The width is never set below AbsMinWidth. The area only grows through SetDrawDimensions, which
// does nothing without RESIZEABLE, so such a widget can stay narrower than its minimum.
void WidgetBase::SetMinWidth(int w) {
   w = std::max(w, AbsMinWidth());
   minw = w;
   if (area.w < w) {
      SetDrawDimensions(w, area.h);
   }
}

void WidgetBase::SetMinHeight(int h) {
   h = std::max(h, AbsMinHeight());
   minh = h;
   if (area.h < h) {
      SetDrawDimensions(area.w, h);
   }
}

void WidgetBase::SetMinDimensions(int w, int h) {
   w = std::max(w, AbsMinWidth());
   h = std::max(h, AbsMinHeight());
   minw = w;
   minh = h;
   // Example: an area of 30 by 5 with minimums of 20 by 8 becomes 30 by 8.
   if (area.w < w || area.h < h) {
      SetDrawDimensions(std::max(area.w, w), std::max(area.h, h));
   }
}

void WidgetBase::SetDisplayPriority(int priority) {
   // Clamps to the range 0 to 255: 300 becomes 255 and -5 becomes 0.
   display_priority = std::min(255, std::max(0, priority));
   SetBgRedrawFlag();
}

// Skips non-handler composites and returns the first WidgetHandler above the widget, or nullptr if
// there is none.
WidgetHandler* WidgetBase::NearestWidgetHandler() {
   for (WidgetBase* p = parent; p; p = p->parent) {
      WidgetHandler* handler = dynamic_cast<WidgetHandler*>(p);
      if (handler) {
         return handler;
      }
   }
   return nullptr;
}

// The root is the topmost ancestor, and is returned only if it is a handler. A widget with no
// parent has no root, even if it is a handler itself.
WidgetHandler* WidgetBase::RootWidgetHandler() {
   WidgetBase* top = parent;
   if (!top) {
      return nullptr;
   }
   while (top->parent) {
      top = top->parent;
   }
   return dynamic_cast<WidgetHandler*>(top);
}

// Equal priorities compare as neither less, so this comparison sets no order between them.
bool DisplayPriorityLess(const WidgetBase* a, const WidgetBase* b) {
   return a->display_priority < b->display_priority;
}

std::ostream& operator<<(std::ostream& os, WidgetBase& widget) {
   Indenter indent(0, 3);
   return widget.PrintTo(os, indent);
}
