/*
 * Gives the abstract area its virtual destructor, so deleting through the base runs derived
 * cleanup.
 */
#include "core/AreaBase.h"

AreaBase::~AreaBase() = default;
