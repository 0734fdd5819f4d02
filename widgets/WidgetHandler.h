#ifndef WIDGETS_WIDGETHANDLER_H
#define WIDGETS_WIDGETHANDLER_H

#include <list>
#include <map>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/PictureCopy.h"
#include "core/resources/BitmapHandler.h"
#include "core/input/InputGroup.h"
#include "widgets/Camera.h"
#include "widgets/FocusRecord.h"
#include "widgets/TitleBar.h"
#include "widgets/WidgetBase.h"

enum BackgroundType { BG_COLOR = 0, BG_DEFAULT = 1, BG_MASK = 2, BG_CLEAR = 3, BG_IMAGE = 4 };

enum FocusStyle {
   FOCUS_NONE = 0,
   FOCUS_RECT = 1,
   FOCUS_DOUBLE_RECT = 2,
   FOCUS_DOTTED = 3,
   FOCUS_DOUBLE_DOTTED = 4
};

// The dialog container. Members draw into its buffer (so their areas are in
// buffer coordinates) over its background; the buffer is shown on the
// drawing target through the embedded camera. Handlers nest; the one with no
// parent and no message target is the root, and only the root queues
// messages for the application.
// The class is defined in five files by concern: WidgetHandler.cpp (members,
// title bars), WidgetHandlerMessages.cpp (message routing and the queue),
// WidgetHandlerInput.cpp (input and update), WidgetHandlerFocus.cpp (the
// keyboard focus over the whole tree of dialogs) and
// WidgetHandlerDrawing.cpp (bitmaps, background, colours, geometry and
// drawing).
class WidgetHandler : public WidgetBase {
public:
   int bg_type = BG_COLOR;
   // The background picture (BG_IMAGE): the handler's own copy of what
   // SetBackgroundBitmap was given, never the program's bitmap. Read only.
   BITMAP* user_bg = nullptr;
   BitmapHandler background;
   BitmapHandler buffer;
   std::vector<WidgetBase*> wlist;
   std::vector<WidgetBase*> inputlist;
   std::vector<WidgetBase*> drawlist;
   int focus_index = 0;
   bool focus_wrapped = false;
   WidgetBase* wfocus = nullptr;
   WidgetBase* whover = nullptr;
   std::list<WidgetMsg> queue;
   bool clear_background = true;
   InputGroup focus_next_input =
      Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_TAB) && Input(INPUT_KEYBOARD, INPUT_HELD, KEY_NO_MOD);
   InputGroup focus_prev_input =
      Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_TAB) && Input(INPUT_KEYBOARD, INPUT_HELD, KEY_ONLY_SHIFT);
   int border_size = 0;
   double border_ratio = 0.5;
   TitleBar titlebar;
   TitleBar mintitlebar;
   bool minimized = false;
   int focus_style = FOCUS_RECT;
   std::list<Rectangle> dirty;
   Camera cam;
   int buffer_w = 0;
   int buffer_h = 0;
   std::map<WidgetBase*, bool> delete_map;
   std::vector<WidgetBase*> removal_queue;

   WidgetHandler(std::string name, BITMAP* dest, Rectangle area, unsigned int flags);
   WidgetHandler(std::string name, FONT* title_font, std::string title, bool minimized, bool drag_allowed,
                 BITMAP* dest, Rectangle area, unsigned int flags);
   explicit WidgetHandler(std::string name);
   ~WidgetHandler() override;

   // Per frame.
   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;

   bool Init() override;
   bool Ready() override;
   bool Shutdown() override;
   void QueueUserMessage(const WidgetMsg& msg) override;
   void SetColors(const WidgetColorset& colors) override;
   void UseColorset(WidgetColorset* colorset) override;
   void SetDrawingTarget(BITMAP* dest) override;
   void SetDrawPos(int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetEnabledState(bool state) override;
   void SetVisibilityState(bool state) override;
   void SetFocusState(bool state) override;
   void SetNeedsRedrawState(bool state) override;
   void SetRedrawFlag() override;
   void SetRedrawAllFlag() override;
   bool GiveWidgetFocus(WidgetBase* w, bool notify_parent) override;
   // A member that held the focus, directly or inside it, left, was hidden
   // or disabled, and the focus went nowhere: it goes back to the widget
   // that had it before that member took it, when that one is still here,
   // shown and enabled, however deep in the tree of dialogs the member sat.
   // Otherwise it stays nowhere. Any handler of the tree may be asked.
   void GiveFocusToEarlierHolder();
   bool SetColorDepth(int color_depth) override;
   bool IsWidgetHandler() override;
   WidgetHandler* GetWidgetHandler() override;
   Rectangle Area() override;
   // Over Area(): while minimized the small bar, wherever it was moved, and
   // not the full area, which is neither drawn nor moved meanwhile. Also the
   // points of a member's open menu or list that lie outside the view.
   bool IsMouseOver(int msx, int msy) override;
   std::ostream& PrintTo(std::ostream& os, Indenter& indent) override;
   // A member (or a member of a nested handler) shows an open menu or list.
   bool HasOpenPopUp() override;
   // Area(), and the open menus and lists of the members, which are drawn
   // whole on the drawing target, also where they reach past the view.
   Rectangle DrawnArea() override;
   // Every member, both title bars and the camera let go.
   void DropHeldInput() override;

   virtual void AddWidget(WidgetBase* w, bool delete_when_removed);
   virtual void SetWidgetColor(const int& index, int color);
   virtual bool ChangeBitmapFormat(int color_depth, int memtype, int drawtype);

   // Members.
   WidgetHandler& operator<<(WidgetBase& w);
   bool HasWidget(const WidgetBase* w) const;
   bool OwnsWidget(const WidgetBase* w) const;
   int IndexOfWidgetContaining(const WidgetBase* w) const;
   std::vector<WidgetBase*>::iterator FindInInputOrder(const WidgetBase* w);
   void SortDrawOrder();
   void RemoveWidget(WidgetBase* w);
   void QueueRemoval(WidgetBase* w);
   void RemoveQueuedWidgets();
   void ClearLayout();

   // Messages for the application (root only). The program reads `queue`
   // freely; messages enter and leave it only through these routines and
   // QueueUserMessage, which count each sender's messages in it.
   bool HasMessages() const { return !queue.empty(); }
   WidgetMsg TakeNextMessage();
   void ClearMessageQueue();
   // Every queue lets go of the messages w sent. A widget calls it as it
   // dies, however it dies, so that the program never takes a message whose
   // sender is gone (printing one reads the sender's name). Only the queues
   // that count a message of w are visited, so a death costs the same
   // however many handlers live, and nothing when w has nothing queued.
   // Senders are only compared with w, never followed.
   static void ForgetMessagesFrom(const WidgetBase* w);
   // How many queues count a message of w: what ForgetMessagesFrom would
   // visit. Read only; w is compared, never followed.
   static size_t QueuesHoldingMessagesFrom(const WidgetBase* w);

   // Title bars and the minimized state.
   void ShowTitleBar(bool show);
   Rectangle TitleBarArea();
   void SetTitleFont(FONT* font);
   void PositionTitleBars();
   void Minimize();
   void Maximize();
   void SetMinimizedState(bool state);
   void ToggleMinimizedState() { SetMinimizedState(!minimized); }
   bool IsMinimized() const { return minimized; }
   Rectangle GetMinimizedTitleBarArea() { return mintitlebar.WidgetBase::Area(); }
   void SetTitle(std::string title);

   // Focus.
   WidgetBase* GetFocusWidget() const { return wfocus; }
   void FocusNextWidget();
   void FocusPreviousWidget();
   WidgetBase* FindNextFocusWidget();
   WidgetBase* FindPreviousFocusWidget();
   void RestartFocusSearch() { focus_wrapped = true; }
   bool IsOnCamera(const WidgetBase* w);
   void SetFocusStyle(int style, bool recurse);
   void DrawFocus();
   bool AreaFree(const Rectangle& r, WidgetBase* except);

   // Bitmaps and background.
   bool SetupBitmapHandlers(int bg_type, int memtype, int drawtype);
   bool SetBufferDimensions(int w, int h);
   bool ChangeMemoryType(int memtype);
   void FreeBitmaps();
   void RetargetWidgets();
   int BufferDrawType() const { return buffer.drawtype; }
   bool BufferIsTransparent() const { return buffer.drawtype != SOLID; }
   // Any type but BG_IMAGE lets go of the background picture.
   bool SetBackgroundType(int type);
   // Reads bmp during the call only: the handler keeps a copy of its own
   // (user_bg), stretched over the background again at every new size and
   // depth, so the program may free bmp as soon as this returns. A null
   // bitmap, or one no copy can be made of, changes nothing.
   void SetBackgroundBitmap(BITMAP* bmp);
   void DrawDefaultBackground();
   void SetBorderRatio(double ratio);

   // Redraw bookkeeping.
   // True while the next DisplayOn would show anything but the picture the
   // last one showed: the handler, a member or the camera asked for a
   // redraw (each request climbs to the handler), or a member waits to be
   // removed, here or in a nested dialog. A frame loop that alone draws on
   // its target may skip DisplayOn otherwise: the target still holds that
   // picture.
   bool HasChangesToShow() const;
   void MakeAreaDirty(const Rectangle& r);
   void MarkDirtyOverlaps();
   void CascadeRedraw(unsigned int index);

   // Camera settings.
   void SetCameraBlenderType(int type);
   void AccMoveViewTo(int x, int y, double secs) { cam.AccMoveViewTo(x, y, secs); }
   void AccMoveViewCenterTo(int x, int y, double secs) { cam.AccMoveViewCenterTo(x, y, secs); }
   void AccMoveViewBy(int x, int y, double secs) { cam.AccMoveViewBy(x, y, secs); }
   void MoveViewTo(int x, int y, double secs) { cam.MoveViewTo(x, y, secs); }
   void MoveViewCenterTo(int x, int y, double secs) { cam.MoveViewCenterTo(x, y, secs); }
   void MoveViewBy(int x, int y, double secs) { cam.MoveViewBy(x, y, secs); }
   void AllowMiddleMouseButtonDrag(bool allow) { cam.AllowMiddleMouseButtonDrag(allow); }

   // Coordinate conversions: the drawing target's coordinates to the
   // buffer's (for members) and to the camera's (relative to the handler).
   int TargetToBufferX(int msx) const { return cam.view.x + msx - area.x; }
   int TargetToBufferY(int msy) const { return cam.view.y + msy - area.y; }
   int TargetToCameraX(int msx) const { return msx - area.x; }
   int TargetToCameraY(int msy) const { return msy - area.y; }
   // A rectangle of the buffer where the drawing target shows it.
   Rectangle BufferToTarget(const Rectangle& r) const {
      return Rectangle(r.x - cam.view.x + area.x, r.y - cam.view.y + area.y, r.w, r.h);
   }

private:
   WidgetBase* FindFocusWidget(int step);
   void MoveFocus(int step);
   void BringFocusIntoView(WidgetBase* w);
   void BringIntoView(const Rectangle& r);
   void Construct(bool hide_titlebar, bool size_from_area);
   void FinishResize();
   // The small bar of the minimized dialog moved or changed size.
   void MinimizedBarChanged();
   // Paints the background again from its type: the colour, mask, default
   // and picture types; a clear one is left as it is.
   void RefreshBackground();
   // The background painted again at a new depth, and everything redrawn.
   void RepaintAfterDepthChange();
   void ClearFocusPath();
   bool HasQueuedRemovals() const;
   // Hidden, disabled or minimized, the dialog shows none of its members:
   // when the focus lies on it or inside it, the root drops it, and its
   // next TAB search goes on after the dialog. Whether it dropped it.
   bool GiveUpFocus();
   // Minimizing hides the members, the full title bar and the camera, and
   // restoring the small bar: what is no longer shown lets go of any press
   // or drag, and a minimized dialog gives up the focus.
   void MinimizedStateChanged();
   // The members (the full title bar among them) and the camera, what a
   // dialog shows unless minimized, let go.
   void DropShownPartsHeldInput();
   // Whether the TAB search may enter or stop at a member: enabled, shown,
   // and not a minimized dialog.
   bool IsFocusCandidate(WidgetBase* w);
   // The handler that decides on the focus for the whole tree and keeps its
   // record: the outermost one above us, or we ourselves.
   WidgetHandler* TreeRoot();
   // The way from our member that holds w down to w, outermost first.
   std::vector<WidgetBase*> WayDownTo(WidgetBase* w);
   // Hidden or disabled, the dialog gives up the focus (which goes back to
   // where it came from); shown and enabled again, it takes it back.
   void ShownStateChanged(bool was_shown);
   // Before a member leaves: the focus is dropped when it lies on it or
   // inside it, and the tree's record forgets the member. Whether it had
   // the focus, for MemberLeft after it has gone.
   bool MemberLeaving(WidgetBase* w);
   void MemberLeft(bool had_focus);
   // A dialog that joins brings what its own record knew of its inside.
   void MemberJoined(WidgetBase* w);
   // The dialog is made the active one (a press on its title bar or inside
   // it): the focus stays where it is when it lies inside the dialog, or
   // goes back to the widget inside that had it last, or else to the dialog.
   // Moving a window must not take the focus from the field typed into.
   void TakeFocusAsDialog();
   // Shown, enabled or restored again while nothing else took the focus,
   // the dialog gives it back to the widget inside that had it.
   void HandBackFocus();
   // Whether w sits inside a nested dialog that is hidden, disabled or
   // minimized; no key may reach it then.
   bool InsideUnshownDialog(const WidgetBase* w) const;
   // Draws a member clipped to what it reports as drawn (DrawnArea), the
   // only place the handler repaints for it, and notes that place.
   void DrawMember(WidgetBase* w);
   // Before an incremental pass: a member's place noted when it was drawn
   // is repainted once the member no longer draws there, whether it moved,
   // shrank, changed font, was hidden or was removed, and by whichever way
   // that came about.
   void RepaintLeftPlaces();
   bool FocusIsInside(const WidgetBase* w) const;
   // The member whose open menu or list lies at a point of the drawing
   // target, or null; none while the dialog is hidden or minimized.
   WidgetBase* PopUpMemberAt(int msx, int msy);
   // Whether a point of the drawing target shows the members: a nested
   // dialog shows them inside its area, through the view, and their open
   // menus and lists also where these reach past it. Anywhere else the
   // target shows what lies beneath the dialog. The root shows them
   // wherever it is asked.
   bool ShowsMembersAt(int msx, int msy);
   // Draws on the drawing target what the members' open menus and lists
   // show outside the view: the camera shows only the view, yet a pop-up
   // is chosen from wherever it lies.
   void DrawPopUpsOutsideView(BITMAP* bmp, int x, int y);
   // The visible member drawn last at a point of the buffer, or null.
   WidgetBase* TopmostMemberAt(int bx, int by);
   // Whether a member shows an open menu or list: open and not hidden.
   static bool ShowsPopUp(WidgetBase* w);
   // The order of drawlist: whether a is drawn before (beneath) b.
   static bool DrawsBelow(WidgetBase* a, WidgetBase* b);
   // Keeps drawlist in that order as pop-ups open and close and display
   // priorities change, with the screen repainted to match (see there).
   void KeepDrawOrder();
   // The members last found showing an open pop-up, in add order. Only
   // compared with the members' current state, never followed: one may
   // have left the handler since.
   std::vector<WidgetBase*> popup_members;
   // What each of them painted then (DrawnArea), in the same order: a menu
   // of theirs that closed while another stays open left its place behind.
   std::vector<Rectangle> popup_areas;
   // Who held the focus in the tree, and before: kept by the root alone
   // (TreeRoot); a nested handler's is empty until it leaves its tree.
   FocusRecord focus_record;
   // Where each member drawn since the last full pass was drawn: its
   // DrawnArea then. Keys are compared, never followed: a member may have
   // been removed and deleted since.
   std::map<const WidgetBase*, Rectangle> drawn_places;
   // Set while Init hides the handler for a moment to paint its buffer.
   bool painting_unseen = false;
   // What user_bg points to while the background is a picture.
   PictureCopy background_picture;
   // A member removed and kept lets go of any press or drag, so that it does
   // not go on with it when added again; nothing it sends meanwhile reaches
   // anyone. It has no parent any more.
   static void DropHeldInputUnheard(WidgetBase* w);

   // How many messages of each sender the queue holds, kept by every
   // routine that adds to it or takes from it; a sender appears here and in
   // the index of WidgetHandlerMessages.cpp while its count is above zero.
   // Keys are compared, never followed.
   std::map<const WidgetBase*, size_t> queued_from;
   void AddToQueue(const WidgetMsg& msg);
   // One message of `from` left the queue.
   void CountTaken(const WidgetBase* from);

   // Indexes over the public member lists, so that a frame, an addition or
   // a removal looks a member up without walking them all. The lists stay
   // the truth: AddWidget and RemoveWidget keep the indexes in step, and an
   // index whose size no longer matches its list (a program that edited the
   // list itself) is built again from the list before it is read.
   // Each member's number in add order, which wlist keeps, and its index in
   // wlist when last looked up: a removal before it moves it down, and a
   // search by add order finds it from there.
   struct MemberEntry {
      size_t order;
      size_t position;
   };
   mutable std::unordered_map<const WidgetBase*, MemberEntry> member_positions;
   mutable size_t next_member_order = 0;
   // The members that are dialogs, in wlist order: only they hold widgets
   // of their own, which HasWidget and the focus look into.
   mutable std::vector<WidgetHandler*> nested_members;
   // What removal_queue holds, and what RemoveQueuedWidgets took from it to
   // remove and has not removed yet.
   std::unordered_set<const WidgetBase*> queued_members;
   // Counts the members that left: a walk over a copy of a list asks each
   // member whether it is still here only once one left during the walk,
   // or when the lists disagree (a program that edited one itself).
   size_t members_left = 0;
   bool WalkMustCheckMembers(size_t left_before) const {
      return members_left != left_before || wlist.size() != inputlist.size();
   }
   void SyncMemberIndex() const;
   // w's index in wlist; w must be a member.
   size_t MemberPosition(const WidgetBase* w) const;
   void IndexNewMember(WidgetBase* w);
   void UnindexMember(WidgetBase* w);
   // Puts a member into drawlist where sorting it in would: above those it
   // does not draw below (after its equals) or, for a new member, beneath
   // its equals. The rest of the list is taken to be in order, which
   // KeepDrawOrder restores at every drawing and press.
   void PlaceInDrawOrder(WidgetBase* w, bool above_equals);
};

std::ostream& operator<<(std::ostream& os, WidgetHandler& handler);

#endif
