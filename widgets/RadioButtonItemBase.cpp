/*
 * Keeps the item's name, moved in; destruction needs nothing special.
 */
#include "widgets/RadioButtonItemBase.h"

#include <utility>

RadioButtonItemBase::RadioButtonItemBase(std::string name) : item_name(std::move(name)) {}

RadioButtonItemBase::~RadioButtonItemBase() = default;
