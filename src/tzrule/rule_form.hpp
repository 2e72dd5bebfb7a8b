#pragma once
// The form of a rule text, decided here once, on the text chosen from the
// parameter or TZ, for the readers and the refusals alike. By the zone part
// (before the first comma) and what follows it:
//
//   :Europe/Berlin, Europe/Berlin, /usr/share/zoneinfo/...   zone name   (':' first, or no comma and a '/')
//   CET-1CEST,M3.5.0,M10.5.0/3, <+03>-3<+04>,M3.5.0,...       POSIX TZ    (M or J after the first or second comma,
//   CET-1CEST,59,300, EST5EDT,59/2,300                                     or two days of the year after a POSIX zone
//                                                                           part, or with a time after any)
//   Poland, NZ, ESTEDT, London                                 a word      (no comma, no digit: a zone's file, or
//                                                                           native only as six capitals)
//   EST5EDT, CET-1CES, AAA-1:30BBB,3,-1,0,3600,...             native      (three letters, [+|-]h[h][.t][:mm] or
//                                                                           nothing, three letters: the native shape)
//   JST-9, IST-5:30, EST+05, AAA168                            POSIX without a daylight name: refused
//   CET-1CEST, WGT0300WGST, EST5EDT4, <+03>-3<+04>             POSIX without dates: refused
//   CET-1CEST,3,-1,0,7200,10,-1,0,10800,3600                   POSIX zone before native items: refused
//   Europe/Paris,  Berlin,  ,  x<y>z9  E\x1b[1m5EDT  xyz  123  neither shape: no rule, refused with what
//                                                                           it may mean
//   -x                                                         an option: refused
//
// The native shape wins over the POSIX one: EST5EDT and CET-1CES stay native.
// A zone part that has the POSIX shape and not the native one is a POSIX
// string's: a name of four or more letters or quoted, an offset of minutes
// after a sign but no daylight name (IST-5:30), of hhmm (-1100), or an offset
// after the daylight name.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace scd {

enum class RuleForm : std::uint8_t { native, posix_tz, zone_name };

// The length of each name of the native form (EST, EDT).
constexpr std::size_t native_name_length = 3;

enum class TextShape : std::uint8_t {
  option,                   // -x
  zone_name,                // :Europe/Berlin, Europe/Berlin, a path
  word,                     // letters and no comma or digit: a zone's file, ESTEDT, or refused
  posix_string,             // dates after the first or the second comma, or a quoted name of no shape
  posix_standard_time,      // no comma, no daylight name: nothing to do
  posix_without_dates,      // no comma, a daylight name
  posix_zone_before_items,  // a POSIX zone part, then items that are no POSIX dates
  native,                   // the native shape
  no_rule,                  // neither shape
};

// A zone part of the POSIX shape, cut up (views into the text; no ranges),
// by the productions of rule_grammar.hpp:
//
//   zone   = name offset [name [offset]]
//
//   WGT0300WGST   std_name "WGT", std_offset "0300", dst_name "WGST", dst_offset ""
struct PosixZoneText {
  std::string_view std_name;  // with its < > when quoted
  std::string_view std_offset;
  std::string_view dst_name;    // empty: none
  std::string_view dst_offset;  // empty: none written
};

struct TextForm {
  TextShape shape = TextShape::native;
  RuleForm form = RuleForm::native;  // the reader of a text that is not refused
  std::string_view zone_part;        // before the first comma
  std::string_view zone_name;        // the zone a zone name or a word may name: the text without its ':'
  std::string_view items;            // after it; empty when there is none
  bool has_comma = false;
  PosixZoneText posix_zone;  // for the shapes posix_standard_time .. posix_zone_before_items
};

// six_capitals = "A" .. "Z" {6}: the two names of the native form and nothing
// else (ESTEDT).
bool is_six_capitals(std::string_view text);

// `text` is trimmed; an empty one is native (the defaults).
TextForm text_form_of(std::string_view text);

// The zone name of a text in the zone-name form: the text without its ':'.
std::string_view zone_name_in(std::string_view text);

}  // namespace scd
