/*
 * Gives every library topic its id during static initialisation and turns a message into readable
 * text for logging. TakeTopicIds walks one table in order, asks NextFreeTopicId for each id and
 * writes it through the table's pointer into the matching global, before EMPTY_MESSAGE is built
 * from TOPIC_DIALOG. When a message is printed, the installed lookup hook is asked first. Only if
 * the hook reports no match is the same table searched for the topic's name and its message's
 * name.
 */
#include "widgets/WidgetMsg.h"

#include <vector>

#include "core/TextFormat.h"
#include "widgets/WidgetBase.h"

// Starts at 0, so every handed-out id is at least 1, and a topic id of 0 means that no id was ever
// assigned to it.
unsigned int topic_counter = 0;

// Pre-increment: the first call returns 1, the second 2. Each call yields an id that no earlier
// call returned.
unsigned int NextFreeTopicId() {
   return ++topic_counter;
}

// All ids are zero-initialised before any dynamic initialiser runs, and stay 0 until TakeTopicIds
// assigns them.
unsigned int TOPIC_DIALOG = 0;
unsigned int TOPIC_GUI = 0;
unsigned int TOPIC_BUTTON_WIDGET = 0;
unsigned int TOPIC_RADIO_BUTTON = 0;
unsigned int TOPIC_SCROLLER = 0;
unsigned int TOPIC_SCROLLBAR = 0;
unsigned int TOPIC_SLIDER = 0;
unsigned int TOPIC_TEXT_INPUT = 0;
unsigned int TOPIC_MINIMIZE_BUTTON = 0;
unsigned int TOPIC_CLOSE_BUTTON = 0;
unsigned int TOPIC_TITLE_BAR = 0;
unsigned int TOPIC_CAMERA = 0;
unsigned int TOPIC_ZOOM_CAMERA = 0;
unsigned int TOPIC_ANIMATION = 0;
unsigned int TOPIC_STATE_ANIMATION = 0;
unsigned int TOPIC_BITMAP_VIEWER = 0;
unsigned int TOPIC_DDL = 0;
unsigned int TOPIC_LISTBOX = 0;
unsigned int TOPIC_MENU_ITEM = 0;
unsigned int TOPIC_MENU = 0;
unsigned int TOPIC_FOLDER_ITEM = 0;
unsigned int TOPIC_FOLDER_TREE = 0;
unsigned int TOPIC_FILE_SELECTOR = 0;
unsigned int TOPIC_GFX_MODE_DIALOG = 0;

namespace {

// How the printer names the messages of a topic.
enum class Naming { DIALOG_FLAGS, LOOP_NUMBER, STATE_ANIMATION, TABLE, NONE };

// id points at the global to fill. name is null only together with Naming::NONE, and messages is
// read only for Naming::TABLE.
struct TopicEntry {
   unsigned int* id;
   const char* name;
   Naming naming;
   std::vector<const char*> messages;  // indexed by message number
};

// Every topic of the library, in the order the ids are handed out. Kept in
// this one unit (always linked) so that the ids exist before main whatever
// units the program or a test happens to use.
const std::vector<TopicEntry>& TopicTable() {
   // A function-local static is built on the first call, so TakeTopicIds finds it whole even
   // though it runs during static initialisation.
   static const std::vector<TopicEntry> table = {
      {&TOPIC_DIALOG, "TOPIC_DIALOG", Naming::DIALOG_FLAGS, {}},
      {&TOPIC_GUI, "TOPIC_GUI", Naming::TABLE, {"GUI_RESIZED"}},
      {&TOPIC_BUTTON_WIDGET, "TOPIC_BUTTON_WIDGET", Naming::TABLE,
       {"BUTTON_CLICKED", "BUTTON_HELD", "BUTTON_RELEASED", "BUTTON_TOGGLED"}},
      {&TOPIC_RADIO_BUTTON, "TOPIC_RADIO_BUTTON", Naming::TABLE, {"RADIO_BTN_CLICKED"}},
      {&TOPIC_SCROLLER, "TOPIC_SCROLLER", Naming::TABLE, {"SCROLLER_VALUE_CHANGED"}},
      {&TOPIC_SCROLLBAR, "TOPIC_SCROLLBAR", Naming::TABLE, {"SCROLLBAR_VALUE_CHANGED"}},
      {&TOPIC_SLIDER, "TOPIC_SLIDER", Naming::TABLE, {"SLIDER_VALUE_CHANGED"}},
      {&TOPIC_TEXT_INPUT, "TOPIC_TEXT_INPUT", Naming::TABLE,
       {"TEXT_VALUE_CHANGED", "TEXT_VALUE_ENTERED"}},
      {&TOPIC_MINIMIZE_BUTTON, "TOPIC_MINIMIZE_BUTTON", Naming::TABLE, {"MINIMIZED", "MAXIMIZED"}},
      {&TOPIC_CLOSE_BUTTON, "TOPIC_CLOSE_BUTTON", Naming::TABLE, {"SIGNAL_CLOSE"}},
      {&TOPIC_TITLE_BAR, "TOPIC_TITLE_BAR", Naming::TABLE,
       {"TITLE_MINIMIZED", "TITLE_MAXIMIZED", "TITLE_SIGNAL_CLOSE"}},
      {&TOPIC_CAMERA, "TOPIC_CAMERA", Naming::TABLE,
       {"CAMERA_VIEW_MOVED", "CAMERA_VIEW_DEST_REACHED"}},
      {&TOPIC_ZOOM_CAMERA, "TOPIC_ZOOM_CAMERA", Naming::TABLE,
       {"CAMERA_ZOOM_CHANGED", "CAMERA_ZOOM_DEST_REACHED"}},
      {&TOPIC_ANIMATION, "TOPIC_ANIMATION", Naming::LOOP_NUMBER, {}},
      {&TOPIC_STATE_ANIMATION, "TOPIC_STATE_ANIMATION", Naming::STATE_ANIMATION, {}},
      {&TOPIC_BITMAP_VIEWER, "TOPIC_BITMAP_VIEWER", Naming::TABLE, {"BITMAP_VIEW_CHANGED"}},
      {&TOPIC_DDL, "TOPIC_DDL", Naming::TABLE, {"DDL_SELECTION_CHANGED"}},
      {&TOPIC_LISTBOX, "TOPIC_LISTBOX", Naming::TABLE,
       {"LISTBOX_SELECTION_CHANGED", "LISTBOX_DOUBLE_CLICK_SELECT"}},
      {&TOPIC_MENU_ITEM, "TOPIC_MENU_ITEM", Naming::TABLE, {"MENU_ITEM_CLICKED"}},
      // The printer has no name for the menu topic.
      {&TOPIC_MENU, nullptr, Naming::NONE, {}},
      {&TOPIC_FOLDER_ITEM, "TOPIC_FOLDER_ITEM", Naming::TABLE,
       {"FOLDER_ITEM_SELECTED", "FOLDER_VIEW_TOGGLED"}},
      {&TOPIC_FOLDER_TREE, "TOPIC_FOLDER_TREE", Naming::TABLE, {"FOLDER_SELECTED"}},
      {&TOPIC_FILE_SELECTOR, "TOPIC_FILE_SELECTOR", Naming::TABLE, {"FILE_OKAYED", "FILE_CANCELLED"}},
      {&TOPIC_GFX_MODE_DIALOG, "TOPIC_GFX_MODE_DIALOG", Naming::TABLE,
       {"GFX_MODE_OKAYED", "GFX_MODE_CANCELLED"}},
   };
   return table;
}

// Ids follow the table order: with the counter at 0, TOPIC_DIALOG gets 1, TOPIC_GUI 2, and so on
// up to TOPIC_GFX_MODE_DIALOG with 24.
bool TakeTopicIds() {
   for (const TopicEntry& entry : TopicTable()) {
      *entry.id = NextFreeTopicId();
   }
   return true;
}

// Runs during static initialisation, before EMPTY_MESSAGE below (same unit,
// so the order of the two definitions is the order of initialisation).
const bool topic_ids_taken = TakeTopicIds();

// Null until SetMessageNameLookup installs a hook; while it is null, only the built-in names are
// used.
MessageNameLookup name_lookup = nullptr;

// DIALOG_OKAY alone gets its own name. Any other value lists all seven flags marked Y or N, so
// DIALOG_CLOSE|DIALOG_INPUT_USED shows those two as Y and the rest as N.
std::string DialogFlagNames(int msgs) {
   if (msgs == DIALOG_OKAY) {
      return "DIALOG_OKAY";
   }
   auto yn = [msgs](int bit) { return (msgs & bit) ? "Y" : "N"; };
   return FormatString(
      "DIALOG_CLOSE(%s) , DIALOG_REDRAW_ME(%s) , DIALOG_REDRAW_ALL(%s) , DIALOG_INPUT_USED(%s) , "
      "DIALOG_TAKE_FOCUS(%s) , DIALOG_DISABLED(%s) , DIALOG_REMOVE_ME(%s)",
      yn(DIALOG_CLOSE), yn(DIALOG_REDRAW_ME), yn(DIALOG_REDRAW_ALL), yn(DIALOG_INPUT_USED),
      yn(DIALOG_TAKE_FOCUS), yn(DIALOG_DISABLED), yn(DIALOG_REMOVE_ME));
}

// The two defaults remain when no entry matches. The menu entry is passed over, so the menu topic
// prints as an unknown topic.
void BuiltInNames(unsigned int topic, int msgs, std::string* topic_name, std::string* message_name) {
   *topic_name = "Unknown topic";
   *message_name = "Unknown message";
   if (topic == 0) {
      return;  // a topic no unit took
   }
   for (const TopicEntry& entry : TopicTable()) {
      if (*entry.id != topic || entry.naming == Naming::NONE) {
         continue;
      }
      *topic_name = entry.name;
      switch (entry.naming) {
      case Naming::DIALOG_FLAGS:
         *message_name = DialogFlagNames(msgs);
         break;
      case Naming::LOOP_NUMBER:
         *message_name = FormatString("Loop number %d", msgs);
         break;
      // Only -1 is named here; any other value keeps "Unknown message".
      case Naming::STATE_ANIMATION:
         if (msgs == -1) {
            *message_name = "Finished queued animations";
         }
         break;
      // The message number indexes the list, so TOPIC_TITLE_BAR with 2 gives TITLE_SIGNAL_CLOSE. A
      // negative or too large number gives "UNKNOWN", which differs from the default text.
      case Naming::TABLE:
         if (msgs >= 0 && static_cast<size_t>(msgs) < entry.messages.size()) {
            *message_name = entry.messages[msgs];
         } else {
            *message_name = "UNKNOWN";
         }
         break;
      case Naming::NONE:
         break;
      }
      return;
   }
}

}  // namespace

// The comma operator discards the flag and yields TOPIC_DIALOG, which is already set because
// topic_ids_taken is initialised earlier in this unit.
const WidgetMsg EMPTY_MESSAGE(nullptr, (static_cast<void>(topic_ids_taken), TOPIC_DIALOG), DIALOG_OKAY);

void SetMessageNameLookup(MessageNameLookup hook) {
   name_lookup = hook;
}

std::ostream& operator<<(std::ostream& os, const WidgetMsg& msg) {
   std::string sender = "Null widget";
   std::string topic_name;
   std::string message_name;
   bool found = false;
   if (msg.from) {
      sender = msg.from->name;
   }
   // The hook fills the names and sets found. If it leaves found false, the built-in lookup
   // overwrites whatever names it wrote.
   if (name_lookup) {
      name_lookup(msg.topic, msg.msgs, &topic_name, &message_name, &found);
   }
   if (!found) {
      BuiltInNames(msg.topic, msg.msgs, &topic_name, &message_name);
   }
   // The sender's address is printed next to its name, so two widgets with the same name can still
   // be told apart.
   os << "WidgetMsg : From widget (" << static_cast<const void*>(msg.from) << ") , Name = " << sender
      << " , Topic = " << topic_name << " , Message = " << message_name;
   return os;
}
