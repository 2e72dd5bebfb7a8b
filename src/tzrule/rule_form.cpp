#include "tzrule/rule_form.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "base/integer_text.hpp"
#include "tzrule/rule_grammar.hpp"

namespace scd {

namespace {
constexpr std::size_t shortest_zone_part = 6;  // two names of three characters

// The length of the run of characters from `at` on that `keep` takes.
template <class Keep>
std::size_t run_of(std::string_view text, std::size_t at, const Keep& keep) {
  std::size_t end = at;
  while (end < text.size() && keep(text[end])) ++end;
  return end - at;
}

// A name, or a quoted text that its reader then judges.
std::optional<std::string_view> name_of_shape(TextCursor& cursor) {
  return cursor.peek() == '<' ? read_quoted(cursor) : read_name(cursor);
}

// zone = name offset [name [offset]]   (the whole zone part)
std::optional<PosixZoneText> posix_zone_of(std::string_view zone) {
  PosixZoneText posix;
  TextCursor cursor(zone);
  const auto std_name = name_of_shape(cursor);
  if (!std_name) return std::nullopt;
  std::size_t from = cursor.offset();
  if (!read_offset(cursor)) return std::nullopt;
  posix.std_name = *std_name;
  posix.std_offset = cursor.since(from);
  if (cursor.at_end()) return posix;
  const auto dst_name = name_of_shape(cursor);
  if (!dst_name) return std::nullopt;
  posix.dst_name = *dst_name;
  if (cursor.at_end()) return posix;
  from = cursor.offset();
  if (!read_offset(cursor) || !cursor.at_end()) return std::nullopt;
  posix.dst_offset = cursor.since(from);
  return posix;
}

// native = alpha{3} native_offset alpha{3} | six_capitals
// Six letters are native only as capitals (ESTEDT), as a word is: Berlin is
// a zone's name.
bool has_native_shape(std::string_view zone) {
  if (zone.size() < shortest_zone_part || run_of(zone, 0, is_alpha) < native_name_length ||
      run_of(zone, zone.size() - native_name_length, is_alpha) != native_name_length) {
    return false;
  }
  const std::string_view offset = zone.substr(native_name_length, zone.size() - shortest_zone_part);
  return offset.empty() ? is_six_capitals(zone) : read_native_offset(offset).has_value();
}

// items = transition "," transition: two days of the year (CET-1CEST,59,300),
// which native items never follow a POSIX zone part with.
bool are_posix_transitions(std::string_view items) {
  TextCursor cursor(items);
  for (int item = 0; item < 2; ++item) {
    if (item != 0 && !cursor.take(',')) return false;
    if (!read_date(cursor)) return false;
    if (cursor.take('/') && !read_offset(cursor)) return false;
  }
  return cursor.at_end();
}

// Either date in the POSIX way: CET-1CEST,M3.5.0,... or CET-1CEST,60,M10.5.0;
// or two days of the year, one with its time, which no native item has
// (EST5EDT,59/2,300).
bool has_posix_dates(std::string_view text, std::size_t comma) {
  const std::size_t second = text.find(',', comma + 1);
  const bool month_or_julian = std::ranges::any_of(std::array{comma, second}, [text](std::size_t at) {
    return at != std::string_view::npos && at + 1 < text.size() && (text[at + 1] == 'M' || text[at + 1] == 'J');
  });
  const std::string_view items = text.substr(comma + 1);
  return month_or_julian || (items.find('/') != std::string_view::npos && are_posix_transitions(items));
}

TextShape shape_of(std::string_view text, TextForm& form) {
  if (text.front() == '-') return TextShape::option;
  if (text.front() == ':') return TextShape::zone_name;
  if (!form.has_comma && text.find('/') != std::string_view::npos) return TextShape::zone_name;
  if (form.has_comma && has_posix_dates(text, form.zone_part.size())) return TextShape::posix_string;
  if (!form.has_comma && text.front() != '<' && !has_digit(text)) return TextShape::word;
  if (has_native_shape(form.zone_part)) return TextShape::native;
  if (const std::optional<PosixZoneText> posix = posix_zone_of(form.zone_part)) {
    form.posix_zone = *posix;
    if (form.has_comma && are_posix_transitions(form.items)) return TextShape::posix_string;
    if (form.has_comma) return TextShape::posix_zone_before_items;
    return posix->dst_name.empty() ? TextShape::posix_standard_time : TextShape::posix_without_dates;
  }
  if (text.front() == '<') return TextShape::posix_string;  // only a POSIX name is quoted: its reader says where
  return TextShape::no_rule;
}

RuleForm form_of(TextShape shape) {
  switch (shape) {
    case TextShape::zone_name: return RuleForm::zone_name;
    case TextShape::posix_string: return RuleForm::posix_tz;
    default: return RuleForm::native;
  }
}
}  // namespace

bool is_six_capitals(std::string_view text) {
  return text.size() == shortest_zone_part && std::ranges::all_of(text, [](char c) { return c >= 'A' && c <= 'Z'; });
}

TextForm text_form_of(std::string_view text) {
  TextForm form;
  if (text.empty()) return form;
  const std::size_t comma = text.find(',');
  form.has_comma = comma != std::string_view::npos;
  form.zone_part = text.substr(0, comma);
  if (form.has_comma) form.items = text.substr(comma + 1);
  form.shape = shape_of(text, form);
  form.form = form_of(form.shape);
  if (form.shape == TextShape::zone_name || form.shape == TextShape::word) form.zone_name = zone_name_in(text);
  return form;
}

std::string_view zone_name_in(std::string_view text) {
  if (!text.empty() && text.front() == ':') text.remove_prefix(1);
  return text;
}

}  // namespace scd
