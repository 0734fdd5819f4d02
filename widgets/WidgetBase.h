#ifndef WIDGETS_WIDGETBASE_H
#define WIDGETS_WIDGETBASE_H

#include <ostream>
#include <string>

#include <allegro.h>

#include "core/Color.h"
#include "core/Indenter.h"
#include "core/Rectangle.h"
#include "widgets/WidgetMsg.h"

class WidgetHandler;

// State flags of a widget.
enum WidgetFlag : unsigned int {
   ENABLED = 0x1,
   VISIBLE = 0x2,
   HOVER = 0x4,
   HASFOCUS = 0x8,
   MOVEABLE = 0x10,
   RESIZEABLE = 0x20,
   NEEDS_REDRAW = 0x40,
   NEEDS_BG_REDRAW = 0x80,
   ALLOW_CLOSE = 0x100,
   ALLOW_OVERLAP = 0x200
};

// ENABLED | VISIBLE | MOVEABLE | RESIZEABLE: what most widgets start with.
const unsigned int DEFAULT_WIDGET_FLAGS = 0x33;

// The base of every widget. Containers drive widgets only through the
// virtual table below, whose order is fixed; a widget never owns its parent,
// its drawing target or the colour set it points at.
class WidgetBase {
public:
   std::string name;
   WidgetBase* parent;
   WidgetBase* message_target;
   WidgetColorset wc;
   WidgetColorset* wcols;
   BITMAP* dest;
   Rectangle area;
   int minw;
   int minh;
   unsigned int flags;
   int display_priority;

   WidgetBase(std::string name, BITMAP* dest, Rectangle area, unsigned int flags);
   WidgetBase(std::string name, Rectangle area, unsigned int flags);
   explicit WidgetBase(std::string name);
   // Takes every message the widget sent out of the queues that still hold
   // one (WidgetHandler::ForgetMessagesFrom).
   virtual ~WidgetBase();

   WidgetBase(const WidgetBase&) = delete;
   WidgetBase& operator=(const WidgetBase&) = delete;

   virtual WidgetMsg Update(double tsec) = 0;
   virtual WidgetMsg CheckInputs(int msx, int msy) = 0;
   virtual void DisplayOn(BITMAP* bmp, int x, int y) = 0;
   virtual bool Init();
   virtual bool Ready();
   virtual bool Shutdown();
   virtual void QueueUserMessage(const WidgetMsg& msg);
   virtual void SetColors(const WidgetColorset& colors);
   virtual void UseColorset(WidgetColorset* colorset);
   virtual void UseWidgetColorset();
   virtual void SetDrawingTarget(BITMAP* dest);
   virtual void SetDrawPos(int x, int y);
   virtual void SetDrawDimensions(int w, int h);
   virtual void SetArea(int x, int y, int w, int h);
   virtual void SetArea(const Rectangle& r);
   virtual void SetFlagStates(unsigned int flags, bool state);
   virtual void SetEnabledState(bool state);
   virtual void SetVisibilityState(bool state);
   virtual void SetHoverState(bool state);
   virtual void SetFocusState(bool state);
   virtual void SetMoveableState(bool state);
   virtual void SetResizeableState(bool state);
   virtual void SetNeedsRedrawState(bool state);
   virtual void SetNeedsBgRedrawState(bool state);
   virtual void SetAllowCloseState(bool state);
   virtual void SetAllowOverlapState(bool state);
   virtual void SetRedrawFlag();
   virtual void SetBgRedrawFlag();
   virtual void ClearRedrawFlag();
   virtual void SetRedrawAllFlag();
   virtual void ShowWidget();
   virtual void HideWidget();
   virtual void ToggleWidgetVisibility();
   virtual bool AcceptsFocus();
   virtual bool IsMouseOver(int msx, int msy);
   virtual bool GiveWidgetFocus(WidgetBase* w, bool notify_parent);
   virtual bool SetColorDepth(int color_depth);
   // A widget that draws text never holds a null font (core/FontUtility.h):
   // built with none it takes Allegro's `font`, and a null one given here
   // keeps the font it has.
   virtual void SetFont(FONT* font);
   virtual int AbsMinWidth();
   virtual int AbsMinHeight();
   virtual bool IsWidgetHandler();
   virtual WidgetHandler* GetWidgetHandler();
   virtual Rectangle Area();
   virtual std::ostream& PrintTo(std::ostream& os, Indenter& indent);
   // Where the widget paints on its container's buffer: its Area, unless it
   // shows something beside it (an open list or menu). The container judges
   // what a redraw overlaps by this.
   virtual Rectangle DrawnArea();
   // True while the widget shows an open menu or list. Its container then
   // draws it above every other member, whatever the display priorities,
   // so that it is also the topmost widget at the pointer for a click.
   virtual bool HasOpenPopUp();
   // Ends whatever press or drag the widget follows from one frame to the
   // next (a button held down, a handle or a window being dragged), without
   // its effect: called when the widget, or a container around it, is
   // hidden, disabled, minimized or loses it, from when on it no longer
   // sees the release. Composites pass it to their children.
   virtual void DropHeldInput();

   void SetMinWidth(int w);
   void SetMinHeight(int h);
   void SetMinDimensions(int w, int h);
   void SetDisplayPriority(int priority);

   WidgetHandler* NearestWidgetHandler();
   WidgetHandler* RootWidgetHandler();

   bool HasFlags(unsigned int f) const { return (flags & f) == f; }

protected:
   // Above zero while a widget just removed from its container, and kept,
   // lets go of what it held (WidgetHandler::DropHeldInputUnheard): what it
   // and the widgets inside it send then is no event of the program's, so
   // no message crosses a message target and no queue takes one. Nothing
   // climbs past the removed widget, which has no parent any more.
   static int unheard_depth;

   // Records what the widget paints (DrawnArea) as dirty in a direct
   // WidgetHandler parent before a visible widget moves or changes size.
   void MarkOldAreaDirty();

private:
   void LetGoOfFocus();
};

// The draw-order comparison of containers (ascending display priority).
bool DisplayPriorityLess(const WidgetBase* a, const WidgetBase* b);

std::ostream& operator<<(std::ostream& os, WidgetBase& widget);

#endif
