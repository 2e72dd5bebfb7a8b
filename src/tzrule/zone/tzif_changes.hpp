#pragma once
// The offset changes of a TZif file on the local clock (listed_changes.hpp).
// Transitions that keep the UT offset (a new abbreviation, a daylight flag
// alone) do not move the clock and are no change. Changes whose instant lies
// outside the years 1 .. 9999 of the local clock are counted and digested
// but not kept: the clock never reads them.

#include "tzrule/listed_changes.hpp"
#include "tzrule/zone/tzif_reader.hpp"

namespace scd {

// `file` has been read without failure. yearly_rule_follows is left true.
ListedChanges listed_changes_of(const TzifFile& file);

}  // namespace scd
