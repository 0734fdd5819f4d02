#ifndef DIALOGS_FILESELECTOR_H
#define DIALOGS_FILESELECTOR_H

#include <list>
#include <ostream>
#include <string>

#include "dialogs/FolderTree.h"
#include "dialogs/PartFocus.h"
#include "views/ListBox.h"
#include "widgets/Button.h"
#include "widgets/TextInput.h"
#include "widgets/WidgetBase.h"

// A file-choosing dialog: the folder tree beside the list of the selected
// folder's sub-folders and files (through an extension filter), a name field
// across both, and an okay and a cancel button below. It reports FILE_OKAYED
// once selected_files and selected_files_text hold the chosen full paths, or
// FILE_CANCELLED; the chosen files are never opened.
//
// Every path it reports or tests is resolved within the drive of the
// selected folder first, so a typed name such as "..\..\x" never reaches
// above that drive's root.
//
// Which part the keys go to is the selector's own business (PartFocus):
// the name field at first, so that typing names a file, the part last
// clicked, or the one reached with Tab and Shift+Tab, in the order tree,
// list, name field, okay, cancel. Escape does what a click on Cancel does.
class FileSelector : public WidgetBase {
public:
   FolderTree folder_tree;
   ListBox file_listbox;
   TextInput name_input;
   Button okay_button;
   Button cancel_button;
   FONT* font;  // not owned; fixed at construction
   bool check_typed_folder;
   std::string filter;  // extensions without dots, ';'-separated (png;bmp), or "*"
   std::string selected_files_text;
   std::list<std::string> selected_files;

   FileSelector(std::string name, FONT* font, bool check_typed_folder, bool multiple_selection,
                std::string okay_text, std::string start_path, std::string file_name, std::string filter,
                Rectangle area, unsigned int flags);
   ~FileSelector() override;

   // Fills the result fields from the comma-separated names of the name
   // field, each taken relative to the selected folder; nothing is tested.
   void CollectSelectedFiles();
   void ResetPositions();
   void PrintFileSystem(std::ostream& os);

   WidgetMsg Update(double tsec) override;
   WidgetMsg CheckInputs(int msx, int msy) override;
   void DisplayOn(BITMAP* bmp, int x, int y) override;
   void QueueUserMessage(const WidgetMsg& msg) override;
   void SetColors(const WidgetColorset& colors) override;
   void UseColorset(WidgetColorset* colorset) override;
   void UseWidgetColorset() override;
   void SetDrawPos(int x, int y) override;
   void SetDrawDimensions(int w, int h) override;
   void SetArea(int x, int y, int w, int h) override;
   void SetArea(const Rectangle& r) override;
   void SetEnabledState(bool state) override;
   void SetVisibilityState(bool state) override;
   void SetFocusState(bool state) override;
   int AbsMinWidth() override;
   int AbsMinHeight() override;
   void DropHeldInput() override;

   // The part that has the focus while the selector has it.
   WidgetBase* FocusedPart() const { return part_focus.Focused(); }

private:
   PartFocus part_focus;

   // The selected folder with one trailing backslash, ready for a name.
   std::string BaseFolder();
   // base + name, with "." and ".." resolved inside the drive.
   std::string PathOf(const std::string& name);
   void RefillList();
   void OpenListedName();
   void TakeTypedName();
   // One path as the whole result, reported with FILE_OKAYED.
   void FinishWith(const std::string& path);
   void ChildrenUse(WidgetColorset* colorset);
};

#endif
