#pragma once
// The nine rule items of a native rule text, after its first comma:
//
//   EST5EDT,4,1,0,3600,10,-1,0,7200,3600
//           | | | |    |  |  | |    shift         0 .. 32'767
//           | | | |    end: month .. time         as the start's
//           | | | start.time                      0 .. 2'147'483'647 as read
//           | | start.day                         -9 .. 9, or 1 .. 31 when start.week is 0
//           | start.week                          -9 .. 9
//           start.month                           0 .. 65'535 as read
//
// Blanks around an item are ignored; an empty item keeps its field; text
// after the ninth item is not looked at.

#include "tzrule/native/text_piece.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

// items = item {, item}   (only the first nine are looked at)
// Reads start.month .. shift in order. An item that is not a whole number or
// lies outside its field's range is the failure, naming the item, its
// position and its field; the items before it are stored.
RuleFailure read_rule_items(TimeZoneRule& rule, TextPiece items);

}  // namespace scd
