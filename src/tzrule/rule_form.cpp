#include "tzrule/rule_form.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "base/integer_text.hpp"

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

// digits = digit {digit}
std::size_t digits_at(std::string_view text, std::size_t at) { return run_of(text, at, is_digit); }

// name = alpha alpha alpha {alpha} | < {not >} >
std::optional<std::string_view> posix_name_at(std::string_view text, std::size_t& at) {
  std::size_t length = 0;
  if (at < text.size() && text[at] == '<') {
    const std::size_t close = text.find('>', at);
    if (close == std::string_view::npos) return std::nullopt;
    length = close + 1 - at;
  } else {
    length = run_of(text, at, is_alpha);
    if (length < native_name_length) return std::nullopt;
  }
  const std::string_view name = text.substr(at, length);
  at += length;
  return name;
}

// offset = [+|-] digits [: digits [: digits]]
std::optional<std::string_view> posix_offset_at(std::string_view text, std::size_t& at) {
  const std::size_t from = at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  for (int part = 0; part < 3; ++part) {
    if (part != 0 && (at >= text.size() || text[at] != ':')) break;
    if (part != 0) ++at;
    const std::size_t digits = digits_at(text, at);
    if (digits == 0) return std::nullopt;
    at += digits;
  }
  return text.substr(from, at - from);
}

// zone = name offset [name [offset]]   (the whole zone part)
std::optional<PosixZoneText> posix_zone_of(std::string_view zone) {
  PosixZoneText posix;
  std::size_t at = 0;
  const auto std_name = posix_name_at(zone, at);
  if (!std_name) return std::nullopt;
  const auto std_offset = posix_offset_at(zone, at);
  if (!std_offset) return std::nullopt;
  posix.std_name = *std_name;
  posix.std_offset = *std_offset;
  if (at == zone.size()) return posix;
  const auto dst_name = posix_name_at(zone, at);
  if (!dst_name) return std::nullopt;
  posix.dst_name = *dst_name;
  if (at == zone.size()) return posix;
  const auto dst_offset = posix_offset_at(zone, at);
  if (!dst_offset || at != zone.size()) return std::nullopt;
  posix.dst_offset = *dst_offset;
  return posix;
}

// The run of blanks (0x20) from `at` on.
std::size_t blanks_at(std::string_view text, std::size_t at) {
  return run_of(text, at, [](char c) { return c == ' '; });
}

// offset = [blanks] [+|-] digit [digit] [. digits] [: digit digit] [blanks]
// what the native reader reads whole: hours with their tenths, or minutes.
bool is_native_offset(std::string_view offset) {
  std::size_t at = blanks_at(offset, 0);
  if (at < offset.size() && (offset[at] == '+' || offset[at] == '-')) ++at;
  const std::size_t hours = digits_at(offset, at);
  if (hours < 1 || hours > 2) return false;
  at += hours;
  if (at < offset.size() && offset[at] == '.') {
    const std::size_t tenths = digits_at(offset, at + 1);
    if (tenths == 0) return false;
    at += 1 + tenths;
  }
  if (at < offset.size() && offset[at] == ':') {
    if (digits_at(offset, at + 1) != 2) return false;
    at += 3;
  }
  return at + blanks_at(offset, at) == offset.size();
}

// native = alpha{3} offset alpha{3} | six_capitals
// Six letters are native only as capitals (ESTEDT), as a word is: Berlin is
// a zone's name.
bool has_native_shape(std::string_view zone) {
  if (zone.size() < shortest_zone_part || run_of(zone, 0, is_alpha) < native_name_length ||
      run_of(zone, zone.size() - native_name_length, is_alpha) != native_name_length) {
    return false;
  }
  const std::string_view offset = zone.substr(native_name_length, zone.size() - shortest_zone_part);
  return offset.empty() ? is_six_capitals(zone) : is_native_offset(offset);
}

// Either date in the POSIX way: CET-1CEST,M3.5.0,... or CET-1CEST,60,M10.5.0.
bool has_posix_dates(std::string_view text, std::size_t comma) {
  const std::size_t second = text.find(',', comma + 1);
  return std::ranges::any_of(std::array{comma, second}, [text](std::size_t at) {
    return at != std::string_view::npos && at + 1 < text.size() && (text[at + 1] == 'M' || text[at + 1] == 'J');
  });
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
