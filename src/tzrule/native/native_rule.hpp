#pragma once
// Reading a rule text in the native form:
//
//   AAA-1:30BBB,3,-1,0,3600,10,-1,0,7200,3600
//   \_________/ \___________________________/
//    zone part      the nine rule items
//   read_zone_part     read_rule_items
//
// rule = zone [, items]; a text without a comma is all zone part. Whatever
// the text does not supply keeps its value, the default. The record so read
// (TimeZoneRule) is this form's input to its schedule.

#include <cstdint>
#include <optional>
#include <string_view>

#include "tzrule/native/text_piece.hpp"
#include "tzrule/rule_failure.hpp"
#include "tzrule/rule_reading.hpp"
#include "tzrule/time_zone_rule.hpp"

namespace scd {

// The schedule of a native text: the built-in record (default_time_zone_rule)
// with what the text writes over it (read_native_rule), under its names of
// three characters. The failure as read_native_rule's.
RuleFailure read_native_schedule(RuleReading& read, std::string_view text);

// The failure is that of the zone part's offset (read_zone_part), else that
// of the first item that cannot serve, else that of the ranges the rule must
// keep (check_native_ranges).
RuleFailure read_native_rule(TimeZoneRule& rule, std::string_view text);

// The ranges a rule read from the native form must keep, checked once its
// items are read: each month 1 .. 12, each time 0 .. 86'399, each day of the
// month (week selector 0) 1 .. 31. The items' own ranges (read_rule_items)
// are wider: they say what may be written; the shift's is its one range,
// 0 .. 32'767, so its item alone checks it.
//
// The failure names the first field outside its range and its value:
//
//   EST5EDT,13   START_MONTH 13 is outside 1 to 12 (a month)
RuleFailure check_native_ranges(const TimeZoneRule& rule);

// The zone part of a native rule text, before its first comma:
//
//   AAA-1:30BBB
//   \_/\___/\_/
//   std_name "AAA", std_utc_offset 5400 (the offset -1.5 h, west of UTC positive, is UTC+01:30), dst_name "BBB"
//
//   zone   = std native_offset dst      std and dst the first and the last three characters
//
// native_offset is rule_grammar.hpp's. A zone part shorter than six
// characters leaves the names and the offset as they are, and so does an
// offset of another shape (the form refuses such a text before it comes here).

// Fills std_name, dst_name and std_utc_offset (a whole number of tenths of
// an hour, as the form writes it). An offset whose minutes carry it beyond
// 99.9 hours is the failure, as an item outside its range is.
RuleFailure read_zone_part(TimeZoneRule& rule, std::string_view zone);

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

// items = item {, item}   (only the first nine are looked at)
// Reads start.month .. shift in order. An item that is not a whole number or
// lies outside its field's range is the failure, naming the item, its
// position and its field; the items before it are stored.
RuleFailure read_rule_items(TimeZoneRule& rule, TextPiece items);

}  // namespace scd
