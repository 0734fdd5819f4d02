#ifndef DIALOGS_TYPEDLISTBOX_H
#define DIALOGS_TYPEDLISTBOX_H

#include <list>
#include <map>
#include <string>
#include <utility>

#include "dialogs/GfxModeLists.h"
#include "views/ListBox.h"

// Logs the message to the log stream and throws it as a TalvenError; the
// refusal of the string-based filling operations.
[[noreturn]] void RefuseUntypedListOperation(const char* message);

// A list box whose rows stand for values: each value shows as its text form
// (ToString) and the selection is read back as a value. Filling a row by text
// alone would leave it without a value, so the string-based filling
// operations refuse and throw; everything else is the list box's own.
template <class Type>
class TypedListBox : public ListBox {
public:
   std::map<std::string, Type> values;  // row text -> the value it stands for

   TypedListBox(std::string name, FONT* font, bool multiple_selection, Rectangle position,
                unsigned int flags)
       : ListBox(std::move(name), font, multiple_selection, position, flags), values() {}

   ~TypedListBox() override { values.clear(); }

   void AddListItem(std::string s, bool selected) override {
      (void)s;
      (void)selected;
      RefuseUntypedListOperation(
         "Error. Can't use TypedListBox::AddListItem(std::string s , bool selected). "
         "Use TypedListBox::AddListItem(Type t , bool selected) instead.");
   }

   ListBox& operator<<(std::string s) override {
      (void)s;
      RefuseUntypedListOperation(
         "Error. Can't use TypedListBox::operator<<(std::string s). "
         "Use TypedListBox::operator<<(Type t) instead");
   }

   void ClearList() override {
      ListBox::ClearList();
      values.clear();
   }

   void RemoveListItem(std::string s) override {
      ListBox::RemoveListItem(s);
      values.erase(s);
   }

   void SetList(std::list<std::string> ls) override {
      (void)ls;
      RefuseUntypedListOperation(
         "Error. Can't use TypedListBox::SetList(std::list<std::string> ls). "
         "Use TypedListBox::SetList(std::list<Type> lt) instead.");
   }

   void CopyFromFileList() override {
      RefuseUntypedListOperation(
         "Error. Can't use TypedListBox::CopyFromFileList(). Not for public use anyway.");
   }

   // A value whose text is already a row is ignored, so each text keeps the
   // value it was first added with.
   void AddListItem(Type t, bool selected) {
      std::string text = ToString(t);
      if (values.find(text) != values.end()) {
         return;
      }
      values.emplace(text, t);
      ListBox::AddListItem(std::move(text), selected);
   }

   void SetList(std::list<Type> lt) {
      ClearList();
      for (const Type& t : lt) {
         AddListItem(t, false);
      }
   }

   using ListBox::HasItem;
   using ListBox::SelectItem;

   void SelectItem(Type t) { ListBox::SelectItem(ToString(t)); }
   bool HasItem(Type t) const { return ListBox::HasItem(ToString(t)); }

   // The zero value when no row is selected; callers that must tell it from
   // a selected zero value ask AnySelected first.
   Type GetSelection() const {
      if (!AnySelected()) {
         return Type{};
      }
      auto it = values.find(ListBox::GetSelection());
      return it != values.end() ? it->second : Type{};
   }
};

extern template class TypedListBox<GfxColorDepth>;
extern template class TypedListBox<GfxResolution>;
extern template class TypedListBox<GfxMode>;

#endif
