#include "dialogs/FileSelector.h"

#include <algorithm>
#include <utility>

#include "core/files/DriveMap.h"
#include "core/files/FileListEntry.h"
#include "core/FontUtility.h"
#include "core/input/Input.h"
#include "core/input/InputGroup.h"
#include "core/TextFormat.h"

namespace {

// ENABLED | VISIBLE | MOVEABLE | RESIZEABLE | ALLOW_CLOSE: a click on either
// button also closes the dialog that holds the selector.
const unsigned int BUTTON_FLAGS = DEFAULT_WIDGET_FLAGS | ALLOW_CLOSE;

// A press of key code 0 never happens: the buttons answer the mouse and the
// keys of the focus only.
InputGroup NoHotKey() {
   return InputGroup(Input(INPUT_KEYBOARD, INPUT_PRESS, 0));
}

// Selects the folder at path in the tree under the path its own row carries
// (D:\ for a drive, D:\a below it without a separator at the end), as a click
// on that row does: the tree highlights only a row whose path it is given
// exactly, and a resolved name such as ".." or "sub\", or a start path such as
// "D:\a\", ends in a separator. False when the tree holds no such folder.
bool SelectAsItsRow(FolderTree& tree, const std::string& path) {
   std::string search = path;
   const Folder* folder = tree.file_system.FindFolder(search);
   return tree.SelectFolder(folder ? folder->full_path : path);
}

}  // namespace

FileSelector::FileSelector(std::string selector_name, FONT* child_font, bool check_folder, bool multiple_selection,
                           std::string okay_text, std::string start_path, std::string file_name,
                           std::string extensions, Rectangle position, unsigned int widget_flags)
   : WidgetBase(selector_name, nullptr, position, widget_flags),
     folder_tree(selector_name + "-ftree", child_font, Rectangle(0, 0, 75, 75), DEFAULT_WIDGET_FLAGS),
     file_listbox(selector_name + "-file_list", child_font, multiple_selection, Rectangle(0, 0, 75, 75),
                  DEFAULT_WIDGET_FLAGS),
     name_input(selector_name + "-file_name", TEXT_INPUT, child_font, 32, 512, 0, 0, DEFAULT_WIDGET_FLAGS),
     okay_button(selector_name + "-okay_btn", ROUNDED_BTN, SPRING_BTN, child_font, std::move(okay_text),
                 NoHotKey(), Rectangle(0, 0, 75, 75), BUTTON_FLAGS),
     cancel_button(selector_name + "-cancel_btn", ROUNDED_BTN, SPRING_BTN, child_font, "Cancel", NoHotKey(),
                   Rectangle(0, 0, 75, 75), BUTTON_FLAGS),
     font(ChosenFont(child_font)),
     check_typed_folder(check_folder),
     filter(std::move(extensions)),
     selected_files_text(),
     selected_files(),
     part_focus(*this, {&folder_tree, &file_listbox, &name_input, &okay_button, &cancel_button}, &name_input) {
   SetMinDimensions(AbsMinWidth(), AbsMinHeight());
   ResetPositions();
   folder_tree.parent = this;
   file_listbox.parent = this;
   name_input.parent = this;
   okay_button.parent = this;
   cancel_button.parent = this;
   ChildrenUse(wcols);
   // Either way the tree reports FOLDER_SELECTED, now to this selector,
   // which fills the list.
   if (!SelectAsItsRow(folder_tree, start_path)) {
      folder_tree.SelectFirstItem();
   }
   name_input.SetText(std::move(file_name));
}

FileSelector::~FileSelector() = default;

// ----------------------------------------------------------------- result

std::string FileSelector::BaseFolder() {
   std::string base = folder_tree.GetSelection();
   StripTrailingSeparator(base);
   return base + "\\";
}

std::string FileSelector::PathOf(const std::string& name) {
   return DriveMap::Resolve(BaseFolder() + name);
}

void FileSelector::CollectSelectedFiles() {
   const std::list<std::string> pieces = SplitString(name_input.GetText(), ',');
   selected_files.clear();
   selected_files_text = "";
   size_t left = pieces.size();
   for (const std::string& piece : pieces) {
      const std::string full = PathOf(piece);
      selected_files.push_back(full);
      selected_files_text += full;
      if (--left > 0) {
         selected_files_text += ",";
      }
   }
}

void FileSelector::FinishWith(const std::string& path) {
   selected_files_text = path;
   selected_files.clear();
   selected_files.push_back(path);
   WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_FILE_SELECTOR, FILE_OKAYED));
}

// ------------------------------------------------------- child messages

void FileSelector::RefillList() {
   std::string dir = folder_tree.GetSelection();
   if (dir.empty()) {
      file_listbox.ClearList();
   } else {
      if (dir.back() != '\\') {
         dir += '\\';
      }
      dir += '*';
      ReadFileList(dir.c_str(), 0, 0, filter);
      file_listbox.CopyFromFileList();
   }
   SetRedrawFlag();
}

void FileSelector::OpenListedName() {
   const std::string path = PathOf(file_listbox.GetSelectionsAsString("", " "));
   if (drive_map.IsFolder(path)) {
      // Refills the list through FOLDER_SELECTED before going on.
      SelectAsItsRow(folder_tree, path);
   } else if (drive_map.Exists(path)) {
      FinishWith(path);
   }
   name_input.SetText(file_listbox.GetSelectionsAsString("", " "));
   SetRedrawFlag();
}

void FileSelector::TakeTypedName() {
   // The whole text: commas are not split here.
   const std::string path = PathOf(name_input.GetText());
   if (check_typed_folder && drive_map.IsFolder(path)) {
      SelectAsItsRow(folder_tree, path);
   } else {
      FinishWith(path);
   }
   name_input.SetText("");
   SetRedrawFlag();
}

void FileSelector::QueueUserMessage(const WidgetMsg& msg) {
   if (msg == WidgetMsg(&folder_tree, TOPIC_FOLDER_TREE, FOLDER_SELECTED)) {
      RefillList();
   } else if (msg == WidgetMsg(&file_listbox, TOPIC_LISTBOX, LISTBOX_SELECTION_CHANGED)) {
      name_input.SetText(file_listbox.GetSelectionsAsString("", ","));
      SetRedrawFlag();
   } else if (msg == WidgetMsg(&file_listbox, TOPIC_LISTBOX, LISTBOX_DOUBLE_CLICK_SELECT)) {
      OpenListedName();
   } else if (msg == WidgetMsg(&okay_button, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED)) {
      CollectSelectedFiles();
      WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_FILE_SELECTOR, FILE_OKAYED));
   } else if (msg == WidgetMsg(&cancel_button, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED)) {
      WidgetBase::QueueUserMessage(WidgetMsg(this, TOPIC_FILE_SELECTOR, FILE_CANCELLED));
   } else if (msg == WidgetMsg(&name_input, TOPIC_TEXT_INPUT, TEXT_VALUE_ENTERED)) {
      TakeTypedName();
   } else {
      WidgetBase::QueueUserMessage(msg);
   }
}

// ------------------------------------------------- update, input, drawing

WidgetMsg FileSelector::Update(double tsec) {
   int bits = folder_tree.Update(tsec).msgs;
   bits |= file_listbox.Update(tsec).msgs;
   bits |= name_input.Update(tsec).msgs;
   bits |= okay_button.Update(tsec).msgs;
   bits |= cancel_button.Update(tsec).msgs;
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

WidgetMsg FileSelector::CheckInputs(int msx, int msy) {
   // Escape is Cancel's click, as long as Cancel could be clicked; it
   // closes as that click does, before any part acts on the same frame.
   if (part_focus.KeysReachParts() && cancel_button.HasFlags(ENABLED | VISIBLE) &&
       Input(INPUT_KEYBOARD, INPUT_PRESS, KEY_ESC)) {
      QueueUserMessage(WidgetMsg(&cancel_button, TOPIC_BUTTON_WIDGET, BUTTON_CLICKED));
      const int close = (cancel_button.flags & ALLOW_CLOSE) ? DIALOG_CLOSE : 0;
      return WidgetMsg(this, TOPIC_DIALOG, close | DIALOG_REDRAW_ME | DIALOG_INPUT_USED);
   }
   // Keys reach only the part with the focus; the mouse reaches them all.
   int bits = folder_tree.CheckInputs(msx, msy).msgs;
   bits |= file_listbox.CheckInputs(msx, msy).msgs;
   bits |= name_input.CheckInputs(msx, msy).msgs;
   bits |= okay_button.CheckInputs(msx, msy).msgs;
   bits |= cancel_button.CheckInputs(msx, msy).msgs;
   bits |= part_focus.CheckInputs(msx, msy, bits);
   return WidgetMsg(this, TOPIC_DIALOG, bits);
}

void FileSelector::DisplayOn(BITMAP* bmp, int x, int y) {
   if (flags & VISIBLE) {
      folder_tree.DisplayOn(bmp, x, y);
      file_listbox.DisplayOn(bmp, x, y);
      name_input.DisplayOn(bmp, x, y);
      okay_button.DisplayOn(bmp, x, y);
      cancel_button.DisplayOn(bmp, x, y);
      part_focus.DrawMark(bmp, x, y);
   }
   ClearRedrawFlag();
}

// ----------------------------------------------------------------- layout

void FileSelector::ResetPositions() {
   const int th = text_height(font);
   const int half = (area.w - 30) / 2;
   const int lh = area.h - 4 * th - 40;
   folder_tree.SetArea(area.x + 10, area.y + 10, half, lh);
   file_listbox.SetArea(area.x + half + 20, area.y + 10, half, lh);
   // The field fits its width to whole characters and its height to its font.
   name_input.SetArea(area.x + 10, area.y + lh + 20, area.w - 20, 2 * th);
   okay_button.SetArea(area.x + 10, area.y + lh + 2 * th + 30, half, 2 * th);
   cancel_button.SetArea(area.x + half + 20, area.y + lh + 2 * th + 30, half, 2 * th);
}

void FileSelector::SetDrawPos(int x, int y) {
   WidgetBase::SetDrawPos(x, y);
   ResetPositions();
}

void FileSelector::SetDrawDimensions(int w, int h) {
   WidgetBase::SetDrawDimensions(w, h);
   ResetPositions();
}

void FileSelector::SetArea(int x, int y, int w, int h) {
   WidgetBase::SetArea(x, y, w, h);
   ResetPositions();
}

void FileSelector::SetArea(const Rectangle& r) {
   WidgetBase::SetArea(r);
   ResetPositions();
}

int FileSelector::AbsMinWidth() {
   return folder_tree.AbsMinWidth() + file_listbox.AbsMinWidth() + 30;
}

int FileSelector::AbsMinHeight() {
   return std::max(folder_tree.AbsMinHeight(), file_listbox.AbsMinHeight()) + 4 * text_height(font) + 40;
}

// -------------------------------------------------------- focus, colours

void FileSelector::SetFocusState(bool state) {
   const bool gained = state && !(flags & HASFOCUS);
   WidgetBase::SetFocusState(state);
   part_focus.OwnerFocusChanged(gained);
}

void FileSelector::SetEnabledState(bool state) {
   WidgetBase::SetEnabledState(state);
   part_focus.OwnerShownOrEnabledChanged();
}

void FileSelector::SetVisibilityState(bool state) {
   WidgetBase::SetVisibilityState(state);
   part_focus.OwnerShownOrEnabledChanged();
}

void FileSelector::ChildrenUse(WidgetColorset* colorset) {
   folder_tree.UseColorset(colorset);
   file_listbox.UseColorset(colorset);
   name_input.WidgetBase::UseColorset(colorset);
   okay_button.WidgetBase::UseColorset(colorset);
   cancel_button.WidgetBase::UseColorset(colorset);
}

void FileSelector::SetColors(const WidgetColorset& colors) {
   WidgetBase::SetColors(colors);
   ChildrenUse(&wc);
}

void FileSelector::UseColorset(WidgetColorset* colorset) {
   WidgetBase::UseColorset(colorset);
   ChildrenUse(wcols);
}

void FileSelector::UseWidgetColorset() {
   WidgetBase::UseWidgetColorset();
   ChildrenUse(&wc);
}

void FileSelector::PrintFileSystem(std::ostream& os) {
   folder_tree.PrintFileSystem(os);
}

void FileSelector::DropHeldInput() {
   folder_tree.DropHeldInput();
   file_listbox.DropHeldInput();
   name_input.DropHeldInput();
   okay_button.DropHeldInput();
   cancel_button.DropHeldInput();
}
