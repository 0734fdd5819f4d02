#ifndef WIDGETS_WIDGETMSG_H
#define WIDGETS_WIDGETMSG_H

#include <ostream>
#include <string>

class WidgetBase;

// What a widget tells its container (on TOPIC_DIALOG, a set of dialog flags)
// or the application (on the topic of its kind). A plain value, compared
// field by field.
class WidgetMsg {
public:
   WidgetBase* from;
   unsigned int topic;
   int msgs;

   WidgetMsg() : from(nullptr), topic(0), msgs(0) {}
   WidgetMsg(WidgetBase* from_widget, unsigned int topic_id, int message)
      : from(from_widget), topic(topic_id), msgs(message) {}

   bool operator==(const WidgetMsg& other) const {
      return from == other.from && topic == other.topic && msgs == other.msgs;
   }
   bool operator!=(const WidgetMsg& other) const { return !(*this == other); }
};

// Topic ids are handed out once while the program starts, before main; they
// are distinct and never 0, so 0 names no topic. Their values differ between
// builds and must never be stored.
extern unsigned int topic_counter;
unsigned int NextFreeTopicId();

extern unsigned int TOPIC_DIALOG;
extern unsigned int TOPIC_GUI;
extern unsigned int TOPIC_BUTTON_WIDGET;
extern unsigned int TOPIC_RADIO_BUTTON;
extern unsigned int TOPIC_SCROLLER;
extern unsigned int TOPIC_SCROLLBAR;
extern unsigned int TOPIC_SLIDER;
extern unsigned int TOPIC_TEXT_INPUT;
extern unsigned int TOPIC_MINIMIZE_BUTTON;
extern unsigned int TOPIC_CLOSE_BUTTON;
extern unsigned int TOPIC_TITLE_BAR;
extern unsigned int TOPIC_CAMERA;
extern unsigned int TOPIC_ZOOM_CAMERA;
extern unsigned int TOPIC_ANIMATION;
extern unsigned int TOPIC_STATE_ANIMATION;
extern unsigned int TOPIC_BITMAP_VIEWER;
extern unsigned int TOPIC_DDL;
extern unsigned int TOPIC_LISTBOX;
extern unsigned int TOPIC_MENU_ITEM;
extern unsigned int TOPIC_MENU;
extern unsigned int TOPIC_FOLDER_ITEM;
extern unsigned int TOPIC_FOLDER_TREE;
extern unsigned int TOPIC_FILE_SELECTOR;
extern unsigned int TOPIC_GFX_MODE_DIALOG;

// Dialog flags: the value of a TOPIC_DIALOG message.
enum DialogFlag {
   DIALOG_OKAY = 0,
   DIALOG_CLOSE = 0x1,
   DIALOG_REDRAW_ME = 0x2,
   DIALOG_REDRAW_ALL = 0x4,
   DIALOG_INPUT_USED = 0x8,
   DIALOG_TAKE_FOCUS = 0x10,
   DIALOG_DISABLED = 0x20,
   DIALOG_REMOVE_ME = 0x40
};

enum GuiMessage { GUI_RESIZED = 0 };
enum ButtonMessage { BUTTON_CLICKED = 0, BUTTON_HELD = 1, BUTTON_RELEASED = 2, BUTTON_TOGGLED = 3 };
enum RadioButtonMessage { RADIO_BTN_CLICKED = 0 };
enum ScrollerMessage { SCROLLER_VALUE_CHANGED = 0 };
enum ScrollBarMessage { SCROLLBAR_VALUE_CHANGED = 0 };
enum SliderMessage { SLIDER_VALUE_CHANGED = 0 };
enum TextInputMessage { TEXT_VALUE_CHANGED = 0, TEXT_VALUE_ENTERED = 1 };
enum MinimizeButtonMessage { MINIMIZED = 0, MAXIMIZED = 1 };
enum CloseButtonMessage { SIGNAL_CLOSE = 0 };
enum TitleBarMessage { TITLE_MINIMIZED = 0, TITLE_MAXIMIZED = 1, TITLE_SIGNAL_CLOSE = 2 };
enum CameraMessage { CAMERA_VIEW_MOVED = 0, CAMERA_VIEW_DEST_REACHED = 1 };
enum ZoomCameraMessage { CAMERA_ZOOM_CHANGED = 0, CAMERA_ZOOM_DEST_REACHED = 1 };
enum BitmapViewerMessage { BITMAP_VIEW_CHANGED = 0 };
enum DropDownListMessage { DDL_SELECTION_CHANGED = 0 };
enum ListBoxMessage { LISTBOX_SELECTION_CHANGED = 0, LISTBOX_DOUBLE_CLICK_SELECT = 1 };
enum MenuItemMessage { MENU_ITEM_CLICKED = 0 };
enum FolderItemMessage { FOLDER_ITEM_SELECTED = 0, FOLDER_VIEW_TOGGLED = 1 };
enum FolderTreeMessage { FOLDER_SELECTED = 0 };
enum FileSelectorMessage { FILE_OKAYED = 0, FILE_CANCELLED = 1 };
enum GfxModeDialogMessage { GFX_MODE_OKAYED = 0, GFX_MODE_CANCELLED = 1 };

// (no widget, TOPIC_DIALOG, DIALOG_OKAY); what an empty queue yields.
// Defined after the topic ids in the same unit, so it carries the real id.
extern const WidgetMsg EMPTY_MESSAGE;

// A hook that may name topics and messages the printer does not know. When
// it sets *found, the printer uses the two names exactly as it left them.
typedef void (*MessageNameLookup)(unsigned int topic, int msgs, std::string* topic_name,
                                  std::string* message_name, bool* found);
void SetMessageNameLookup(MessageNameLookup hook);

// One line without a line end: sender, topic name and message name.
std::ostream& operator<<(std::ostream& os, const WidgetMsg& msg);

#endif
